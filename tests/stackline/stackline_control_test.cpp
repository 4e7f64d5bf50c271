// The PDF417 control as a host drives it: write-backs, queries, failure drawing and statuses.
#include "stackline/stackline_control.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(StacklineControl, FailedEncodingDrawsOnlyBackgroundAndBorderAndSaysSo) {
  Stackline control;
  EXPECT_EQ(control.PutMode(1), kOk);
  EXPECT_EQ(control.PutData(std::u16string(2000, u'a')), kOk);  // 1010 codewords: more than a symbol holds
  EXPECT_EQ(control.PutBorderStyle(2), kOk);
  EXPECT_EQ(control.PutBackColor(0x00FF0000), kOk);
  EXPECT_EQ(control.SetSize(50, 40), kOk);
  RasterSurface raster(60, 50);
  EXPECT_EQ(control.Render(raster, 0, 0), kNothingDone);
  EXPECT_EQ(control.State().Columns, 12);  // the write-back happens also on failure
  EXPECT_EQ(raster.Pixel(0, 0), 0u);          // the border, with the surface's black pen
  EXPECT_EQ(raster.Pixel(25, 20), 0x00FF0000u);  // background, no bars
  EXPECT_EQ(raster.Pixel(55, 45), RasterSurface::kWhite);

  int32_t a = 7, b = 7;
  EXPECT_EQ(control.GetActualRC(&a, &b), kNothingDone);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &a, &b), kNothingDone);
  EXPECT_EQ(b, 0);
  int32_t size = 480;
  int16_t r = 1, c = 1;
  InterfaceBool result = 0;
  EXPECT_EQ(control.GetPatternData(nullptr, &size, &r, &c, &result), kNothingDone);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(result, kTrue);

  const auto path = std::filesystem::path(::testing::TempDir()) / "stackline_failed.bmp";
  EXPECT_EQ(control.SaveAsBMP(path.u16string()), kNothingDone);
  EXPECT_TRUE(std::filesystem::exists(path));  // the export still writes its file
  std::filesystem::remove(path);
}

TEST(StacklineControl, OutOfRangeOptionsFailLikeAnOverlongMessage) {
  for (auto configure : {+[](Stackline& s) { EXPECT_EQ(s.PutErrorCorrectionLevel(9), kOk); },
                         +[](Stackline& s) { EXPECT_EQ(s.PutMode(3), kOk); }}) {
    Stackline control;
    configure(control);
    int32_t rows = 0, columns = 0;
    EXPECT_EQ(control.GetActualRC(&rows, &columns), kNothingDone);
  }
  Stackline tall;
  EXPECT_EQ(tall.PutRows(200), kOk);  // more than 90 rows are never built
  EXPECT_EQ(tall.PutColumns(1), kOk);
  EXPECT_EQ(tall.PutData(std::u16string(100, u'a')), kOk);
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(tall.GetActualRC(&rows, &columns), kOk);
  EXPECT_LE(rows, 90);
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
