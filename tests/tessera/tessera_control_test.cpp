// The Data Matrix control as a host drives it: entry-point rules, queries, drawing and exports.
#include "tessera/tessera_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/raster_surface.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

// Calls GetPatternData twice: with a null buffer it reports the needed size, rows and columns, and
// the second call fills the buffer. Each row becomes a string of the returned values, where a dark
// module reads '1'.
std::vector<std::string> PatternRows(Tessera& control) {
  int32_t size = 0;
  int16_t rows = 0, columns = 0;
  InterfaceBool result = 0;
  EXPECT_EQ(control.GetPatternData(nullptr, &size, &rows, &columns, &result), kOk);
  std::vector<uint16_t> buffer(static_cast<size_t>(size));
  EXPECT_EQ(control.GetPatternData(buffer.data(), &size, &rows, &columns, &result), kOk);
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) lines.emplace_back(buffer.begin() + r * columns, buffer.begin() + (r + 1) * columns);
  return lines;
}

// A surface that counts fills and reports the resolutions it is given.
class CountingSurface final : public DrawSurface {
 public:
  CountingSurface(int32_t horizontal, int32_t vertical) : horizontal_(horizontal), vertical_(vertical) {}
  int32_t HorizontalResolution() const override { return horizontal_; }
  int32_t VerticalResolution() const override { return vertical_; }
  // Only the width of the last fill is kept; the top and bottom edges are ignored.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t, uint32_t) override {
    ++Fills;
    LastWidth = right - left;
    (void)top;
  }
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void UsePixelUnits() override { ++UnitSwitches; }
  void RestoreUnits() override { ++UnitRestores; }
  void FillEllipse(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
  void FillPolygon(std::span<const Point>, uint32_t, uint32_t) override {}
  void SetPixel(int32_t, int32_t, uint32_t) override {}
  int Fills = 0;
  int32_t LastWidth = 0;
  int UnitSwitches = 0;
  int UnitRestores = 0;

 private:
  int32_t horizontal_;
  int32_t vertical_;
};

TEST(TesseraControl, EntryPointsEncodeByTheirOwnRules) {
  Tessera control;
  EXPECT_EQ(control.PutMode(4), kOk);  // Base256 "12": 12 x 12 for the queries, at least 18 x 18 when painted
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(control.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 12);
  // Paint and Export take the paint path and Render does not.
  EXPECT_EQ(control.Regenerate(EntryPoint::Paint).Symbol.Rows, 18);
  EXPECT_EQ(control.Regenerate(EntryPoint::Export).Symbol.Rows, 18);
  EXPECT_EQ(control.Regenerate(EntryPoint::Render).Symbol.Rows, 12);

  Tessera appended;
  EXPECT_EQ(appended.SetStructuredAppend(kTrue, 1, 2), kOk);  // the header makes "12" fill 12 x 12
  EXPECT_EQ(appended.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 12);
  // Without the header, "12" is one codeword and fits the 10-row size.
  EXPECT_EQ(PatternRows(appended).size(), 10u);  // GetPatternData leaves the header out

  Tessera escaped;
  EXPECT_EQ(escaped.PutHandleTilde(kTrue), kOk);
  EXPECT_EQ(escaped.PutData(u"~1ABCD"), kOk);
  EXPECT_EQ(escaped.Regenerate(EntryPoint::Paint).Codewords[0], 232);  // FNC1 as a function codeword on the paint path
  EXPECT_EQ(escaped.Regenerate(EntryPoint::PatternData).Codewords[0], 235);  // an upper-shifted byte elsewhere
}

TEST(TesseraControl, ModeOutsideItsRangeEncodesAsAuto) {
  Tessera automatic, odd;
  EXPECT_EQ(automatic.PutData(u"ABCDEFGHIJ"), kOk);
  EXPECT_EQ(odd.PutData(u"ABCDEFGHIJ"), kOk);
  EXPECT_EQ(odd.PutMode(9), kOk);
  // Both controls hold the same data, so equal patterns show that mode 9 acts as the automatic
  // mode.
  EXPECT_EQ(PatternRows(automatic), PatternRows(odd));
  EXPECT_EQ(odd.PutPreferredFormat(31), kOk);  // no such size: automatic
  EXPECT_EQ(PatternRows(automatic), PatternRows(odd));
}

TEST(TesseraControl, FieldValChangesTheSymbolButNotData) {
  Tessera control;
  const auto before = PatternRows(control);
  EXPECT_EQ(control.PutFieldVal(u"Hello"), kOk);
  EXPECT_NE(PatternRows(control), before);
  std::u16string data;
  EXPECT_EQ(control.GetData(&data), kOk);
  // "12" is the data a new control starts with, and FieldVal leaves it unchanged.
  EXPECT_EQ(data, u"12");
}

TEST(TesseraControl, RenderCentresTheSymbolAtTheTargetsResolution) {
  Tessera control;
  EXPECT_EQ(control.SetSize(100, 100), kOk);
  RasterSurface raster(100, 100);
  EXPECT_EQ(control.Render(raster, 0, 0), kOk);
  // At three pixels per module the 10 x 10 symbol is 30 pixels wide, and (100 - 30) / 2 = 35
  // centres it in the box.
  EXPECT_EQ(control.State().ModulePixels, 3);
  const auto rows = PatternRows(control);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 35 && x < 65 && y >= 35 && y < 65;
      const bool dark = inside && rows[(y - 35) / 3][(x - 35) / 3] == '1';
      // Dark modules are 0; everything else, the margin included, is white 0xFFFFFF.
      ASSERT_EQ(raster.Pixel(x, y), dark ? 0u : 0xFFFFFFu) << x << "," << y;
    }
}

