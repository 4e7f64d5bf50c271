#include "gridlet/qr_bit_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn::gridlet {
namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> DataCodewords(const std::string& message, int32_t version, int32_t level) {
  QrBitStream stream;
  BuildBitStream(Bytes(message), AnalyseMode(Bytes(message)), version, level, stream);
  std::vector<uint8_t> out(static_cast<size_t>(VersionInfo(version).DataCodewords(level)));
  EXPECT_EQ(MakeDataCodewords(stream, version, level, out), static_cast<int32_t>(out.size()));
  return out;
}

TEST(QrAnalyseMode, PicksOneModeForTheWholeMessage) {
  const struct {
    std::string message;
    QrMode mode;
  } cases[] = {
      {"", QrMode::Numeric},
      {"0123", QrMode::Numeric},
      {"A1B2", QrMode::Alphanumeric},
      {" $%*+-./:", QrMode::Alphanumeric},
      {"HELLO WORLD", QrMode::Alphanumeric},
      {"A1b2", QrMode::Byte},
      {"12,3", QrMode::Byte},
      {"AB\x80", QrMode::Byte},
      {std::string("1\xff", 2), QrMode::Byte},
  };
  for (const auto& c : cases) EXPECT_EQ(AnalyseMode(Bytes(c.message)), c.mode) << c.message;
}

