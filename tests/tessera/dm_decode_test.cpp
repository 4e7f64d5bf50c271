// Symbols read back by decoders written outside this project.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "tessera/dm_encoder.h"
#include "tests/support/decoders.h"

namespace tarn::tessera {
namespace {

using tarn::testing::DecodeWithDmtx;
using tarn::testing::DecodeWithZxing;
using tarn::testing::Hex;
using tarn::testing::RasterizePattern;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A message of exactly `length` characters drawn from `alphabet` (no NUL), reproducible by seed.
std::string RandomMessage(std::mt19937& rng, size_t length, std::string_view alphabet) {
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (size_t i = 0; i < length; ++i) s.push_back(alphabet[pick(rng)]);
  return s;
}

std::string AllBytesFrom1() {
  std::string s;
  for (int v = 1; v < 256; ++v) s.push_back(static_cast<char>(v));
  return s;
}

class DmDecodeTest : public ::testing::Test {
 protected:
  std::unique_ptr<DmEncoder> encoder_ = std::make_unique<DmEncoder>();

  // Encodes and checks that zxing (and dmtx, where asked) reads the message back.
  void ExpectRoundTrip(const std::string& message, const DmEncodeOptions& options, bool withDmtx = true,
                       std::optional<int32_t> expectedSize = std::nullopt) {
    const auto symbol = encoder_->Encode(std::string_view(message), options);
    ASSERT_TRUE(symbol) << "no symbol for " << Hex(message);
    if (expectedSize) {
      EXPECT_EQ(symbol.Chosen.SizeIndex, *expectedSize);
    }
    const auto image = RasterizePattern(symbol.Symbol, 3, 2);
    const auto zx = DecodeWithZxing(image, "DataMatrix");
    ASSERT_TRUE(zx) << "zxing could not read size " << symbol.Chosen.SizeIndex << " mode " << options.Mode << " "
                    << Hex(message);
    EXPECT_EQ(Hex(zx->Bytes), Hex(message)) << "size " << symbol.Chosen.SizeIndex << " mode " << options.Mode;
    if (withDmtx) {
      const auto dm = DecodeWithDmtx(image);
      ASSERT_TRUE(dm) << "dmtx could not read size " << symbol.Chosen.SizeIndex << " mode " << options.Mode;
      EXPECT_EQ(Hex(dm->Bytes), Hex(message)) << "size " << symbol.Chosen.SizeIndex << " mode " << options.Mode;
    }
  }
};

// Every size, filled to its capacity with ASCII codewords so that every data and error codeword
// and every corner shape carries information.
TEST_F(DmDecodeTest, EverySizeFilledToCapacity) {
  std::mt19937 rng(7);
  for (int32_t index = 0; index < kDmSizeCount; ++index) {
    SCOPED_TRACE(index);
    const std::string message = RandomMessage(rng, kDmSizeTable[index].DataCodewords, "ABCDEFGHIJKLMNOPQRSTUVWXYZ!#+");
    DmEncodeOptions options;
    options.Mode = 1;
    options.SizeIndex = static_cast<int16_t>(index);
    // libdmtx 0.7.7 does not read the 144 x 144 symbol's error correction order (its two short
    // blocks lead every round); zxing-cpp does.
    ExpectRoundTrip(message, options, index != kDmLargestSquare, index);
  }
}

// Bytes 1 to 255 without the four that an ASCII run passes through as function codewords (232,
// 234, 236, 237), which a reader acts on instead of returning them.
std::string AllBytesButFunctionValues() {
  std::string s;
  for (int v = 1; v < 256; ++v)
    if (v != 232 && v != 234 && v != 236 && v != 237) s.push_back(static_cast<char>(v));
  return s;
}

struct ModeMessage {
  int16_t Mode;
  std::string Message;
  bool WithDmtx = true;
};

// Each scheme over messages that exercise its corners: shifts, upper shifts, split bytes at the
// end of a run, digit pairs, function values as ordinary bytes, long Base256 fields.
TEST_F(DmDecodeTest, EverySchemeReadsBack) {
  const std::string allBytes = AllBytesFrom1();
  const std::vector<ModeMessage> cases = {
      {0, "12"},
      {0, ""},
      {0, "Hello, World! 0123456789"},
      {0, "ABCDEFGHIJ"},
      {0, "abcdefghij"},
      {0, "12ABCDEFGHIJKLMNOP"},
      {0, Bytes({196, 214, 220, 228, 246, 252, 223, 196, 214, 220, 'a', 'b', 'c'})},
      {0, Bytes({200, 201, 202, 203, 204, '1', '2', '3', '4', '5', '6', 'x', 232, 'y'})},
      {0, allBytes},
      {1, "1234567"},
      {1, AllBytesButFunctionValues()},
      {2, "AB"},
      {2, "AB!"},
      // libdmtx 0.7.7 misreads an unlatch right after the latch; zxing-cpp reads it.
      {2, "A", false},
      {2, Bytes({'A', 'B', 224})},
      {2, allBytes},
      {3, "ab"},
      {3, "Mixed Case Text 42"},
      {3, allBytes},
      {4, "12"},
      {4, allBytes + allBytes},
  };
  for (const ModeMessage& c : cases) {
    DmEncodeOptions options;
    options.Mode = c.Mode;
    SCOPED_TRACE(Hex(c.Message));
    ExpectRoundTrip(c.Message, options, c.WithDmtx);
  }
}

// The automatic selection over random messages of several character mixes and lengths.
TEST_F(DmDecodeTest, AutomaticSelectionReadsBack) {
  std::mt19937 rng(2024);
  const std::string_view alphabets[] = {
      "0123456789",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz 0123456789",
      "AaBbCc.,;:!?-_/ 0123",
      "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xE9\xE8" "abc12",
  };
  for (const std::string_view alphabet : alphabets)
    for (size_t length : {1u, 2u, 5u, 6u, 17u, 60u, 301u}) {
      const std::string message = RandomMessage(rng, length, alphabet);
      SCOPED_TRACE(Hex(message));
      ExpectRoundTrip(message, {});
    }
}

TEST_F(DmDecodeTest, StructuredAppendPositionReadsBack) {
  for (const auto& [id, count] : {std::pair<int16_t, int16_t>{1, 2}, {2, 7}, {16, 16}}) {
    DmEncodeOptions options;
    options.StructuredAppend = {true, id, count};
    for (int16_t mode : std::initializer_list<int16_t>{0, 4}) {
      options.Mode = mode;
      const auto symbol = encoder_->Encode(std::string_view("part of a set"), options);
      ASSERT_TRUE(symbol);
      const auto zx = DecodeWithZxing(RasterizePattern(symbol.Symbol, 3, 2), "DataMatrix");
      ASSERT_TRUE(zx) << id << " of " << count << " mode " << mode;
      EXPECT_EQ(zx->Bytes, "part of a set");
      EXPECT_EQ(zx->SequenceIndex, id - 1);
      EXPECT_EQ(zx->SequenceSize, count);
    }
  }
}

TEST_F(DmDecodeTest, MacroEscapeReadsAsMacroOnThePaintPath) {
  DmEncodeOptions options;
  options.HandleTilde = true;
  options.PaintPath = true;
  options.Mode = 2;
  const auto symbol = encoder_->Encode(std::string_view("~5ABCD"), options);
  ASSERT_TRUE(symbol);
  const auto zx = DecodeWithZxing(RasterizePattern(symbol.Symbol, 3, 2), "DataMatrix");
  ASSERT_TRUE(zx);
  EXPECT_EQ(Hex(zx->Bytes), Hex("[)>\x1E" "05\x1D" "ABCD\x1E\x04"));
}

// GS1 element data in every scheme: the reader sees FNC1 in first position (symbology identifier
// ]d2) and each separator as a GS byte, also where a C40, Text or Base256 run meets it. With
// structured append the FNC1 follows the header and still counts as first.
TEST_F(DmDecodeTest, Gs1ElementDataReadsBackWithItsSymbologyIdentifier) {
  const std::string messages[] = {
      "010950110153000317251231" "10ABC123",
      "10abcdefghijklmnop\x1D" "21QRSTUVWXYZ\x1D" "3012",
      "10ABCDEFGHIJKLMNOP\x1D" "21abcdefghij",
      "0109501101530003" "10A",
  };
  for (const std::string& message : messages)
    for (int16_t mode = 0; mode <= 4; ++mode)
      for (const bool structuredAppend : {false, true}) {
        DmEncodeOptions options;
        options.Mode = mode;
        options.Gs1 = true;
        options.StructuredAppend = {structuredAppend, 1, 2};
        SCOPED_TRACE(Hex(message) + " mode " + std::to_string(mode) + (structuredAppend ? " with header" : ""));
        const auto symbol = encoder_->Encode(std::string_view(message), options);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol.Codewords[structuredAppend ? 4 : 0], kFnc1);
        const auto zx = DecodeWithZxing(RasterizePattern(symbol.Symbol, 3, 2), "DataMatrix");
        ASSERT_TRUE(zx);
        EXPECT_EQ(zx->SymbologyIdentifier, "]d2");
        EXPECT_EQ(Hex(zx->Bytes), Hex(message));
      }
}

}  // namespace
}  // namespace tarn::tessera
