// Data Matrix error correction checked from outside the encoder: the test carries its own GF(256)
// arithmetic and its own table of block structures, takes the final codeword stream apart into
// its Reed-Solomon blocks the way a reader does, and requires every syndrome of every block to be
// zero. A wrong generator, a wrong block split or a wrong interleaving order all show up here,
// whatever the encoder's own Reed-Solomon code believes.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tessera/dm_encoder.h"

namespace tarn::tessera {
namespace {

// GF(256) with the field polynomial x^8 + x^5 + x^3 + x^2 + 1 (301) and generator 2.
struct Gf256 {
  std::array<uint8_t, 255> Power{};
  std::array<int, 256> Log{};

  constexpr Gf256() {
    int value = 1;
    for (int i = 0; i < 255; ++i) {
      Power[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
      Log[static_cast<size_t>(value)] = i;
      value <<= 1;
      if (value & 0x100) value ^= 301;
    }
  }
  constexpr uint8_t Multiply(uint8_t a, uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return Power[static_cast<size_t>((Log[a] + Log[b]) % 255)];
  }
  constexpr uint8_t AlphaTo(int exponent) const { return Power[static_cast<size_t>(exponent % 255)]; }
};
constexpr Gf256 kGf;

// The block structure of every size (ISO/IEC 16022 Table 7), in the control's size order.
struct BlockLayout {
  int Rows;
  int Columns;
  int DataCodewords;
  int ErrorCodewords;
  int Blocks;
};
constexpr BlockLayout kLayouts[] = {
    {10, 10, 3, 5, 1},        {12, 12, 5, 7, 1},       {14, 14, 8, 10, 1},       {16, 16, 12, 12, 1},
    {18, 18, 18, 14, 1},      {20, 20, 22, 18, 1},     {22, 22, 30, 20, 1},      {24, 24, 36, 24, 1},
    {26, 26, 44, 28, 1},      {32, 32, 62, 36, 1},     {36, 36, 86, 42, 1},      {40, 40, 114, 48, 1},
    {44, 44, 144, 56, 1},     {48, 48, 174, 68, 1},    {52, 52, 204, 84, 2},     {64, 64, 280, 112, 2},
    {72, 72, 368, 144, 4},    {80, 80, 456, 192, 4},   {88, 88, 576, 224, 4},    {96, 96, 696, 272, 4},
    {104, 104, 816, 336, 6},  {120, 120, 1050, 408, 6}, {132, 132, 1304, 496, 8}, {144, 144, 1558, 620, 10},
    {8, 18, 5, 7, 1},         {8, 32, 10, 11, 1},      {12, 26, 16, 14, 1},      {12, 36, 22, 18, 1},
    {16, 36, 32, 24, 1},      {16, 48, 49, 28, 1},
};
static_assert(std::size(kLayouts) == 30);

using Block = std::vector<uint8_t>;

// Splits the final stream into blocks as a reader does: data codeword i belongs to block
// i mod B; each block then has its share of error codewords behind its data, and the stream is
// read position by position across the blocks, a block taking part in a round only while it still
// has codewords. In the 144 x 144 symbol the last two blocks have one data codeword less, so
// their error codewords lead every round.
std::vector<Block> Deinterleave(const std::vector<uint8_t>& stream, const BlockLayout& layout) {
  const int blocks = layout.Blocks;
  const int errorPerBlock = layout.ErrorCodewords / blocks;
  std::vector<int> lengths(static_cast<size_t>(blocks), errorPerBlock);
  for (int i = 0; i < layout.DataCodewords; ++i) ++lengths[static_cast<size_t>(i % blocks)];
  std::vector<Block> result(static_cast<size_t>(blocks));
  size_t next = 0;
  for (int position = 0; position < lengths[0]; ++position)
    for (int b = 0; b < blocks; ++b)
      if (position < lengths[static_cast<size_t>(b)]) result[static_cast<size_t>(b)].push_back(stream.at(next++));
  return result;
}

// S_j = c(alpha^j) for j = 1..k, with the block read as a polynomial whose first codeword has the
// highest degree. All zero exactly when the block is a multiple of the generator (x - a)...(x - a^k).
std::vector<int> Syndromes(const Block& block, int errorCodewords) {
  std::vector<int> syndromes;
  for (int j = 1; j <= errorCodewords; ++j) {
    uint8_t value = 0;
    for (const uint8_t codeword : block) value = kGf.Multiply(value, kGf.AlphaTo(j)) ^ codeword;
    syndromes.push_back(value);
  }
  return syndromes;
}

// Encodes at one size and checks the stream's length, the symbol's size and every block's syndromes.
void ExpectValidBlocks(DmEncoder& encoder, std::string_view message, int16_t mode, int sizeIndex,
                       StructuredAppendState structuredAppend = {}) {
  const BlockLayout& layout = kLayouts[sizeIndex];
  DmEncodeOptions options;
  options.Mode = mode;
  options.SizeIndex = static_cast<int16_t>(sizeIndex);
  options.StructuredAppend = structuredAppend;
  const auto symbol = encoder.Encode(message, options);
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol.Symbol.Rows, layout.Rows);
  ASSERT_EQ(symbol.Symbol.Columns, layout.Columns);
  const std::vector<uint8_t> stream(symbol.Codewords.begin(), symbol.Codewords.end());
  ASSERT_EQ(stream.size(), static_cast<size_t>(layout.DataCodewords + layout.ErrorCodewords));
  const std::vector<Block> blocks = Deinterleave(stream, layout);
  const int k = layout.ErrorCodewords / layout.Blocks;
  for (size_t b = 0; b < blocks.size(); ++b)
    EXPECT_EQ(Syndromes(blocks[b], k), std::vector<int>(static_cast<size_t>(k), 0)) << "block " << b + 1;
}

std::string RandomText(std::mt19937& random, size_t length) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#+-";
  std::string text;
  for (size_t i = 0; i < length; ++i) text += kLetters[random() % kLetters.size()];
  return text;
}

std::string RandomBytes(std::mt19937& random, size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; ++i) bytes += static_cast<char>(1 + random() % 255);
  return bytes;
}

