/*
 * Two drawing surfaces for tests. TestRaster turns each drawing call into pixels in one row-major
 * array of width × height colours, and ToGray hands that array to the decoders as grey levels.
 * RecordingSurface keeps every rectangle, ellipse, polygon and pixel call, in order, in its public
 * Calls list, and tests inspect or count them. In TestRaster, LineTo draws from the point left by
 * the last MoveTo or LineTo, so a path should open with MoveTo.
 */
#pragma once
// Drawing surfaces for the hexagonal symbol's tests: a small raster that decoders can read, and
// a recorder of the calls made.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "render/draw_surface.h"
#include "tests/support/decoders.h"

namespace tarn::testing {

// Pixels of 0x00BBGGRR. Fills follow pixel centres (a pixel is inside when its centre is),
// polygons use the even-odd rule and then get their outline; lines include both end points
// where the outline needs it. Writes outside the raster are dropped.
class TestRaster final : public DrawSurface {
 public:
  // Every pixel starts as fill. The width is widened to size_t before the multiplication, so the
  // product is not taken in 32 bits.
  TestRaster(int32_t width, int32_t height, int32_t dpi, uint32_t fill = 0xFFFFFF)
      : width_(width), height_(height), dpi_(dpi), pixels_(static_cast<size_t>(width) * height, fill) {}

  int32_t HorizontalResolution() const override { return dpi_; }
  int32_t VerticalResolution() const override { return dpi_; }

  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
    // Right and bottom are excluded, and the loops are clamped to the raster. For example, left -2
    // and right 3 on a width of 10 fill columns 0 to 2.
    for (int32_t y = std::max(top, 0); y < std::min(bottom, height_); ++y)
      for (int32_t x = std::max(left, 0); x < std::min(right, width_); ++x) Put(x, y, colour);
  }
  void MoveTo(int32_t x, int32_t y) override { current_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    // Path lines are always black and leave out their end point; the next segment starts there and
    // draws it.
    Line(current_, {x, y}, 0x000000, false);
    current_ = {x, y};
  }
  // The outline colour is ignored: the ellipse is only filled.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fill, uint32_t) override {
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0;
    const double ry = (bottom - top) / 2.0;
    // A flat or inverted box draws nothing, which also keeps the divisions below away from zero.
    if (rx <= 0 || ry <= 0) return;
    // The loops are not clamped; Put drops whatever falls outside.
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        // For box 0,0,4,4, centre and radii are 2. Pixel (0,0) gives 0.75² + 0.75² = 1.125 and
        // stays out, while pixel (1,0) gives 0.25² + 0.75² = 0.625 and is filled.
        const double dx = (x + 0.5 - cx) / rx;
        const double dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Put(x, y, fill);
      }
  }
  void FillPolygon(std::span<const Point> points, uint32_t fill, uint32_t outline) override {
    // The fill comes first so the outline overwrites the edge pixels. The outline keeps its end
    // points, so each vertex is drawn.
    FillEvenOdd(points, fill);
    // The modulo joins the last point back to the first.
    for (size_t k = 0; k < points.size(); ++k) Line(points[k], points[(k + 1) % points.size()], outline, true);
  }
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { Put(x, y, colour); }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // There is no bounds check: x must lie in [0, Width) and y in [0, Height).
  uint32_t At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // Grey levels by the usual luminance weights, for the decoders.
  GrayImage ToGray() const {
    GrayImage image{width_, height_, std::vector<uint8_t>(pixels_.size())};
    for (size_t k = 0; k < pixels_.size(); ++k) {
      const uint32_t c = pixels_[k];
      // In 0x00BBGGRR the low byte is red. The weights sum to 1, so white gives 255, and pure red
      // 0x0000FF gives 76.245, rounded to 76.
      const double grey = 0.299 * (c & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * ((c >> 16) & 0xFF);
      image.Pixels[k] = static_cast<uint8_t>(std::lround(grey));
    }
    return image;
  }

 private:
  // The parameters are 64-bit, so Line's running coordinates arrive unnarrowed and far-off points
  // are simply dropped.
  void Put(int64_t x, int64_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] = colour;
  }

  void Line(Point from, Point to, uint32_t colour, bool includeEnd) {
    int64_t x = from.X, y = from.Y;
    // Integer Bresenham: dy is kept negative and err carries the error of both axes. The 64-bit
    // differences cannot overflow even between extreme int32 points.
    const int64_t dx = std::abs(int64_t{to.X} - from.X), dy = -std::abs(int64_t{to.Y} - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    int64_t err = dx + dy;
    // The loop stops on reaching the end point without drawing it, so a zero-length line draws
    // nothing unless includeEnd is set.
    while (x != to.X || y != to.Y) {
      Put(x, y, colour);
      const int64_t e2 = 2 * err;
      // From (0,0) to (3,1): dx 3, dy -1, err 2. The line draws (0,0), then (1,0); at err 0 both
      // branches run, giving (2,1); it then reaches (3,1) and stops.
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
    if (includeEnd) Put(x, y, colour);
  }

  void FillEvenOdd(std::span<const Point> points, uint32_t colour) {
    if (points.empty()) return;
    int32_t top = points[0].Y, bottom = points[0].Y;
    for (const Point& p : points) top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    std::vector<double> crossings;
    // Scanlines are limited to the polygon's extent and to rows that exist; the bottom row is
    // included.
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
      // Sampling at the row centre means an integer vertex Y never equals sy, so no vertex is
      // counted twice.
      const double sy = y + 0.5;
      crossings.clear();
      for (size_t k = 0; k < points.size(); ++k) {
        const Point a = points[k], b = points[(k + 1) % points.size()];
        // Only edges whose ends lie on opposite sides of the sample line count. Horizontal edges
        // are skipped, which also keeps b.Y - a.Y non-zero below.
        if ((a.Y <= sy) == (b.Y <= sy)) continue;
        crossings.push_back(a.X + (sy - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y));
      }
      // After sorting, crossings 0–1, 2–3 and so on bound the inside spans: the even-odd rule.
      std::sort(crossings.begin(), crossings.end());
      // A pixel is filled when its centre x + 0.5 lies in [first, second). Crossings 1.2 and 4.0
      // start at ceil(0.7) = 1 and fill columns 1 to 3, since 4.5 is not below 4.0.
      for (size_t k = 0; k + 1 < crossings.size(); k += 2)
        for (int32_t x = static_cast<int32_t>(std::ceil(crossings[k] - 0.5));
             x + 0.5 < crossings[k + 1]; ++x)
          Put(x, y, colour);
    }
  }

  int32_t width_, height_, dpi_;
  std::vector<uint32_t> pixels_;
  // This is the start point for the next LineTo.
  Point current_;
};

