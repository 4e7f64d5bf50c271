// Symbols decoded by an outside reader: what we encode must read back as the prepared message.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stackline/pdf417_encoder.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

using testing::DecodeWithZxing;
using testing::Hex;

// One encoder is shared by every ExpectRoundTrip call in a test, so Codewords() and RowCount()
// afterwards read the last encoding.
class Pdf417RoundTrip : public ::testing::Test {
 protected:
  // Encodes, decodes and compares with the prepared message bytes.
  void ExpectRoundTrip(const std::string& message, Pdf417Options options) {
    ASSERT_TRUE(encoder->Encode(message, options)) << Hex(message);
    // The expected bytes come from PreparedMessage, not the input, because options such as
    // HandleTilde turn escapes like ~d000 into single bytes.
    const auto prepared = encoder->PreparedMessage();
    const std::string expected(prepared.begin(), prepared.end());
    // Modules are drawn 2 pixels wide, rows 3 modules (6 pixels) high, inside a 4-module (8-pixel)
    // quiet zone.
    const auto decoded = DecodeWithZxing(testing::RasterizeRows(encoder->Modules(), 2, 3, 4), "PDF417");
    ASSERT_TRUE(decoded.has_value()) << "mode " << options.Mode << " level " << options.ErrorCorrectionLevel
                                     << " columns " << options.Columns << ": " << Hex(message);
    EXPECT_EQ(Hex(decoded->Bytes), Hex(expected));
  }
  std::unique_ptr<Pdf417Encoder> encoder = std::make_unique<Pdf417Encoder>();
};

// Each byte is drawn uniformly from [low, high]; callers passing low = 1 keep NUL out of the
// message.
std::string RandomBytes(std::mt19937& random, size_t length, int low, int high) {
  std::uniform_int_distribution<int> byte(low, high);
  std::string out(length, '\0');
  for (char& c : out) c = static_cast<char>(byte(random));
  return out;
}

// Text that walks all four sub-modes and every switch between them.
const std::string kMixedText =
    "Sample PDF417 barcode, mixed: a1B2c3 #$%&*+-./:=^ ;<>@[\\]_`~!\"|(){}?' Tab\tCR\rLF\nend. UPPER lower 42";

TEST_F(Pdf417RoundTrip, EveryStrategy) {
  std::mt19937 random(4170);
  const std::string binary = RandomBytes(random, 200, 1, 255);
  std::string mixed = "Start " + RandomBytes(random, 7, 128, 255) + " middle" + RandomBytes(random, 12, 0, 31) +
                      "x" + RandomBytes(random, 1, 200, 200) + kMixedText;
  // The 0 to 31 range can produce NUL bytes; this removes them from the mixed message.
  mixed.erase(std::remove(mixed.begin(), mixed.end(), '\0'), mixed.end());
  // Each case pairs a message with options.Mode 0, 1 or 2; binary is paired only with modes 0 and
  // 2, and the last three short strings force switches after one or two characters.
  const std::vector<std::pair<std::string, int16_t>> cases = {
      {"12", 0},       {"12", 1},       {"12", 2},     {kMixedText, 0}, {kMixedText, 1},
      {kMixedText, 2}, {binary, 0},     {binary, 2},   {mixed, 0},      {mixed, 1},
      {mixed, 2},      {"A", 1},        {"aA", 1},     {"1 a", 2},
  };
  for (const auto& [message, mode] : cases) {
    Pdf417Options options;
    options.Mode = mode;
    options.Columns = 6;
    ExpectRoundTrip(message, options);
  }
}

TEST_F(Pdf417RoundTrip, EveryLevel) {
  // All nine levels, 0 to 8, on the same text at 10 columns.
  for (int16_t level = 0; level <= 8; ++level) {
    Pdf417Options options;
    options.ErrorCorrectionLevel = level;
    options.Mode = 2;
    options.Columns = 10;
    ExpectRoundTrip(kMixedText, options);
  }
}

TEST_F(Pdf417RoundTrip, EveryColumnCount) {
  for (int16_t columns = 1; columns <= 30; ++columns) {
    Pdf417Options options;
    options.Columns = columns;
    options.Mode = 1;
    options.ErrorCorrectionLevel = 3;
    ExpectRoundTrip("Columns 1 to 30: " + std::to_string(columns), options);
    EXPECT_EQ(options.Columns, columns);
  }
}

TEST_F(Pdf417RoundTrip, TildeEscapesAndBinaryData) {
  Pdf417Options options;
  options.HandleTilde = true;
  options.Mode = 2;
  // Each ~d with three digits stands for one byte, 000 and 255 included; the trailing ~d1x5 has no
  // three digits.
  ExpectRoundTrip("~d065BC~d200~d000~d255 tail~d1x5", options);
  options.Mode = 0;
  ExpectRoundTrip("~d000~d001~d002~d003~d004~d005", options);  // six bytes: latch 924

  std::mt19937 random(929);
  // The lengths sit either side of 6 and 12, and 400 and 1000 run long.
  for (const size_t length : {1u, 5u, 6u, 7u, 12u, 13u, 400u, 1000u}) {
    Pdf417Options binary;
    binary.Mode = 0;
    binary.Columns = 20;
    const std::string bytes = RandomBytes(random, length, 1, 255);
    ExpectRoundTrip(bytes, binary);
  }
}

TEST_F(Pdf417RoundTrip, TruncatedSymbol) {
  // The truncated form is tried from the narrowest symbol up to 12 columns.
  for (const int16_t columns : std::initializer_list<int16_t>{1, 4, 12}) {
    Pdf417Options options;
    options.Mode = 2;
    options.Columns = columns;
    options.TruncateSymbol = true;
    ExpectRoundTrip(kMixedText, options);
  }
}

TEST_F(Pdf417RoundTrip, LargestSymbols) {
  Pdf417Options options;
  options.Mode = 0;
  options.Columns = 30;
  // Level 5 adds 2^(5+1) = 64 check codewords, the 64 in the size check below.
  options.ErrorCorrectionLevel = 5;
  std::mt19937 random(90);
  ExpectRoundTrip(RandomBytes(random, 1000, 1, 255), options);
  EXPECT_EQ(encoder->Codewords().size(), 30u * 30);  // 1 + 1 + 834 + 64 codewords fill 30 rows

  Pdf417Options tall;
  tall.Mode = 1;
  tall.Columns = 1;
  // Rows = 90 with one column asks for the tallest symbol; the short message still gets all 90
  // rows, which RowCount checks.
  tall.Rows = 90;
  tall.ErrorCorrectionLevel = 1;
  ExpectRoundTrip("Ninety rows", tall);
  EXPECT_EQ(encoder->RowCount(), 90);
}

}  // namespace
}  // namespace tarn
