// The QR Code control as a host drives it: queries, statuses and the Render rule.
#include "gridlet/gridlet_control.h"

#include <gtest/gtest.h>

#include "render/raster_surface.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

// At level 0, 7089 digits need the largest version, whose side is 17 + 4 × 40 = 177 modules.
TEST(GridletControl, NumericFieldValBeyondTheDataLimitStillEncodes) {
  Gridlet control;
  EXPECT_EQ(control.PutLevel(0), kOk);
  EXPECT_EQ(control.PutFieldVal(std::u16string(7089, u'7')), kOk);  // version 40-L holds 7089 digits
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(control.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 177);
}

// Each Render recomputes ModulePixels from the target surface's resolution. A surface reporting 0
// leaves 0 rather than some default.
TEST(GridletControl, RenderTakesTheTargetsResolutionWithoutFallback) {
  Gridlet control;
  EXPECT_EQ(control.PutData(u"Tarn"), kOk);
  EXPECT_EQ(control.SetSize(200, 200), kOk);
  RasterSurface printer(200, 200, 192, 192);
  EXPECT_EQ(control.Render(printer, 0, 0), kOk);
  EXPECT_EQ(control.State().ModulePixels, 5);  // 192 x 0.07 / 2.54 = 5.29
  RasterSurface blind(200, 200, 0, 0);
  EXPECT_EQ(control.Render(blind, 0, 0), kOk);
  EXPECT_EQ(control.State().ModulePixels, 0);  // no screen stands in
}

// The raster's white pixels become 255 and all others 0. zxing-cpp must then read back the exact
// input bytes.
TEST(GridletControl, PaintedSymbolDecodes) {
  Gridlet control;
  EXPECT_EQ(control.PutData(u"https://example.org/tarn?q=1"), kOk);
  EXPECT_EQ(control.SetSize(160, 160), kOk);
  RasterSurface raster(160, 160);
  EXPECT_EQ(control.Paint(raster, 0, 0, 160, 160), kOk);
  testing::GrayImage image{160, 160, {}};
  for (uint32_t pixel : raster.Pixels()) image.Pixels.push_back(pixel == RasterSurface::kWhite ? 255 : 0);
  const auto decoded = testing::DecodeWithZxing(image, "QRCode");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Bytes, "https://example.org/tarn?q=1");
}

}  // namespace
}  // namespace tarn