// Records the calls of the drawing operations the hexagonal drawing uses.
class RecordingSurface final : public DrawSurface {
 public:
  // Path calls are not recorded, so Kind has no line entry.
  enum class Kind { Rectangle, Ellipse, Polygon, Pixel };
  struct Call {
    Kind What;
    std::vector<Point> Points;  // rectangle and ellipse: top-left and bottom-right; pixel: the one
    uint32_t Fill = 0;
    uint32_t Outline = 0;
  };

  explicit RecordingSurface(int32_t dpiX, int32_t dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}
  int32_t HorizontalResolution() const override { return dpiX_; }
  int32_t VerticalResolution() const override { return dpiY_; }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) override {
    // A rectangle has one colour, stored as both fill and outline so every Call has both set.
    Calls.push_back({Kind::Rectangle, {{l, t}, {r, b}}, colour, colour});
  }
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void FillEllipse(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t fill, uint32_t outline) override {
    Calls.push_back({Kind::Ellipse, {{l, t}, {r, b}}, fill, outline});
  }
  void FillPolygon(std::span<const Point> points, uint32_t fill, uint32_t outline) override {
    Calls.push_back({Kind::Polygon, {points.begin(), points.end()}, fill, outline});
  }
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
    Calls.push_back({Kind::Pixel, {{x, y}}, colour, colour});
  }

  // Counts the recorded calls of one kind.
  size_t Count(Kind kind) const {
    return static_cast<size_t>(std::count_if(Calls.begin(), Calls.end(), [kind](const Call& c) { return c.What == kind; }));
  }

  std::vector<Call> Calls;

 private:
  int32_t dpiX_, dpiY_;
};

}  // namespace tarn::testing
