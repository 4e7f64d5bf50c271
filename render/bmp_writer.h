#pragma once
// The BMP codec: the file of a raster at 1 bpp (black, white) or 4 bpp (the platform's fixed
// 16-colour table), and its packed rows drawn into directly by the raster's pixel rules.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/raster_rules.h"
#include "render/raster_surface.h"

namespace tarn {

// 1 when barColor is black and backColor white (red, green and blue bytes; the fourth byte is not
// looked at), 4 in every other case.
int BmpBitsPerPixel(uint32_t barColor, uint32_t backColor);

// The reference encoder, which no export uses: the complete BMP file of a 32-bit `raster` at 1 bpp
// (table black, white) or 4 bpp (the fixed 16-colour table), each pixel mapped to the nearest table
// entry, a pixel at a time. The tests hold BmpSurface's files to it, and file rasters with it.
// Empty when the raster is empty or the file would not fit the format's 32-bit sizes.
std::vector<uint8_t> ReferenceBmpFile(const RasterSurface& raster, int bitsPerPixel);

// The image size of a width x height BMP at bitsPerPixel; nullopt when a side is 0 or less or
// the file would not fit the format's 32-bit sizes.
std::optional<uint32_t> BmpImageSize(int32_t width, int32_t height, int bitsPerPixel);

// The packed rows of a BMP file: each pixel's table entry at 1 or 4 bits, rows bottom row first
// and padded to 32 bits, behind the file's headers. Colours map to the nearest table entry as
// ReferenceBmpFile maps them.
class PackedPixels {
 public:
  // Empty (0 x 0, no file) when the sides are 0 or less or the file would not fit the format.
  PackedPixels(int32_t width, int32_t height, int bitsPerPixel);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void Fill(int32_t y, int32_t x0, int32_t x1, uint32_t colour);
  // The band's dark modules on each row y0 <= y < y1: their bits are gathered in a mask row once
  // and put into each row through it.
  void FillBand(int32_t y0, int32_t y1, const ModuleBand& band, uint32_t colour);
  void Set(int32_t x, int32_t y, uint32_t colour);
  // A small shape's rows: at 1 bit a pixel, each row that lies wholly on the raster is put with one
  // 64-bit store; others a run at a time.
  void FillShapeMasks(std::span<const ShapeRowMask> rows, Point origin, uint32_t fillColour, uint32_t outlineColour);
  int BitsPerPixel() const { return bitsPerPixel_; }
  // The packed bits of row y (0 the top row), padded to 32 bits.
  const uint8_t* Row(int32_t y) const { return file_.data() + RowOffset(y); }
  // The complete file; empty when the raster is empty.
  const std::vector<uint8_t>& File() const { return file_; }

 private:
  uint8_t Entry(uint32_t colour);
  // Puts `pattern` into the bits of pixels x0 <= x < x1 of a packed row.
  void PutRun(uint8_t* row, int32_t x0, int32_t x1, uint8_t pattern) const;
  // Puts `pattern` into the pixels of row y whose bits are set in `mask`, pixel x first, clipped.
  void PutMaskRuns(int32_t y, int64_t x, uint64_t mask, uint8_t pattern);
  uint8_t* Row(int32_t y) { return file_.data() + RowOffset(y); }
  size_t RowOffset(int32_t y) const { return pixelOffset_ + static_cast<size_t>(height_ - 1 - y) * rowBytes_; }

  int32_t width_ = 0;
  int32_t height_ = 0;
  int bitsPerPixel_;
  size_t pixelOffset_ = 0;
  size_t rowBytes_ = 0;
  std::vector<uint8_t> file_;
  std::vector<uint8_t> mask_;  // scratch of FillBand: one row, written whole where a band reaches
  struct CachedEntry {
    uint32_t Colour = 0;
    uint8_t Entry = 0;
    bool Known = false;
  };
  std::array<CachedEntry, 2> cached_{};  // the table entries of the last two colours, latest first
};

// Draws straight into a BMP file's packed rows by the raster's pixel rules: the file is
// ReferenceBmpFile of the same drawing on a RasterSurface, without the 32-bit raster.
class BmpSurface final : public RasterRules<PackedPixels> {
 public:
  BmpSurface(int32_t width, int32_t height, int bitsPerPixel, int32_t horizontalDpi, int32_t verticalDpi)
      : RasterRules(PackedPixels(width, height, bitsPerPixel), horizontalDpi, verticalDpi) {}
  const std::vector<uint8_t>& File() const { return store_.File(); }
  const PackedPixels& Pixels() const { return store_; }
};

}  // namespace tarn
