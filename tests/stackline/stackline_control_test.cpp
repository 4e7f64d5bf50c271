// The PDF417 control as a host drives it: write-backs, queries, the row roundings of Render and paint.
#include "stackline/stackline_control.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "render/raster_surface.h"

namespace tarn {
namespace {

TEST(StacklineControl, FreshControlAnswersFourRowsOfThreeColumns) {
  Stackline control;
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(control.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(columns, 3);
  int32_t width = 0, height = 0;
  EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(width, 363);
  EXPECT_EQ(height, 36);
  int32_t size = 0;
  int16_t r = 0, c = 0;
  InterfaceBool result = 0;
  EXPECT_EQ(control.GetPatternData(nullptr, &size, &r, &c, &result), kOk);
  EXPECT_EQ(size, 480);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(c, 120);
  std::vector<uint16_t> buffer(480);
  EXPECT_EQ(control.GetPatternData(buffer.data(), &size, &r, &c, &result), kOk);
  EXPECT_EQ(result, kTrue);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + 17), u"11111111010101000");
  EXPECT_EQ(std::u16string(buffer.begin() + 102, buffer.begin() + 120), u"111111101000101001");
}

TEST(StacklineControl, NeverBuildsMoreThanNinetyRows) {
  Stackline tall;
  tall.PutRows(200);
  tall.PutColumns(1);
  tall.PutData(std::u16string(100, u'a'));
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(tall.GetActualRC(&rows, &columns), kOk);
  EXPECT_LE(rows, 90);
}

// Every entry point that runs the encoder, each on a fresh control.
using EntryPointCall = void (*)(Stackline&);
constexpr std::pair<const char*, EntryPointCall> kEntryPoints[] = {
    {"GetActualRC", [](Stackline& s) { int32_t r = 0, c = 0; s.GetActualRC(&r, &c); }},
    {"GetActualSize", [](Stackline& s) { int32_t w = 0, h = 0; s.GetActualSize(kTrue, nullptr, &w, &h); }},
    {"GetPatternData", [](Stackline& s) {
       int32_t size = 0;
       int16_t r = 0, c = 0;
       InterfaceBool result = 0;
       s.GetPatternData(nullptr, &size, &r, &c, &result);
     }},
    {"Render", [](Stackline& s) { RasterSurface raster(400, 200); s.Render(raster, 0, 0); }},
    {"Paint", [](Stackline& s) { RasterSurface raster(400, 200); s.Paint(raster, 0, 0, 400, 200); }},
    {"DrawExport", [](Stackline& s) { RasterSurface raster(400, 200); s.DrawExport(raster, true); }},
};

// "Text" meeting a byte that text compaction cannot carry switches the control's own Mode to
// "Auto", whichever request ran the encoder; a message of text bytes leaves it alone.
TEST(StacklineControl, TextModeWritesAutoBackThroughEveryEntryPoint) {
  for (const auto& [name, call] : kEntryPoints) {
    SCOPED_TRACE(name);
    Stackline control;
    control.SetSize(400, 200);
    control.PutMode(1);
    control.PutData(u"text only, 42");
    call(control);
    int16_t mode = 0;
    control.GetMode(&mode);
    EXPECT_EQ(mode, 1);
    control.PutData(u"bell \x07 rings");
    call(control);
    control.GetMode(&mode);
    EXPECT_EQ(mode, 2);
    // The symbol is the "Auto" one from then on.
    Stackline automatic;
    automatic.PutMode(2);
    automatic.PutData(u"bell \x07 rings");
    int32_t rows = 0, columns = 0, autoRows = 0, autoColumns = 0;
    control.GetActualRC(&rows, &columns);
    automatic.GetActualRC(&autoRows, &autoColumns);
    EXPECT_EQ(rows, autoRows);
  }
}

// Columns out of range come back as 3; a message too tall for 90 rows raises them, also when the
// encoding then fails; a raised value stays for a shorter message.
TEST(StacklineControl, ColumnsWriteBackReadsBackThroughEveryEntryPoint) {
  struct Case {
    int16_t Written;
    size_t Letters;  // lower-case letters in "Text": n = 1 + (letters + 2) / 2 + 8 at level 2
    int16_t ReadBack;
  };
  const Case cases[] = {{0, 10, 3}, {-5, 10, 3}, {31, 10, 3}, {30, 10, 30}, {1, 381, 3}, {1, 2000, 12}};
  for (const auto& [name, call] : kEntryPoints)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + " columns " + std::to_string(c.Written) + " letters " + std::to_string(c.Letters));
      Stackline control;
      control.SetSize(400, 200);
      control.PutMode(1);
      control.PutColumns(c.Written);
      control.PutData(std::u16string(c.Letters, u'a'));
      call(control);
      int16_t columns = 0;
      control.GetColumns(&columns);
      EXPECT_EQ(columns, c.ReadBack);
      control.PutData(u"short");
      call(control);
      control.GetColumns(&columns);
      EXPECT_EQ(columns, c.ReadBack);
    }
}

TEST(StacklineControl, RenderAndPaintRoundTheRowHeightDifferently) {
  Stackline control;
  control.PutNarrowBarWidth(0.0794f);  // 3 pixels at 96 dpi
  control.PutY2XRatio(2.5f);           // h = 7.5
  control.SetSize(400, 100);
  // Dark pixels down the first bar of the start pattern (the 360-pixel symbol starts at x = 20).
  auto startBarHeight = [](const RasterSurface& raster) {
    int dark = 0;
    for (int y = 0; y < raster.Height(); ++y) dark += raster.Pixel(21, y) == 0 ? 1 : 0;
    return dark;
  };
  RasterSurface rendered(400, 100);
  control.Render(rendered, 0, 0);
  EXPECT_EQ(startBarHeight(rendered), 4 * 7);  // Render rounds a half down
  int32_t width = 0, height = 0;
  control.GetActualSize(kTrue, nullptr, &width, &height);
  EXPECT_EQ(height, 4 * 7);
  RasterSurface painted(400, 100);
  control.Paint(painted, 0, 0, 400, 100);
  EXPECT_EQ(startBarHeight(painted), 4 * 8);  // the paint rounds it up
}

}  // namespace
}  // namespace tarn