TEST(QrFitVersion, TakesTheSmallestVersionThatHoldsTheMessage) {
  const struct {
    int32_t length;
    QrMode mode;
    int32_t requested;
    int32_t level;
    int32_t version;
  } cases[] = {
      {41, QrMode::Numeric, 0, 0, 1},  // 151 of 152 bits
      {42, QrMode::Numeric, 0, 0, 2},
      {20, QrMode::Alphanumeric, 0, 1, 1},
      {21, QrMode::Alphanumeric, 0, 1, 2},
      {3, QrMode::Numeric, 10, 1, 10},  // the option is a lower bound
      {0, QrMode::Numeric, 40, 3, 40},
      {7089, QrMode::Numeric, 0, 0, 40},
      {7090, QrMode::Numeric, 0, 0, 0},
      {4296, QrMode::Alphanumeric, 0, 0, 40},
      {4297, QrMode::Alphanumeric, 0, 0, 0},
      {2953, QrMode::Byte, 0, 0, 40},
      {2954, QrMode::Byte, 0, 0, 0},
      {1273, QrMode::Byte, 0, 3, 40},
      {1274, QrMode::Byte, 0, 3, 0},  // the level is never lowered to make room
      {7999, QrMode::Byte, 0, 0, 0},
      {1, QrMode::Byte, 41, 0, 0},
      // 230 bytes take 4 + 8 + 1840 bits of the 1856 of 9-L; at 10-L the count has 16 bits.
      {230, QrMode::Byte, 0, 0, 9},
      {230, QrMode::Byte, 10, 0, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitVersion(c.length, c.mode, c.requested, c.level), c.version)
        << c.length << " in mode " << static_cast<int>(c.mode) << " from " << c.requested;
}

// GS1 data: a GS byte keeps Alphanumeric mode and counts once, a '%' counts twice ("%%"), and the
// FNC1 indicator's 4 bits count toward the capacity.
TEST(QrGs1, ModeCountAndCapacityCountTheEscapes) {
  const std::string alphanumeric = "10A%\x1D" "21B";
  EXPECT_EQ(AnalyseMode(Bytes(alphanumeric), true), QrMode::Alphanumeric);
  EXPECT_EQ(AnalyseMode(Bytes(alphanumeric), false), QrMode::Byte);
  EXPECT_EQ(CharacterCount(Bytes(alphanumeric), QrMode::Alphanumeric, true), 9);
  EXPECT_EQ(CharacterCount(Bytes(alphanumeric), QrMode::Byte, true), 8);
  EXPECT_EQ(AnalyseMode(Bytes("10a\x1D" "21B"), true), QrMode::Byte);
  // 34 digits fill 1-M exactly (128 bits); the indicator pushes them into version 2.
  EXPECT_EQ(FitVersion(34, QrMode::Numeric, 0, 1), 1);
  EXPECT_EQ(FitVersion(34, QrMode::Numeric, 0, 1, {.Gs1 = true}), 2);
  EXPECT_EQ(FitVersion(33, QrMode::Numeric, 0, 1, {.Gs1 = true}), 1);
}

TEST(QrGs1, StreamStartsWithTheFnc1IndicatorAndWritesSeparatorsAsPercent) {
  // 0101, 0010, count 4 (9 bits), then "A%" and "%%" (the '%', then the GS) as 11-bit pairs.
  QrBitStream stream;
  BuildBitStream(Bytes("A%\x1D"), QrMode::Alphanumeric, 1, 1, stream, {.Gs1 = true});
  QrBitStream expected;
  BuildBitStream(Bytes("A%%%"), QrMode::Alphanumeric, 1, 1, expected);
  EXPECT_EQ(stream.BitCount, expected.BitCount + 4);
  EXPECT_EQ(stream.Bytes[0], 0x52);
  // The rest is the plain stream shifted by the indicator's 4 bits.
  for (int32_t i = 1; i < 6; ++i)
    EXPECT_EQ(stream.Bytes[i], static_cast<uint8_t>((expected.Bytes[i - 1] << 4) | (expected.Bytes[i] >> 4))) << i;
}

TEST(QrFitVersion, CapacityEdgesMatchTheBitLengthInEveryVersion) {
  // For every version, level and mode the longest message that fits uses at most the capacity
  // and one character more does not fit that version.
  for (int32_t version = 1; version <= 40; ++version)
    for (int32_t level = 0; level < 4; ++level)
      for (QrMode mode : {QrMode::Numeric, QrMode::Alphanumeric, QrMode::Byte}) {
        const int32_t capacity = VersionInfo(version).DataBits(level);
        int32_t longest = 0;
        while (MessageBitLength(longest + 1, mode, version) <= capacity) ++longest;
        EXPECT_EQ(FitVersion(longest, mode, version, level), version);
        EXPECT_GT(FitVersion(longest + 1, mode, version, level), version == 40 ? -1 : version);
        EXPECT_LT(longest, 1 << CountIndicatorBits(version, mode));
      }
}

TEST(QrBitStream, NumericExampleAt1M) {
  const std::vector<uint8_t> expected = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
  EXPECT_EQ(DataCodewords("01234567", 1, 1), expected);
}

TEST(QrBitStream, EmptyMessageIsACountOfZeroThenPadding) {
  std::vector<uint8_t> expected = {16, 0, 0};
  for (int i = 0; i < 13; ++i) expected.push_back(i % 2 == 0 ? 236 : 17);
  EXPECT_EQ(DataCodewords("", 1, 1), expected);
}

TEST(QrBitStream, AlphanumericPairsAndByteValues) {
  // 0010 000001011 (11) then pairs HE LL O_ WO RL and the single D, as in the standard's example.
  const std::vector<uint8_t> hello = DataCodewords("HELLO WORLD", 1, 1);
  const std::vector<uint8_t> prefix = {0x20, 0x5B, 0x0B, 0x78, 0xD1, 0x72, 0xDC, 0x4D, 0x43, 0x40, 0xEC};
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), hello.begin()));
  // 0100 00000010 then 'a' (0x61) and 0xFF, the terminator and pad codewords.
  const std::vector<uint8_t> bytes = DataCodewords("a\xff", 1, 0);
  const std::vector<uint8_t> bytePrefix = {0x40, 0x26, 0x1F, 0xF0, 236, 17};
  EXPECT_TRUE(std::equal(bytePrefix.begin(), bytePrefix.end(), bytes.begin()));
}

TEST(QrBitStream, TerminatorShrinksToTheRoomLeft) {
  const struct {
    std::string message;
    int32_t version, level;
    int32_t bits;  // stream length with terminator
  } cases[] = {
      {std::string(41, '7'), 1, 0, 152},  // 151 bits, 1 terminator bit
      {std::string(34, '7'), 1, 1, 128},  // exactly full: no terminator
      {std::string(33, '7'), 1, 1, 128},  // 124 bits, 4 terminator bits
      {"", 1, 1, 18},
  };
  for (const auto& c : cases) {
    QrBitStream stream;
    BuildBitStream(Bytes(c.message), QrMode::Numeric, c.version, c.level, stream);
    EXPECT_EQ(stream.BitCount, c.bits) << c.message.size();
  }
  // A full stream gets no pad codewords: the last codeword is data.
  const std::vector<uint8_t> full = DataCodewords(std::string(34, '7'), 1, 1);
  EXPECT_NE(full.back(), 236);
  EXPECT_NE(full.back(), 17);
}

}  // namespace
}  // namespace tarn::gridlet
