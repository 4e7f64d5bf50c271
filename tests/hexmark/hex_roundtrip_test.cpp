// Round trips: our drawing of every mode, read back by an outside decoder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "hexmark/hex_draw.h"
#include "hexmark/hex_module_map.h"
#include "hexmark/hex_encoder.h"
#include "tests/hexmark/hex_test_surface.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

using testing::DecodeWithZxing;
using testing::Hex;
using testing::TestRaster;

// Draws the encoded symbol centred in a square raster large enough for every orientation (the
// bullseye lies half a module left of the symbol's centre, so a turned symbol moves by that much).
TestRaster DrawIntoRaster(const HexEncoder& encoder, int32_t dpi, int16_t orientation, float ratio = 1.0f) {
  const HexGeometry g = ComputeHexGeometry(dpi, ratio);
  const int32_t side = std::max(g.Width(), g.Height()) + 2 * g.W + 40;
  TestRaster raster(side, side, dpi, 0x00FFFF);
  HexDrawSettings settings;
  settings.Box = {0, 0, side, side};
  settings.Orientation = orientation;
  settings.Ratio = ratio;
  DrawHexmark(raster, encoder.Modules(), settings, FixedDevice(96, 96));
  return raster;
}

// The decoder reads this symbology only upright, so a drawing turned by orientation (quarter
// turns clockwise) is turned back before decoding; the wrong sense would leave it upside down.
testing::GrayImage TurnBack(const testing::GrayImage& image, int16_t orientation) {
  testing::GrayImage turned = image;
  for (int n = 0; n < orientation; ++n) {
    testing::GrayImage next{turned.Height, turned.Width, std::vector<uint8_t>(turned.Pixels.size())};
    // One quarter turn counter-clockwise: (x, y) goes to (y, width - 1 - x).
    for (int y = 0; y < turned.Height; ++y)
      for (int x = 0; x < turned.Width; ++x)
        next.Pixels[static_cast<size_t>(turned.Width - 1 - x) * next.Width + y] =
            turned.Pixels[static_cast<size_t>(y) * turned.Width + x];
    turned = std::move(next);
  }
  return turned;
}

struct RoundTrip {
  const char* Name;
  HexOptions Options;
  std::string Message;
  std::string Expected;  // what the decoder reports
};

const std::string kGs = "\x1d";
const std::string kHeader = std::string("[)>\x1e" "01\x1d", 7) + "96";

TEST(HexRoundTrip, EveryModeAtSeveralResolutionsAndOrientations) {
  // The decoder puts the carrier fields of modes 2 and 3 in front of the text (after the
  // header when there is one), the country code and class of service as three digits.
  const RoundTrip cases[] = {
      {"mode 2, fields from properties", {.Mode = 2, .ZipCode = "12345", .CountryCode = "840", .ServiceClass = "001"},
       "TRACKING 1Z", "12345" + kGs + "840" + kGs + "001" + kGs + "TRACKING 1Z"},
      {"mode 2, fields from the message", {.Mode = 2},
       kHeader + "152382802" + kGs + "840" + kGs + "001" + kGs + "1Z00004951",
       kHeader + "152382802" + kGs + "840" + kGs + "001" + kGs + "1Z00004951"},
      {"mode 3", {.Mode = 3, .ZipCode = "B1050", .CountryCode = "56", .ServiceClass = "999"}, "Hello World",
       "B1050 " + kGs + "056" + kGs + "999" + kGs + "Hello World"},
      {"mode 2 switched to 3", {.Mode = 2, .ZipCode = "A1B2C3", .CountryCode = "1", .ServiceClass = "2"}, "x",
       "A1B2C3" + kGs + "001" + kGs + "002" + kGs + "x"},
      {"mode 4", {.Mode = 4}, "Hello World 123456789 {}|~", "Hello World 123456789 {}|~"},
      {"mode 5", {.Mode = 5}, "Enhanced error correction", "Enhanced error correction"},
      {"mode 6", {.Mode = 6}, "Reader programming", "Reader programming"},
  };
  HexEncoder encoder;
  for (const RoundTrip& c : cases) {
    HexOptions options = c.Options;
    ASSERT_TRUE(encoder.Encode(c.Message, options)) << c.Name;
    for (int32_t dpi : {60, 96, 300, 600})  // 60 dpi draws modules as pixel masks
      for (int16_t orientation = 0; orientation < 4; ++orientation) {
        const auto decoded =
            DecodeWithZxing(TurnBack(DrawIntoRaster(encoder, dpi, orientation).ToGray(), orientation), "MaxiCode");
        ASSERT_TRUE(decoded.has_value()) << c.Name << " at " << dpi << " dpi, orientation " << orientation;
        EXPECT_EQ(Hex(decoded->Bytes), Hex(c.Expected)) << c.Name << " at " << dpi << " dpi, orientation " << orientation;
      }
  }
}

// Every byte value, written as tilde escapes, in mode 4 symbols of 24 bytes each.
TEST(HexRoundTrip, EveryByteValue) {
  HexEncoder encoder;
  for (int first = 0; first < 256; first += 24) {
    std::string message, expected;
    for (int byte = first; byte < std::min(first + 24, 256); ++byte) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "~d%03d", byte);
      message += escape;
      expected += static_cast<char>(byte);
    }
    HexOptions options{.Mode = 4, .HandleTilde = true};
    ASSERT_TRUE(encoder.Encode(message, options));
    const auto decoded = DecodeWithZxing(DrawIntoRaster(encoder, 300, 0).ToGray(), "MaxiCode");
    ASSERT_TRUE(decoded.has_value()) << "bytes from " << first;
    EXPECT_EQ(Hex(decoded->Bytes), Hex(expected)) << "bytes from " << first;
  }
}

TEST(HexRoundTrip, StructuredAppendAndRatio) {
  HexEncoder encoder;
  HexOptions options{.Mode = 4, .StructuredAppend = true, .SymbolID = 2, .SymbolCount = 3};
  ASSERT_TRUE(encoder.Encode("Part two", options));
  for (float ratio : {0.7f, 1.0f, 2.0f, 3.0f}) {
    const auto decoded = DecodeWithZxing(DrawIntoRaster(encoder, 96, 0, ratio).ToGray(), "MaxiCode");
    ASSERT_TRUE(decoded.has_value()) << "Ratio " << ratio;
    EXPECT_EQ(decoded->Bytes, "Part two");
    EXPECT_EQ(decoded->SequenceIndex, 1);
    EXPECT_EQ(decoded->SequenceSize, 3);
  }
}

}  // namespace
}  // namespace tarn
