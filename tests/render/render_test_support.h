#pragma once
// Helpers shared by the rendering tests: hand-made patterns, an operation log surface, readers of
// the files we write that do not share code with the writers, and the outside tools.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/module_pattern.h"
#include "render/draw_surface.h"
#include "render/raster_surface.h"

namespace tarn::testing {

// A pattern owning its cells. The default one is asymmetric under every quarter turn and mirror:
// a solid left column and bottom row, an alternating top row and right column, and a few marks.
struct OwnedPattern {
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::vector<uint8_t> Cells;
  ModulePattern View() const { return ModulePattern{Rows, Columns, Cells.data()}; }
};
OwnedPattern FinderPattern(int32_t rows = 10, int32_t columns = 10);
OwnedPattern SingleDarkModule(int32_t rows, int32_t columns, int32_t row, int32_t column);

// Records every operation as text, e.g. "fill 0 0 100 100 ffffff", "move 1 2", "line 3 4".
class LogSurface final : public DrawSurface {
 public:
  std::vector<std::string> Log;
  int32_t HorizontalResolution() const override { return 96; }
  int32_t VerticalResolution() const override { return 96; }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void FillEllipse(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t fill, uint32_t outline) override;
  void FillPolygon(std::span<const Point> points, uint32_t fill, uint32_t outline) override;
  void SetPixel(int32_t x, int32_t y, uint32_t c) override;
};

// An image as 0x00BBGGRR pixels, top row first.
struct Image {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};
Image ImageOf(const RasterSurface& raster);

// Little-endian 16- and 32-bit words of file bytes at offset o.
inline uint32_t U16(const std::vector<uint8_t>& b, size_t o) { return b[o] | (b[o + 1] << 8); }
inline uint32_t U32(const std::vector<uint8_t>& b, size_t o) { return U16(b, o) | (U16(b, o + 2) << 16); }

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A fresh empty directory under the test temp dir, named after the running test.
std::string ScratchDirectory();

// A BMP reader written from the format description (1, 4, 8 or 24 bpp, uncompressed, either row
// order); nullopt when the file is not one.
std::optional<Image> ReadBmp(const std::vector<uint8_t>& bytes);
// PNG through libpng.
std::optional<Image> ReadPng(const std::string& path);
// Runs a shell command; returns its exit status.
int Run(const std::string& command);
bool HaveTool(const std::string& name);

}  // namespace tarn::testing
