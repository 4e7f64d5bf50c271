// The Hexmark control as a host drives it: resolution rules per entry point, mode write-back.
#include "hexmark/hexmark_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/raster_surface.h"

namespace tarn {
namespace {

TEST(HexmarkControl, SizeFollowsTheRuleOfEachEntryPoint) {
  const FixedDevice screen(96, 96);
  Hexmark control(nullptr, &screen);
  int32_t width = 0, height = 0;
  EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(width, 150);  // W = 5
  EXPECT_EQ(height, 133);
  const FixedDevice printer(600, 300);  // a target: its vertical resolution, no factor 15
  EXPECT_EQ(control.GetActualSize(kFalse, &printer, &width, &height), kOk);
  const int32_t targetWidth = width;
  const FixedDevice upright(300, 300);
  EXPECT_EQ(control.GetActualSize(kFalse, &upright, &width, &height), kOk);
  EXPECT_EQ(width, targetWidth);
  // The screen's paint rule reads the box: both sides beyond 1000 draw with the factor 15.
  EXPECT_EQ(control.SetSize(1200, 1200), kOk);
  EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_GT(width, 150 * 10);
}

TEST(HexmarkControl, BitmapExportUsesTheRenderRule) {
  // At 300 dpi the paint rule would multiply by 15; the BMP export draws by the target's own
  // 300 dpi, so the symbol fits a 600 x 600 box and leaves the corners white.
  const FixedDevice screen(300, 300);
  Hexmark control(nullptr, &screen);
  EXPECT_EQ(control.SetSize(600, 600), kOk);
  const auto path = std::filesystem::path(::testing::TempDir()) / "hexmark.bmp";
  ASSERT_EQ(control.SaveAsBMP(path.u16string()), kOk);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), 62u + 76u * 600u);
  EXPECT_EQ(static_cast<uint8_t>(file[62]), 0xFF);  // bottom-left corner: background
  std::filesystem::remove(path);
}

TEST(HexmarkControl, NonDigitPostalCodeWritesModeThreeBack) {
  Hexmark control;
  EXPECT_EQ(control.PutMode(0), kOk);  // mode 2
  EXPECT_EQ(control.PutZipCode(u"A1B2C3"), kOk);
  EXPECT_EQ(control.PutCountryCode(u"840"), kOk);
  EXPECT_EQ(control.PutServiceClass(u"1"), kOk);
  ASSERT_TRUE(control.Regenerate(EntryPoint::Paint));
  int16_t mode = 0;
  EXPECT_EQ(control.GetMode(&mode), kOk);
  EXPECT_EQ(mode, 1);
}

}  // namespace
}  // namespace tarn
