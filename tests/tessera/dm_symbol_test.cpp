// Symbol construction: size choice, padding, error correction, interleaving, frames, and the
// rules that depend on the entry point.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tessera/dm_encoder.h"

namespace tarn::tessera {
namespace {

// Widens to int so the checks compare against plain int lists and failures print numbers rather
// than characters.
std::vector<int> ToVector(std::span<const uint16_t> codewords) { return {codewords.begin(), codewords.end()}; }

class DmSymbolTest : public ::testing::Test {
 protected:
  // One encoder serves every call in a test; NoStateCarriesOverBetweenCalls relies on this to show
  // that nothing from one Encode reaches the next.
  std::unique_ptr<DmEncoder> encoder_ = std::make_unique<DmEncoder>();
  // The result of the last CodewordsOf or SizeOf.
  EncodeResult last_;

  std::vector<int> CodewordsOf(std::string_view message, const DmEncodeOptions& options = {}) {
    last_ = encoder_->Encode(message, options);
    EXPECT_TRUE(last_) << message;
    return ToVector(last_.Codewords);
  }
  // Gives -1 when Encode fails, otherwise the chosen table index; last_ keeps the whole result for
  // follow-up checks.
  int32_t SizeOf(std::string_view message, const DmEncodeOptions& options = {}) {
    last_ = encoder_->Encode(message, options);
    return last_ ? last_.Chosen.SizeIndex : -1;
  }
};

// Mode 4 is Base256 and PaintPath the drawing entry point; an Expected of -1 means no size fits.
struct ChoiceCase {
  int32_t Count;
  int32_t Preferred;
  bool PaintPath;
  int32_t Mode;
  int32_t Expected;
};

TEST(ChooseSymbolSizeTest, FollowsTheTableOrder) {
  // Index 0 holds 3 codewords and index 1 at least 4; 1558 is the most any size holds. A preferred
  // index is kept only if it fits (29 takes 49 but not 50, which falls back to 9), and
  // out-of-range values such as 30, -2 and 32767 are ignored. On the paint path with mode 4 the
  // index rises to at least 4, while preferred 5 and 24 stand; the paint path with mode 0, or mode
  // 4 alone, changes nothing.
  const ChoiceCase cases[] = {
      {0, -1, false, 0, 0},    {3, -1, false, 0, 0},    {4, -1, false, 0, 1},
      {5, 24, false, 0, 24},   // 8 x 18 holds 5
      {6, 24, false, 0, 2},    // too small: the automatic choice (14 x 14), not 8 x 32
      {20, 0, false, 0, 5},    // 10 x 10 too small: smallest square with 20
      {3, 23, false, 0, 23},   {1558, -1, false, 0, 23}, {1559, -1, false, 0, -1},
      {1558, 29, false, 0, 23}, {49, 29, false, 0, 29},  {50, 29, false, 0, 9},
      {3, 30, false, 0, 0},    {3, -2, false, 0, 0},    {3, 32767, false, 0, 0},
      {1, -1, true, 4, 4},     {1, -1, false, 4, 0},    {1, 2, true, 4, 4},
      {1, 5, true, 4, 5},      {1, 24, true, 4, 24},    {1, -1, true, 0, 0},
      {1559, -1, true, 4, -1},
  };
  for (const ChoiceCase& c : cases)
    EXPECT_EQ(ChooseSymbolSize(c.Count, c.Preferred, c.PaintPath, c.Mode), c.Expected)
        << c.Count << " codewords, preferred " << c.Preferred << ", paint " << c.PaintPath << ", mode " << c.Mode;
}

TEST_F(DmSymbolTest, KnownCodewordStreams) {
  // ASCII digit pairs are 130 plus their value: "12" is 142, and "34" and "56" are 164 and 186.
  // The smallest size has 3 data codewords followed by 5 error codewords.
  EXPECT_EQ(CodewordsOf("12"), (std::vector<int>{142, 129, 70, 199, 165, 81, 164, 113}));
  EXPECT_EQ(CodewordsOf("123456"), (std::vector<int>{142, 164, 186, 114, 25, 5, 88, 102}));
  const std::vector<int> empty = CodewordsOf("");
  ASSERT_EQ(empty.size(), 8u);
  // The first pad is a plain 129; later pads add (149 x position mod 253) + 1 to 129 and subtract
  // 254 past 254: position 2 gives 129 + 46 = 175, and position 3 gives 129 + 195 = 324, less 254,
  // which is 70.
  EXPECT_EQ(std::vector<int>(empty.begin(), empty.begin() + 3), (std::vector<int>{129, 175, 70}));
}

TEST_F(DmSymbolTest, PaddingFillsThePreferredSize) {
  DmEncodeOptions options;
  options.SizeIndex = kDmLargestSquare;
  const std::vector<int> codewords = CodewordsOf("123456", options);
  // 1558 data plus 620 error codewords fill the largest square, though the six digits need only
  // three codewords.
  ASSERT_EQ(codewords.size(), 1558u + 620u);
  EXPECT_EQ(encoder_->DataCodewordCount(), 1558);
  // Position 4, right after the three data codewords, holds the unrandomised first pad.
  EXPECT_EQ(codewords[3], 129);
  for (int i = 4; i < 1558; ++i) {
    // Position i + 1 is 1-based: for position 5, 149 x 5 = 745, mod 253 is 239, plus 1 is 240, and
    // 129 + 240 = 369 wraps to 115.
    const int r = (149 * (i + 1)) % 253 + 1;
    const int v = 129 + r;
    ASSERT_EQ(codewords[i], v > 254 ? v - 254 : v) << "position " << i + 1;
  }
}

TEST_F(DmSymbolTest, CapacityEdges) {
  DmEncodeOptions ascii;
  ascii.Mode = 1;
  EXPECT_EQ(SizeOf("ABC", ascii), 0);
  // ASCII letters take one codeword each, so four letters outgrow index 0.
  EXPECT_EQ(SizeOf("ABCD", ascii), 1);
  // The fifth data codeword of index 1 is the unrandomised first pad.
  EXPECT_EQ(last_.Codewords[4], 129);
  EXPECT_EQ(SizeOf(std::string(1558, 'A'), ascii), kDmLargestSquare);
  EXPECT_EQ(SizeOf(std::string(1559, 'A'), ascii), -1);
  // A failed encode returns an empty codeword list.
  EXPECT_TRUE(last_.Codewords.empty());
  // 1999 digits are 1000 codewords; a 2000th byte no longer fits the message copy.
  EXPECT_EQ(SizeOf(std::string(1999, '7')), 21);
  EXPECT_EQ(SizeOf(std::string(2000, '7')), -1);
  // Every scheme reports the largest messages as no symbol rather than overrunning the stream.
  for (int16_t mode = 0; mode <= 4; ++mode) {
    DmEncodeOptions options;
    options.Mode = mode;
    EXPECT_EQ(SizeOf(std::string(1999, '\xC1'), options), -1) << mode;
    EXPECT_EQ(SizeOf(std::string(1999, '!'), options), -1) << mode;
  }
}

TEST_F(DmSymbolTest, MessageEndsAtTheFirstNul) {
  // The explicit length keeps the NUL and the letters after it in the string, so the encoder
  // itself must stop at the NUL.
  const std::string withNul("12\0AB", 5);
  EXPECT_EQ(CodewordsOf(withNul), CodewordsOf("12"));
}

TEST_F(DmSymbolTest, LargestSymbolErrorCorrectionOrder) {
  DmEncodeOptions options;
  options.SizeIndex = kDmLargestSquare;
  const std::vector<int> codewords = CodewordsOf("Interleaving", options);
  ASSERT_EQ(codewords.size(), 2178u);
  // Recompute each block's error correction from the data codewords it receives.
  std::array<std::vector<uint16_t>, 10> ecc;
  // Data codeword i goes to block i mod 10; 1558 = 8 x 156 + 2 x 155, so blocks 1 to 8 get one
  // more than blocks 9 and 10. Each block carries 62 error codewords, 620 in all.
  for (int b = 0; b < 10; ++b) {
    std::vector<uint16_t> data;
    for (int i = b; i < 1558; i += 10) data.push_back(static_cast<uint16_t>(codewords[i]));
    EXPECT_EQ(data.size(), b < 8 ? 156u : 155u);
    ecc[b].assign(62, 0);
    ReedSolomonBlock(data, ecc[b]);
  }
  // After the data: E9[j], E10[j], E1[j] ... E8[j] for every j.
  size_t position = 1558;
  // Error codewords come in rounds of ten, one from each block, and each round starts with the two
  // shorter blocks.
  for (int j = 0; j < 62; ++j)
    for (int b : {8, 9, 0, 1, 2, 3, 4, 5, 6, 7}) {
      ASSERT_EQ(codewords[position], ecc[b][j]) << "block " << b + 1 << " codeword " << j;
      ++position;
    }
  EXPECT_EQ(codewords[1560], ecc[0][0]);  // codeword 1561 is the first of block 1
}

TEST(ReedSolomonTest, GeneratorOfFiveMatchesTheStandard) {
  // Only the first five coefficients are compared; GeneratorFor gives nullptr for a count of 9.
  const Generator* g = GeneratorFor(5);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ((std::vector<int>(g->Coefficients.begin(), g->Coefficients.begin() + 5)),
            (std::vector<int>{62, 111, 15, 48, 228}));
  EXPECT_EQ(GeneratorFor(9), nullptr);
}

// The frame of a symbol with regions of rr x rc data modules: per region, solid left column and
// bottom row, top row dark at even offsets, right column dark at odd offsets.
void ExpectFrames(const ModulePattern& p, int32_t regionRows, int32_t regionColumns) {
  // A tile is the region's data area plus one frame module on each side.
  const int32_t h = regionRows + 2;
  const int32_t w = regionColumns + 2;
  // The symbol must hold a whole number of tiles in both directions.
  ASSERT_EQ(p.Rows % h, 0);
  ASSERT_EQ(p.Columns % w, 0);
  for (int32_t r = 0; r < p.Rows; ++r)
    for (int32_t c = 0; c < p.Columns; ++c) {
      const int32_t y = r % h;
      const int32_t x = c % w;
      // Because the branches are tested in this order, the top-left corner counts as part of the
      // solid left column and the top-right corner falls under the alternating top row.
      if (x == 0 || y == h - 1) {
        EXPECT_TRUE(p.IsDark(r, c)) << r << "," << c;
      } else if (y == 0) {
        EXPECT_EQ(p.IsDark(r, c), x % 2 == 0) << r << "," << c;
      } else if (x == w - 1) {
        EXPECT_EQ(p.IsDark(r, c), y % 2 == 1) << r << "," << c;
      }
    }
}

TEST_F(DmSymbolTest, FramesOfEveryRegionLayout) {
  for (int16_t index : std::initializer_list<int16_t>{0, 9, 15, 21, 24, 25}) {
    DmEncodeOptions options;
    options.SizeIndex = index;
    const auto symbol = encoder_->Encode(std::string_view("AB"), options);
    ASSERT_TRUE(symbol);
    const DmSize& size = kDmSizeTable[index];
    // Each index is drawn at its table dimensions, though the two letters would fit a smaller
    // size.
    EXPECT_EQ(symbol.Symbol.Rows, size.SymbolRows);
    EXPECT_EQ(symbol.Symbol.Columns, size.SymbolColumns);
    SCOPED_TRACE(index);
    ExpectFrames(symbol.Symbol, size.RegionRows, size.RegionColumns);
  }
  // 8 x 32: two 6 x 14 regions side by side.
  DmEncodeOptions options;
  options.SizeIndex = 25;
  const auto symbol = encoder_->Encode(std::string_view("AB"), options);
  ASSERT_TRUE(symbol);
  // Columns 0 and 16 are the left edges of the two tiles and 15 and 31 their right edges; row 7 is
  // the bottom row and odd, so it is dark under both rules.
  for (int32_t r = 0; r < 8; ++r) {
    EXPECT_TRUE(symbol.Symbol.IsDark(r, 0));
    EXPECT_TRUE(symbol.Symbol.IsDark(r, 16));
    EXPECT_EQ(symbol.Symbol.IsDark(r, 15), r % 2 == 1);
    EXPECT_EQ(symbol.Symbol.IsDark(r, 31), r % 2 == 1);
  }
}

TEST(PlacementTest, EveryBitOfEveryCodewordPlacedOnce) {
  auto matrix = std::make_unique<DmMappingMatrix>();
  for (const DmSize& size : kDmSizeTable) {
    // Each cell receives codeword number x 10 + bit number, both 1-based, or 1 for a fixed dark
    // module and 0 for an unused one. The matrix is reused without clearing, so the checks also
    // show that each size overwrites every cell it scans.
    PlaceCodewords(*matrix, size.MappingRows, size.MappingColumns);
    const int32_t total = size.DataCodewords + size.ErrorCodewords;
    std::vector<int> seen(static_cast<size_t>(total) * 8, 0);
    int fixed = 0;
    int unused = 0;
    for (int32_t i = 0; i < size.MappingRows * size.MappingColumns; ++i) {
      const uint16_t v = matrix->Cells[i];
      if (v <= 1) {
        (v == 1 ? fixed : unused) += 1;
        continue;
      }
      ASSERT_GE(v, 10) << size.SymbolRows << "x" << size.SymbolColumns << " cell " << i;
      ASSERT_LE(v / 10, total);
      ASSERT_GE(v % 10, 1);
      ASSERT_LE(v % 10, 8);
      // A value of 253 is bit 3 of codeword 25 and counts in slot (25 - 1) x 8 + 3 - 1 = 194.
      ++seen[static_cast<size_t>(v / 10 - 1) * 8 + v % 10 - 1];
    }
    for (int s : seen) ASSERT_EQ(s, 1) << size.SymbolRows << "x" << size.SymbolColumns;
    // Only sizes whose matrix leaves four modules over carry the fixed corner pattern: two dark, two light.
    const int leftOver = (size.MappingRows * size.MappingColumns) % 8 == 4 ? 2 : 0;
    EXPECT_EQ(fixed, leftOver);
    EXPECT_EQ(unused, leftOver);
    if (leftOver != 0) {
      // The fixed dark pair lies in the bottom-right corner of the mapping area.
      EXPECT_EQ(matrix->At(size.MappingRows - 1, size.MappingColumns - 1), 1);
      EXPECT_EQ(matrix->At(size.MappingRows - 2, size.MappingColumns - 2), 1);
    }
  }
}

TEST_F(DmSymbolTest, PaintPathForcesAsciiAfterAnEscape) {
  DmEncodeOptions options;
  options.HandleTilde = true;
  options.PaintPath = true;
  for (int16_t mode : std::initializer_list<int16_t>{0, 2, 3, 4}) {
    options.Mode = mode;
    // FNC1 becomes 232, and the letters follow in ASCII as their value plus 1 ('A', 65, is 66),
    // whichever mode was asked for.
    const std::vector<int> painted = CodewordsOf("~1ABCD", options);
    EXPECT_EQ(std::vector<int>(painted.begin(), painted.begin() + 5), (std::vector<int>{232, 66, 67, 68, 69})) << mode;
  }
  options.Mode = 0;
  options.PaintPath = false;
  const std::vector<int> queried = CodewordsOf("~1ABCD", options);
  // Off the paint path the escape still resolves to byte 232, which is sent as upper shift 235
  // followed by 232 - 128 + 1 = 105.
  EXPECT_EQ(std::vector<int>(queried.begin(), queried.begin() + 2), (std::vector<int>{235, 105}));
  // Without the tilde step the escape is plain text.
  options.HandleTilde = false;
  options.PaintPath = true;
  options.Mode = 1;
  const std::vector<int> literal = CodewordsOf("~1ABCD", options);
  // Unresolved, '~' (126) and '1' (49) become the ASCII codewords 127 and 50.
  EXPECT_EQ(std::vector<int>(literal.begin(), literal.begin() + 2), (std::vector<int>{127, 50}));
}

TEST_F(DmSymbolTest, PaintPathDrawsBase256AtLeast18x18) {
  DmEncodeOptions options;
  options.Mode = 4;
  EXPECT_EQ(SizeOf("12", options), 1);
  // Latch 231 comes first; the length and then each byte gets (149 x position mod 255) + 1 added,
  // mod 256. Length 2 at position 2 becomes 2 + 44 = 46, '1' (49) at position 3 becomes 49 + 193 =
  // 242, and '2' (50) at position 4 becomes 50 + 87 = 137.
  EXPECT_EQ(std::vector<int>(last_.Codewords.begin(), last_.Codewords.begin() + 4),
            (std::vector<int>{231, 46, 242, 137}));
  options.PaintPath = true;
  EXPECT_EQ(SizeOf("12", options), 4);
}

TEST_F(DmSymbolTest, StructuredAppendHeaderOpensTheStream) {
  DmEncodeOptions options;
  options.StructuredAppend = {true, 1, 2};
  // The four header words plus 142 make five codewords, so index 1 is chosen rather than 0.
  EXPECT_EQ(SizeOf("12", options), 1);
  EXPECT_EQ(std::vector<int>(last_.Codewords.begin(), last_.Codewords.begin() + 5),
            (std::vector<int>{233, 15, 1, 1, 142}));
  // Base256 randomisation counts the header's positions.
  options.Mode = 4;
  const std::vector<int> base256 = CodewordsOf("12", options);
  // The length sits at position 6: 149 x 6 mod 255 is 129, plus 1 is 130, and 2 + 130 = 132.
  EXPECT_EQ(std::vector<int>(base256.begin(), base256.begin() + 6), (std::vector<int>{233, 15, 1, 1, 231, 132}));
  // GetPatternData leaves the header out.
  options.Mode = 0;
  options.WithStructuredAppend = false;
  EXPECT_EQ(CodewordsOf("12", options), CodewordsOf("12"));
  // A macro escape at the start follows the header.
  options.WithStructuredAppend = true;
  options.HandleTilde = true;
  options.PaintPath = true;
  const std::vector<int> macro = CodewordsOf("~5ABCD", options);
  // 236 comes first, then 'A' as 66, all after the four header words.
  EXPECT_EQ(std::vector<int>(macro.begin(), macro.begin() + 6), (std::vector<int>{233, 15, 1, 1, 236, 66}));
}

TEST_F(DmSymbolTest, ModeOutOfRangeEncodesAsAuto) {
  DmEncodeOptions options;
  options.Mode = 9;
  options.PaintPath = true;
  // Mode 9 is treated as automatic, and in that mode the paint path leaves "12" unchanged.
  EXPECT_EQ(CodewordsOf("12", options), CodewordsOf("12"));
}

TEST_F(DmSymbolTest, EmptyBase256MessageIsOnlyPadding) {
  DmEncodeOptions options;
  options.Mode = 4;
  const std::vector<int> painted = CodewordsOf("", options);
  // No latch is written for an empty message, so the stream matches the empty automatic one.
  EXPECT_EQ(std::vector<int>(painted.begin(), painted.begin() + 3), (std::vector<int>{129, 175, 70}));
}

TEST_F(DmSymbolTest, NoStateCarriesOverBetweenCalls) {
  auto fresh = std::make_unique<DmEncoder>();
  const auto expected = fresh->Encode(std::string_view("HELLO world 123"), {});
  ASSERT_TRUE(expected);
  const std::vector<uint8_t> cells(expected.Symbol.Cells,
                                   expected.Symbol.Cells + expected.Symbol.Rows * expected.Symbol.Columns);

  DmEncodeOptions big;
  big.SizeIndex = kDmLargestSquare;
  big.StructuredAppend = {true, 3, 4};
  // The largest size, a header and a failed encode all run on the shared encoder; the final encode
  // must still match the fresh encoder module for module.
  ASSERT_TRUE(encoder_->Encode(std::string_view("~1 a much larger symbol first"), big));
  ASSERT_FALSE(encoder_->Encode(std::string(1999, '\xC1'), {}));
  const auto again = encoder_->Encode(std::string_view("HELLO world 123"), {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again.Chosen.SizeIndex, expected.Chosen.SizeIndex);
  EXPECT_EQ(std::vector<uint8_t>(again.Symbol.Cells, again.Symbol.Cells + again.Symbol.Rows * again.Symbol.Columns),
            cells);
}

}  // namespace
}  // namespace tarn::tessera