class DmErrorCorrection : public ::testing::Test {
 protected:
  std::unique_ptr<DmEncoder> encoder_ = std::make_unique<DmEncoder>();
};

// Every size, with data filling its capacity (one ASCII codeword per letter), with a short
// message and a long pad run, and with a Base256 field under a structured append header.
TEST_F(DmErrorCorrection, EveryBlockOfEverySizeHasZeroSyndromes) {
  std::mt19937 random(16022);
  for (int index = 0; index < 30; ++index) {
    SCOPED_TRACE(std::to_string(kLayouts[index].Rows) + "x" + std::to_string(kLayouts[index].Columns));
    const int capacity = kLayouts[index].DataCodewords;
    ExpectValidBlocks(*encoder_, RandomText(random, static_cast<size_t>(capacity)), 1, index);
    ExpectValidBlocks(*encoder_, "12", 0, index);
    // Latch, length field (one or two codewords) and the header's four take capacity - 8 bytes.
    if (capacity > 8)
      ExpectValidBlocks(*encoder_, RandomBytes(random, static_cast<size_t>(capacity - 8)), 4, index,
                        {true, 2, 3});
  }
}

// The check itself must notice a fault: one changed codeword, or two blocks swapped in the
// interleaving order of the largest symbol, give non-zero syndromes.
TEST_F(DmErrorCorrection, CheckRejectsAChangedCodewordAndAWrongOrder) {
  const BlockLayout& largest = kLayouts[23];
  DmEncodeOptions options;
  options.SizeIndex = 23;
  const EncodeResult symbol = encoder_->Encode(std::string_view("Interleaving"), options);
  ASSERT_TRUE(symbol);
  std::vector<uint8_t> stream(symbol.Codewords.begin(), symbol.Codewords.end());
  const int k = largest.ErrorCodewords / largest.Blocks;
  const std::vector<int> zero(static_cast<size_t>(k), 0);

  std::vector<uint8_t> changed = stream;
  changed[700] ^= 0x40;
  EXPECT_NE(Syndromes(Deinterleave(changed, largest)[0], k), zero);  // 700 mod 10: block 1

  // The order in which every block's error codewords simply follow round robin (E1, ..., E10)
  // is not the one a reader expects.
  std::vector<uint8_t> roundRobin = stream;
  const std::vector<Block> blocks = Deinterleave(stream, largest);
  size_t at = 1558;
  for (int j = 0; j < k; ++j)
    for (const Block& block : blocks) roundRobin[at++] = block[block.size() - static_cast<size_t>(k) + j];
  int faulty = 0;
  for (const Block& block : Deinterleave(roundRobin, largest)) faulty += Syndromes(block, k) != zero;
  EXPECT_EQ(faulty, 10);
}

}  // namespace
}  // namespace tarn::tessera
