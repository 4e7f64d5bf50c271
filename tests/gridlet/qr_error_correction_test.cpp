#include "gridlet/qr_error_correction.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tarn::gridlet {
namespace {

// Evaluates a polynomial given from x^0 upwards at a field element.
uint8_t Evaluate(std::span<const uint8_t> coefficients, uint8_t x) {
  uint8_t value = 0;
  for (size_t i = coefficients.size(); i-- > 0;) value = GfMultiply(value, x) ^ coefficients[i];
  return value;
}

TEST(QrGf256, TablesFollowThePrimitivePolynomial) {
  const uint8_t firstPowers[] = {1, 2, 4, 8, 16, 32, 64, 128, 29, 58};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kGfAntilog[i], firstPowers[i]);
  EXPECT_EQ(kGfAntilog[255], 1);
  EXPECT_EQ(kGfLog[1], 255);
  for (int x = 2; x < 256; ++x) EXPECT_EQ(kGfAntilog[kGfLog[x]], x);
  // Multiplication against shift-and-add with reduction by 0x11D, on every pair.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      int product = 0;
      for (int bit = 7; bit >= 0; --bit) {
        product <<= 1;
        if (product & 0x100) product ^= 0x11D;
        if (b & (1 << bit)) product ^= a;
      }
      ASSERT_EQ(GfMultiply(static_cast<uint8_t>(a), static_cast<uint8_t>(b)), product) << a << " * " << b;
    }
}

TEST(QrGenerators, AreMonicWithRootsTwoToTheZeroUpToEMinusOne) {
  const std::vector<std::vector<uint8_t>> known = {
      {},
      {1, 1},
      {2, 3, 1},
  };
  for (int e = 1; e <= 2; ++e)
    EXPECT_EQ(std::vector<uint8_t>(kQrGenerators[e].begin(), kQrGenerators[e].begin() + e + 1), known[e]);
  const std::vector<uint8_t> g7 = {117, 68, 11, 164, 154, 122, 127, 1};
  const std::vector<uint8_t> g10 = {193, 157, 113, 95, 94, 199, 111, 159, 194, 216, 1};
  EXPECT_EQ(std::vector<uint8_t>(kQrGenerators[7].begin(), kQrGenerators[7].begin() + 8), g7);
  EXPECT_EQ(std::vector<uint8_t>(kQrGenerators[10].begin(), kQrGenerators[10].begin() + 11), g10);
  for (int e = 1; e <= kMaxGeneratorDegree; ++e) {
    const std::span<const uint8_t> row(kQrGenerators[e].data(), static_cast<size_t>(e + 1));
    EXPECT_EQ(row[static_cast<size_t>(e)], 1) << e;
    for (int i = 0; i < e; ++i) EXPECT_EQ(Evaluate(row, kGfAntilog[i]), 0) << "g_" << e << " at 2^" << i;
  }
}

TEST(QrErrorCorrection, NumericExampleAt1M) {
  const std::vector<uint8_t> data = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
  std::vector<uint8_t> out(26);
  AddErrorCorrection(data, VersionInfo(1).Levels[1], out);
  const std::vector<uint8_t> ec = {165, 36, 212, 193, 237, 54, 199, 135, 44, 85};
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  EXPECT_TRUE(std::equal(ec.begin(), ec.end(), out.begin() + 16));
}

TEST(QrErrorCorrection, CodewordsFormMultiplesOfTheGenerator) {
  // Data followed by its error correction codewords, read as a polynomial with the first codeword
  // as the highest power, vanishes at every root of the generator; all-zero data gives zero EC.
  for (int e : {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30, 68}) {
    std::vector<uint8_t> block(static_cast<size_t>(40 + e));
    for (size_t i = 0; i < 40; ++i) block[i] = static_cast<uint8_t>(i * 37 + e);
    ComputeBlockEc(std::span(block).first(40), e, std::span(block).subspan(40));
    std::vector<uint8_t> lowFirst(block.rbegin(), block.rend());
    for (int i = 0; i < e; ++i) EXPECT_EQ(Evaluate(lowFirst, kGfAntilog[i]), 0) << e << " root " << i;
    std::vector<uint8_t> zeros(static_cast<size_t>(20 + e), 0), ec(static_cast<size_t>(e), 0xAA);
    ComputeBlockEc(std::span(zeros).first(20), e, ec);
    EXPECT_EQ(ec, std::vector<uint8_t>(static_cast<size_t>(e), 0));
  }
}

