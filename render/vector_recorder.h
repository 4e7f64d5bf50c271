#pragma once
// The part the vector recorders (SVG, EPS) share: fills, pixels and horizontal or vertical lines
// become rectangles on whole pixels, the same pixels a raster would set, so that a picture and a
// bitmap of one drawing agree; other lines go to the recorder as lines between pixel centres.
#include <cstdint>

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

 protected:
  explicit VectorRecorder(const Device& reference)
      : horizontalDpi_(reference.HorizontalResolution()), verticalDpi_(reference.VerticalResolution()) {}

  // A rectangle of whole pixels, width and height above 0.
  virtual void Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) = 0;
  // A one-pixel line through the centres of the pixels at `from` and `to`, neither horizontal
  // nor vertical.
  virtual void Line(Point from, Point to, uint32_t colour) = 0;

 private:
  void PixelRectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour);

  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  uint32_t pen_ = 0x000000;
  Point current_{};
};

}  // namespace tarn
