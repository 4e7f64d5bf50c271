#pragma once
// An in-memory raster of 32-bit pixels (0x00BBGGRR) behind the DrawSurface operations: the
// "printer" of tests and the target of metafile playback. The file exports draw into the packed
// rows of their file instead (render/packed_rows.h), by the same pixel rules.
#include <cassert>
#include <cstdint>
#include <vector>

#include "render/raster_rules.h"

namespace tarn {

// Row-major 32-bit pixels, top row first.
class ColourPixels {
 public:
  ColourPixels(int32_t width, int32_t height, uint32_t colour)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), colour) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void Fill(int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
    std::fill_n(pixels_.begin() + static_cast<ptrdiff_t>(Index(x0, y)), x1 - x0, colour);
  }
  void Set(int32_t x, int32_t y, uint32_t colour) { pixels_[Index(x, y)] = colour; }
  uint32_t Get(int32_t x, int32_t y) const { return pixels_[Index(x, y)]; }
  const std::vector<uint32_t>& All() const { return pixels_; }

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

  int32_t width_;
  int32_t height_;
  std::vector<uint32_t> pixels_;
};

class RasterSurface final : public RasterRules<ColourPixels> {
 public:
  static constexpr uint32_t kWhite = 0x00FFFFFF;
  static constexpr uint32_t kBlack = 0x00000000;

  // A width x height raster, every pixel white, a 1-pixel black pen, the current point at (0, 0).
  // A width or height of 0 or less gives an empty raster that clips everything. Throws
  // std::bad_alloc when the pixels cannot be allocated.
  RasterSurface(int32_t width, int32_t height, int32_t horizontalDpi = 96, int32_t verticalDpi = 96)
      : RasterRules(ColourPixels(std::max(width, 0), std::max(height, 0), kWhite), horizontalDpi, verticalDpi) {}

  int32_t Width() const { return store_.Width(); }
  int32_t Height() const { return store_.Height(); }
  // The pixel at (x, y); 0 <= x < Width(), 0 <= y < Height().
  uint32_t Pixel(int32_t x, int32_t y) const {
    assert(x >= 0 && x < Width() && y >= 0 && y < Height());
    return store_.Get(x, y);
  }
  // All pixels, row-major, top row first.
  const std::vector<uint32_t>& Pixels() const { return store_.All(); }
};

}  // namespace tarn
