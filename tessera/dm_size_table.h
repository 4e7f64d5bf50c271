#pragma once
// The 30 Data Matrix ECC 200 symbol sizes in the order the control offers them: the 24 square sizes
// ascending, then the 6 rectangular sizes. A row's index is its DmSizeIndex; the PreferredFormat
// property holds DmSizeIndex + 1, with 0 meaning automatic.
#include <array>
#include <cstdint>
#include <string_view>

namespace tarn::tessera {

struct DmSize {
  int32_t SymbolRows;
  int32_t SymbolColumns;
  int32_t RegionRows;        // data rows of one data region (frame excluded)
  int32_t RegionColumns;     // data columns of one data region (frame excluded)
  int32_t Regions;           // 1, 2 (side by side), 4, 16 or 36 (square grid)
  int32_t MappingRows;       // RegionRows x regions down
  int32_t MappingColumns;    // RegionColumns x regions across
  int32_t DataCodewords;
  int32_t ErrorCodewords;
  int32_t DataPerBlock;      // 144 x 144: 156; its last two blocks hold 155 (see BlockDataCodewords)
  int32_t ErrorPerBlock;
  int32_t Blocks;

  constexpr int32_t RegionsAcross() const { return Regions == 2 ? 2 : SquareRoot(Regions); }
  constexpr int32_t RegionsDown() const { return Regions == 2 ? 1 : SquareRoot(Regions); }

