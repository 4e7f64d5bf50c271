#pragma once
// The part the vector recorders (SVG, EPS) share: fills, pixels and horizontal or vertical lines
// become rectangles on whole pixels, the same pixels a raster would set, so that a picture and a
// bitmap of one drawing agree; other lines go to the recorder as lines between pixel centres.
// A polygon is one shape in its fill colour out to the outer edge of its outline: a picture is
// scaled by its viewer, and an outline in another colour, which on a raster only trims the
// boundary pixels, covers most of a module a few pixels wide (Hexmark's hexagons, whose outline
// is the back colour) and leaves specks no reader finds.
#include <cstdint>
#include <span>

#include "core/device.h"
#include "render/draw_surface.h"

namespace tarn {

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
