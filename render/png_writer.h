#pragma once
// PNG output of a raster, for the command-line tool and the C library: black and white as 1-bit
// grey, up to 256 colours as a palette at the smallest depth that holds them (1, 2, 4 or 8 bits),
// more as 8-bit RGB; the resolution goes into a pHYs chunk. Kept in its own library because
// it needs libpng; the rest of the rendering uses the standard library only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/status.h"
#include "render/raster_rules.h"
#include "render/raster_surface.h"

namespace tarn {

class BmpSurface;

// Rows of 8-bit R, G, B bytes, top row first: the scanlines a PNG file compresses.
class RgbPixels {
 public:
  // Every pixel white; 0 x 0 when a side is 0 or less.
  RgbPixels(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void Fill(int32_t y, int32_t x0, int32_t x1, uint32_t colour);
  void Set(int32_t x, int32_t y, uint32_t colour) { Fill(y, x, x + 1, colour); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> bytes_;
};

// Draws straight into the PNG scanlines by the raster's pixel rules: the file is EncodePng of the
// same drawing on a RasterSurface, without the 32-bit raster.
class PngSurface final : public RasterRules<RgbPixels> {
 public:
  PngSurface(int32_t width, int32_t height, int32_t horizontalDpi, int32_t verticalDpi)
      : RasterRules(RgbPixels(width, height), horizontalDpi, verticalDpi) {}
  const RgbPixels& Pixels() const { return store_; }
};

// The PNG file of `raster` at its resolution; empty when the raster is empty or libpng fails.
std::vector<uint8_t> EncodePng(const RasterSurface& raster);
std::vector<uint8_t> EncodePng(const PngSurface& surface);
// The PNG file of a drawing in black and white on a 1-bit BMP surface: its rows hold the bits of
// the 1-bit grey PNG (0 black, 1 white, 0 past the last pixel), so the file is the one
// EncodePng(PngSurface) makes of the same drawing, without the RGB scanlines. Empty unless the
// surface is 1-bit and not empty.
std::vector<uint8_t> EncodePng(const BmpSurface& blackAndWhite);

// Writes EncodePng(raster) to `path` (the old file is kept on failure). Returns kOk, kFailed when
// the raster cannot be encoded, or the status of WriteFileReplacing.
Status WritePng(const std::string& path, const RasterSurface& raster);

}  // namespace tarn