// Data codewords numbered 0..count-1 (mod 256), so that the interleaved order can be read back.
std::vector<uint8_t> Numbered(int32_t count) {
  std::vector<uint8_t> data(static_cast<size_t>(count));
  std::iota(data.begin(), data.end(), uint8_t{0});
  return data;
}

TEST(QrErrorCorrection, InterleavesFiveQ) {
  const QrBlockLayout& layout = VersionInfo(5).Levels[2];
  const std::vector<uint8_t> data = Numbered(62);
  std::vector<uint8_t> out(134);
  AddErrorCorrection(data, layout, out);
  const std::vector<uint8_t> head = {0, 15, 30, 46, 1, 16, 31, 47, 2, 17};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), out.begin()));
  EXPECT_EQ(out[59], 60);  // column 14 ends with the fourth block
  EXPECT_EQ(out[60], 45);  // then the extra codewords of the two longer blocks
  EXPECT_EQ(out[61], 61);
  const size_t starts[] = {0, 15, 30, 46};
  const size_t lengths[] = {15, 15, 16, 16};
  for (size_t b = 0; b < 4; ++b) {
    std::vector<uint8_t> ec(18);
    ComputeBlockEc(std::span(data).subspan(starts[b], lengths[b]), 18, ec);
    for (size_t k = 0; k < 18; ++k) EXPECT_EQ(out[62 + 4 * k + b], ec[k]) << "block " << b << " ec " << k;
  }
}

TEST(QrErrorCorrection, EveryLayoutCoversItsVersion) {
  // Every version and level: the blocks add up to the version's codewords, and interleaving is a
  // permutation of the data (each data codeword appears exactly once among the first positions).
  for (int32_t version = 1; version <= 40; ++version)
    for (int32_t level = 0; level < 4; ++level) {
      const QrVersionInfo& info = VersionInfo(version);
      const QrBlockLayout& layout = info.Levels[level];
      const int32_t m = layout.Group1BlockCodewords;
      EXPECT_EQ(layout.Group1Blocks * m + layout.Group2Blocks * (m + 1), info.TotalCodewords);
      EXPECT_EQ(layout.EcCodewords, layout.Blocks() * layout.EcPerBlock());
      const int32_t dataCount = info.DataCodewords(level);
      std::vector<uint8_t> low(static_cast<size_t>(dataCount)), out(static_cast<size_t>(info.TotalCodewords));
      // Interleave the low and high bytes of the codeword numbers separately.
      std::vector<int32_t> seen(static_cast<size_t>(dataCount), 0);
      std::vector<uint8_t> high(low.size()), outHigh(out.size());
      for (int32_t i = 0; i < dataCount; ++i) {
        low[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        high[static_cast<size_t>(i)] = static_cast<uint8_t>(i >> 8);
      }
      AddErrorCorrection(low, layout, out);
      AddErrorCorrection(high, layout, outHigh);
      for (int32_t i = 0; i < dataCount; ++i)
        ++seen[static_cast<size_t>(out[static_cast<size_t>(i)] | (outHigh[static_cast<size_t>(i)] << 8))];
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), dataCount) << version << "-" << level;
    }
  EXPECT_EQ(VersionInfo(40).TotalCodewords, 3706);
  EXPECT_EQ(VersionInfo(40).Levels[3].Blocks(), 81);
}

}  // namespace
}  // namespace tarn::gridlet
