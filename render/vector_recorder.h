#pragma once
// The part the vector recorders (SVG, EPS, PDF) share: fills, pixels and horizontal or vertical lines
// become rectangles on whole pixels, the same pixels a raster would set, so that a picture and a
// bitmap of one drawing agree; other lines go to the recorder as lines between pixel centres.
// A polygon is one shape in its fill colour out to the outer edge of its outline: a picture is
// scaled by its viewer, and an outline in another colour, which on a raster only trims the
// boundary pixels, covers most of a module a few pixels wide (Hexmark's hexagons, whose outline
// is the back colour) and leaves specks no reader finds.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/device.h"
#include "render/draw_surface.h"

namespace tarn {

// A resolution a page transformation can divide by: a device that cannot tell counts as 96 dpi.
inline int32_t UsableDpi(int32_t dpi) { return dpi > 0 ? dpi : kDefaultScreenResolution; }
// A side of `pixels` at `dpi` in points (1/72 inch), so that a page prints at the size the
// picture has on screen.
double PagePoints(int32_t pixels, int32_t dpi);

// The colour a recorder's document has in force, so that a change is written only when the colour
// differs: a symbol's thousands of modules share one colour.
class ColourInForce {
 public:
  // Whether `colour` differs from the one in force; it is in force afterwards.
  bool Changes(uint32_t colour) {
    if (colour_ == colour) return false;
    colour_ = colour;
    return true;
  }

 private:
  std::optional<uint32_t> colour_;
};

// A rectangle of whole pixels.
struct PixelBox {
  int64_t Left, Top, Width, Height;
};

// The shapes of one colour drawn one after another, which a recorder writes as one path: they
// cover the same pixels in any order, so the rectangles are merged into fewer, larger ones on
// whole pixels (edges shared exactly, no seams between runs). A shape of another colour ends the
// run, as it may paint over it.
class ColourRun {
 public:
  // Whether a shape of `colour` cannot join the run: the run must be written first.
  bool Breaks(uint32_t colour) const { return !Empty() && colour != colour_; }
  bool Empty() const { return boxes_.empty() && polygonSizes_.empty(); }
  uint32_t Colour() const { return colour_; }

  void AddRectangle(const PixelBox& box, uint32_t colour);
  void AddPolygon(std::span<const Point> points, uint32_t colour);

  // The rectangles merged, top to bottom and left to right along a row.
  std::vector<PixelBox> MergedRectangles() const;
  // Calls visit(std::span<const Point>) for each polygon, in drawing order.
  template <typename Visit>
  void ForEachPolygon(Visit&& visit) const {
    size_t start = 0;
    for (const size_t size : polygonSizes_) {
      visit(std::span<const Point>(polygonPoints_).subspan(start, size));
      start += size;
    }
  }
  void Clear();

 private:
  std::vector<PixelBox> boxes_;
  std::vector<Point> polygonPoints_;  // every polygon's corners, one after another
  std::vector<size_t> polygonSizes_;
  uint32_t colour_ = 0;
};

class VectorRecorder : public DrawSurface {
 public:
  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) final;
  void MoveTo(int32_t x, int32_t y) final { current_ = Point{x, y}; }
  void LineTo(int32_t x, int32_t y) final;
  void SetPenColour(uint32_t colour) final { pen_ = colour; }
  void SetPixel(int32_t x, int32_t y, uint32_t colour) final { PixelRectangle(x, y, 1, 1, colour); }
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t) final {
    if (!points.empty()) Polygon(points, fillColour);
  }

 protected:
  // The picture is width x height pixels: rectangles are cut to it, as a raster's are.
  VectorRecorder(int32_t width, int32_t height, const Device& reference)
      : width_(width), height_(height), horizontalDpi_(reference.HorizontalResolution()),
        verticalDpi_(reference.VerticalResolution()) {}

  // A rectangle of whole pixels inside the picture, width and height above 0.
  virtual void Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) = 0;
  // A one-pixel line through the centres of the pixels at `from` and `to`, neither horizontal
  // nor vertical.
  virtual void Line(Point from, Point to, uint32_t colour) = 0;
  // The polygon through the centres of the pixels at `points` (even-odd rule), filled and
  // outlined one pixel wide in `colour`.
  virtual void Polygon(std::span<const Point> points, uint32_t colour) = 0;

 private:
  void PixelRectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour);

  int32_t width_;
  int32_t height_;
  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  uint32_t pen_ = 0x000000;
  Point current_{};
};

}  // namespace tarn
