// The PDF417 control as a host drives it: write-backs, queries, the row roundings of Render and paint.
#include "stackline/stackline_control.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "render/raster_surface.h"

namespace tarn {
namespace {

TEST(StacklineControl, NeverBuildsMoreThanNinetyRows) {
  Stackline tall;
  EXPECT_EQ(tall.PutRows(200), kOk);
  EXPECT_EQ(tall.PutColumns(1), kOk);
  EXPECT_EQ(tall.PutData(std::u16string(100, u'a')), kOk);
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(tall.GetActualRC(&rows, &columns), kOk);
  EXPECT_LE(rows, 90);
}

// Every entry point that runs the encoder, each on a fresh control; what matters is the state the
// encoder leaves, not the status.
using EntryPointCall = void (*)(Stackline&);
constexpr std::pair<const char*, EntryPointCall> kEntryPoints[] = {
    {"GetActualRC", [](Stackline& s) { int32_t r = 0, c = 0; static_cast<void>(s.GetActualRC(&r, &c)); }},
    {"GetActualSize", [](Stackline& s) { int32_t w = 0, h = 0; static_cast<void>(s.GetActualSize(kTrue, nullptr, &w, &h)); }},
    {"GetPatternData", [](Stackline& s) {
       int32_t size = 0;
       int16_t r = 0, c = 0;
       InterfaceBool result = 0;
       static_cast<void>(s.GetPatternData(nullptr, &size, &r, &c, &result));
     }},
    {"Render", [](Stackline& s) { RasterSurface raster(400, 200); static_cast<void>(s.Render(raster, 0, 0)); }},
    {"Paint", [](Stackline& s) { RasterSurface raster(400, 200); static_cast<void>(s.Paint(raster, 0, 0, 400, 200)); }},
    {"DrawExport", [](Stackline& s) { RasterSurface raster(400, 200); static_cast<void>(s.DrawExport(raster, true)); }},
};

// "Text" meeting a byte that text compaction cannot carry switches the control's own Mode to
// "Auto", whichever request ran the encoder; a message of text bytes leaves it alone.
TEST(StacklineControl, TextModeWritesAutoBackThroughEveryEntryPoint) {
  for (const auto& [name, call] : kEntryPoints) {
    SCOPED_TRACE(name);
    Stackline control;
    EXPECT_EQ(control.SetSize(400, 200), kOk);
    EXPECT_EQ(control.PutMode(1), kOk);
    EXPECT_EQ(control.PutData(u"text only, 42"), kOk);
    call(control);
    int16_t mode = 0;
    EXPECT_EQ(control.GetMode(&mode), kOk);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(control.PutData(u"bell \x07 rings"), kOk);
    call(control);
    EXPECT_EQ(control.GetMode(&mode), kOk);
    EXPECT_EQ(mode, 2);
    // The symbol is the "Auto" one from then on.
    Stackline automatic;
    EXPECT_EQ(automatic.PutMode(2), kOk);
    EXPECT_EQ(automatic.PutData(u"bell \x07 rings"), kOk);
    int32_t rows = 0, columns = 0, autoRows = 0, autoColumns = 0;
    EXPECT_EQ(control.GetActualRC(&rows, &columns), kOk);
    EXPECT_EQ(automatic.GetActualRC(&autoRows, &autoColumns), kOk);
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
      EXPECT_EQ(control.SetSize(400, 200), kOk);
      EXPECT_EQ(control.PutMode(1), kOk);
      EXPECT_EQ(control.PutColumns(c.Written), kOk);
      EXPECT_EQ(control.PutData(std::u16string(c.Letters, u'a')), kOk);
      call(control);
      int16_t columns = 0;
      EXPECT_EQ(control.GetColumns(&columns), kOk);
      EXPECT_EQ(columns, c.ReadBack);
      EXPECT_EQ(control.PutData(u"short"), kOk);
      call(control);
      EXPECT_EQ(control.GetColumns(&columns), kOk);
      EXPECT_EQ(columns, c.ReadBack);
    }
}

TEST(StacklineControl, RenderAndPaintRoundTheRowHeightDifferently) {
  Stackline control;
  EXPECT_EQ(control.PutNarrowBarWidth(0.0794f), kOk);  // 3 pixels at 96 dpi
  EXPECT_EQ(control.PutY2XRatio(2.5f), kOk);           // h = 7.5
  EXPECT_EQ(control.SetSize(400, 100), kOk);
  // Dark pixels down the first bar of the start pattern (the 360-pixel symbol starts at x = 20).
  auto startBarHeight = [](const RasterSurface& raster) {
    int dark = 0;
    for (int y = 0; y < raster.Height(); ++y) dark += raster.Pixel(21, y) == 0 ? 1 : 0;
    return dark;
  };
  RasterSurface rendered(400, 100);
  EXPECT_EQ(control.Render(rendered, 0, 0), kOk);
  EXPECT_EQ(startBarHeight(rendered), 4 * 7);  // Render rounds a half down
  int32_t width = 0, height = 0;
  EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(height, 4 * 7);
  RasterSurface painted(400, 100);
  EXPECT_EQ(control.Paint(painted, 0, 0, 400, 100), kOk);
  EXPECT_EQ(startBarHeight(painted), 4 * 8);  // the paint rounds it up
}

}  // namespace
}  // namespace tarn
