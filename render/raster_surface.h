#pragma once
// An in-memory raster of 32-bit pixels (0x00BBGGRR) behind the DrawSurface operations: the
// off-screen bitmap of SaveAsBmp, the "printer" of tests, and the target of metafile playback.
#include <cassert>
#include <cstdint>
#include <vector>

#include "render/draw_surface.h"

namespace tarn {

class RasterSurface final : public DrawSurface {
 public:
  static constexpr uint32_t kWhite = 0x00FFFFFF;
  static constexpr uint32_t kBlack = 0x00000000;

  // A width x height raster, every pixel white, a 1-pixel black pen, the current point at (0, 0).
  // A width or height of 0 or less gives an empty raster that clips everything. Throws
  // std::bad_alloc when the pixels cannot be allocated.
  RasterSurface(int32_t width, int32_t height, int32_t horizontalDpi = 96, int32_t verticalDpi = 96);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The pixel at (x, y); 0 <= x < Width(), 0 <= y < Height().
  uint32_t Pixel(int32_t x, int32_t y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    return pixels_[Index(x, y)];
  }
  // All pixels, row-major, top row first.
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  // Pixel rules: fills are half-open, lines exclude their end point, ellipses cover the pixels whose
  // centres lie inside the ellipse inscribed in the half-open rectangle, polygons the pixels whose
  // centres lie inside by the even-odd rule. Everything outside the raster is clipped.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { pen_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + x; }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  void Plot(int64_t x, int64_t y, uint32_t colour);
  void DrawSegment(Point from, Point to, uint32_t colour);

  int32_t width_;
  int32_t height_;
  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  std::vector<uint32_t> pixels_;
  uint32_t pen_ = kBlack;
  Point current_{};
};

}  // namespace tarn