TEST(TesseraControl, ResolutionRulesOfRenderPaintAndQueries) {
  Tessera control;
  EXPECT_EQ(control.SetSize(1200, 1200), kOk);
  CountingSurface screenLike(96, 96);
  EXPECT_EQ(control.Paint(screenLike, 0, 0, 1200, 1200), kOk);
  // Paint uses 96 x 15 = 1440 pixels per inch whatever the surface reports: 1440 x 0.07 / 2.54 =
  // 39.7, which rounds to 40.
  EXPECT_EQ(control.State().ModulePixels, 40);  // the factor 15 for a very large box
  EXPECT_EQ(control.Render(screenLike, 0, 0), kOk);
  // Render uses the surface's own resolution: 96 x 0.07 / 2.54 = 2.65, which rounds to 3.
  EXPECT_EQ(control.State().ModulePixels, 3);
  // Only one switch after both calls shows that Paint itself leaves the units alone.
  EXPECT_EQ(screenLike.UnitSwitches, 1);  // Render draws in pixel units and restores them
  EXPECT_EQ(screenLike.UnitRestores, 1);

  EXPECT_EQ(control.SetSize(100, 100), kOk);
  CountingSurface printer(600, 600);
  EXPECT_EQ(control.Paint(printer, 0, 0, 100, 100), kOk);
  EXPECT_EQ(control.State().ModulePixels, 40);  // screen's 96 dpi x 15, not the printer's 600
  EXPECT_EQ(control.Render(printer, 0, 0), kOk);
  // 600 x 0.07 / 2.54 = 16.5, which rounds to 17.
  EXPECT_EQ(control.State().ModulePixels, 17);

  CountingSurface blind(0, 0);
  EXPECT_EQ(control.Render(blind, 0, 0), kOk);
  EXPECT_EQ(control.State().ModulePixels, 3);  // a target without resolution: the screen's

  CountingSurface tall(96, 120);  // the symbol's width runs along the vertical axis when turned
  EXPECT_EQ(control.PutOrientation(1), kOk);
  EXPECT_EQ(control.Render(tall, 0, 0), kOk);
  EXPECT_EQ(control.State().ModulePixels, 3);  // 120 x 0.07 / 2.54 = 3.31
  EXPECT_EQ(control.PutModuleSize(0.1f), kOk);
  EXPECT_EQ(control.Render(tall, 0, 0), kOk);
  EXPECT_EQ(control.State().ModulePixels, 5);  // 4.72
  int32_t width = 0, height = 0;
  EXPECT_EQ(control.GetActualSize(kFalse, &tall, &width, &height), kOk);  // the other axis: horizontal when turned
  // Turned, the horizontal 96 applies: 96 x 0.1 / 2.54 = 3.78 rounds to 4 pixels, and 4 x 10
  // modules is 40.
  EXPECT_EQ(width, 40);

  EXPECT_EQ(control.PutModuleSize(0.0f), kOk);  // keeps the last pixel size
  EXPECT_EQ(control.Render(tall, 0, 0), kOk);
  // 4 is the pixel size the GetActualSize call just worked out, not the 5 from the last Render.
  EXPECT_EQ(control.State().ModulePixels, 4);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads back a 1-bit BMP of our own exports as a grey image (bottom-up rows, 0 = black).
testing::GrayImage ReadOneBitBmp(const std::vector<uint8_t>& file) {
  // Reads a little-endian 32-bit value at a byte offset.
  auto u32 = [&](size_t at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24; };
  testing::GrayImage image;
  // Offsets 18 and 22 hold the width and height, and offset 10 holds where the pixel rows begin.
  image.Width = static_cast<int>(u32(18));
  image.Height = static_cast<int>(u32(22));
  // Rows are padded to 4 bytes: a width of 100 needs 13 bytes and is stored as 16.
  const size_t stride = ((image.Width + 31) / 32) * 4;
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      // Row 0 of the image is the last row in the file.
      const uint8_t byte = file[u32(10) + (image.Height - 1 - y) * stride + x / 8];
      // The leftmost pixel is the high bit of its byte.
      image.Pixels[static_cast<size_t>(y) * image.Width + x] = (byte >> (7 - x % 8)) & 1 ? 255 : 0;
    }
  return image;
}

TEST(TesseraControl, BitmapExportHasTheBoxSizeAndDecodes) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "tessera_export.bmp";
  Tessera control;
  EXPECT_EQ(control.PutData(u"Tarn 2026"), kOk);
  EXPECT_EQ(control.SetSize(100, 100), kOk);
  ASSERT_EQ(control.SaveAsBMP(path.u16string()), kOk);
  const auto file = ReadFile(path);
  // 62 bytes of headers and a two-entry palette, plus 16 bytes x 100 rows.
  EXPECT_EQ(file.size(), 1662u);
  const auto decoded = testing::DecodeWithZxing(ReadOneBitBmp(file), "DataMatrix");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Bytes, "Tarn 2026");

  EXPECT_EQ(control.PutBackColor(0x00FFFFFE), kOk);
  ASSERT_EQ(control.SaveAsBMP(path.u16string()), kOk);
  // 5318 = 14 + 40 + 64 + 52 x 100, which matches 4 bits per pixel with a 16-entry palette and
  // 52-byte rows.
  EXPECT_EQ(ReadFile(path).size(), 5318u);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tarn