 private:
  static constexpr int32_t SquareRoot(int32_t n) {
    int32_t r = 1;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
  }
};

inline constexpr int32_t kDmSizeCount = 30;
inline constexpr int32_t kDmAutomaticSize = -1;
inline constexpr int32_t kDmLargestSquare = 23;  // 144 x 144

// Values per ISO/IEC 16022 Table 7. The 120 x 120 symbol carries 408 error correction codewords
// (6 blocks of 68): its 108 x 108 mapping matrix holds exactly 1458 = 1050 + 408 codewords.
inline constexpr std::array<DmSize, kDmSizeCount> kDmSizeTable{{
    {10, 10, 8, 8, 1, 8, 8, 3, 5, 3, 5, 1},
    {12, 12, 10, 10, 1, 10, 10, 5, 7, 5, 7, 1},
    {14, 14, 12, 12, 1, 12, 12, 8, 10, 8, 10, 1},
    {16, 16, 14, 14, 1, 14, 14, 12, 12, 12, 12, 1},
    {18, 18, 16, 16, 1, 16, 16, 18, 14, 18, 14, 1},
    {20, 20, 18, 18, 1, 18, 18, 22, 18, 22, 18, 1},
    {22, 22, 20, 20, 1, 20, 20, 30, 20, 30, 20, 1},
    {24, 24, 22, 22, 1, 22, 22, 36, 24, 36, 24, 1},
    {26, 26, 24, 24, 1, 24, 24, 44, 28, 44, 28, 1},
    {32, 32, 14, 14, 4, 28, 28, 62, 36, 62, 36, 1},
    {36, 36, 16, 16, 4, 32, 32, 86, 42, 86, 42, 1},
    {40, 40, 18, 18, 4, 36, 36, 114, 48, 114, 48, 1},
    {44, 44, 20, 20, 4, 40, 40, 144, 56, 144, 56, 1},
    {48, 48, 22, 22, 4, 44, 44, 174, 68, 174, 68, 1},
    {52, 52, 24, 24, 4, 48, 48, 204, 84, 102, 42, 2},
    {64, 64, 14, 14, 16, 56, 56, 280, 112, 140, 56, 2},
    {72, 72, 16, 16, 16, 64, 64, 368, 144, 92, 36, 4},
    {80, 80, 18, 18, 16, 72, 72, 456, 192, 114, 48, 4},
    {88, 88, 20, 20, 16, 80, 80, 576, 224, 144, 56, 4},
    {96, 96, 22, 22, 16, 88, 88, 696, 272, 174, 68, 4},
    {104, 104, 24, 24, 16, 96, 96, 816, 336, 136, 56, 6},
    {120, 120, 18, 18, 36, 108, 108, 1050, 408, 175, 68, 6},
    {132, 132, 20, 20, 36, 120, 120, 1304, 496, 163, 62, 8},
    {144, 144, 22, 22, 36, 132, 132, 1558, 620, 156, 62, 10},
    {8, 18, 6, 16, 1, 6, 16, 5, 7, 5, 7, 1},
    {8, 32, 6, 14, 2, 6, 28, 10, 11, 10, 11, 1},
    {12, 26, 10, 24, 1, 10, 24, 16, 14, 16, 14, 1},
    {12, 36, 10, 16, 2, 10, 32, 22, 18, 22, 18, 1},
    {16, 36, 14, 16, 2, 14, 32, 32, 24, 32, 24, 1},
    {16, 48, 14, 22, 2, 14, 44, 49, 28, 49, 28, 1},
}};

// Property-browser labels, index = PreferredFormat (0 = "Auto").
inline constexpr std::array<std::string_view, kDmSizeCount + 1> kDmSizeLabels{
    "Auto",    "10*10",   "12*12",   "14*14",   "16*16", "18*18", "20*20", "22*22",
    "24*24",   "26*26",   "32*32",   "36*36",   "40*40", "44*44", "48*48", "52*52",
    "64*64",   "72*72",   "80*80",   "88*88",   "96*96", "104*104", "120*120", "132*132",
    "144*144", "8*18",    "8*32",    "12*26",   "12*36", "16*36", "16*48"};

inline constexpr int32_t kDmMaxDataCodewords = kDmSizeTable[kDmLargestSquare].DataCodewords;  // 1558
inline constexpr int32_t kDmMaxCodewords =
    kDmMaxDataCodewords + kDmSizeTable[kDmLargestSquare].ErrorCodewords;  // 2178
inline constexpr int32_t kDmMaxBlocks = 10;
inline constexpr int32_t kDmMaxBlockCodewords = 175 + 68;
inline constexpr int32_t kDmMaxSymbolSide = 144;
inline constexpr int32_t kDmMaxMappingSide = 132;

// Data codewords held by block b (0-based) of a size: codeword i of the padded stream goes to
// block i mod Blocks, so with D not a multiple of Blocks (only 144 x 144) the last blocks hold one less.
constexpr int32_t BlockDataCodewords(const DmSize& size, int32_t block) {
  return (size.DataCodewords - block + size.Blocks - 1) / size.Blocks;
}

// Every row is self-consistent: regions tile the mapping matrix, the frames make up the symbol,
// the mapping matrix holds exactly the data and error codewords, and the blocks add up.
constexpr bool SizeRowIsConsistent(const DmSize& s) {
  bool ok = s.MappingRows == s.RegionRows * s.RegionsDown() &&
            s.MappingColumns == s.RegionColumns * s.RegionsAcross() &&
            s.SymbolRows == s.RegionsDown() * (s.RegionRows + 2) &&
            s.SymbolColumns == s.RegionsAcross() * (s.RegionColumns + 2) &&
            (s.MappingRows * s.MappingColumns) / 8 == s.DataCodewords + s.ErrorCodewords &&
            s.ErrorCodewords == s.ErrorPerBlock * s.Blocks && s.Blocks <= kDmMaxBlocks &&
            s.DataPerBlock + s.ErrorPerBlock <= kDmMaxBlockCodewords &&
            s.SymbolRows <= kDmMaxSymbolSide && s.SymbolColumns <= kDmMaxSymbolSide;
  int32_t data = 0;
  for (int32_t b = 0; b < s.Blocks; ++b) data += BlockDataCodewords(s, b);
  return ok && data == s.DataCodewords && BlockDataCodewords(s, 0) == s.DataPerBlock;
}

constexpr bool SizeTableIsConsistent() {
  for (const DmSize& s : kDmSizeTable)
    if (!SizeRowIsConsistent(s)) return false;
  return true;
}
static_assert(SizeTableIsConsistent());

}  // namespace tarn::tessera
