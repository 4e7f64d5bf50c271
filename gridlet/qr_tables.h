#pragma once
// Constant data of QR Code model 2: symbol versions, error correction block layouts, alignment
// pattern positions, version and format information words, and the GF(256) arithmetic tables.
#include <array>
#include <cassert>
#include <cstdint>

namespace tarn::gridlet {

inline constexpr int32_t kMinVersion = 1;
inline constexpr int32_t kMaxVersion = 40;
inline constexpr int32_t kLevelCount = 4;  // 0 = L, 1 = M, 2 = Q, 3 = H
inline constexpr int32_t kMaxSize = 17 + 4 * kMaxVersion;  // 177 modules a side
inline constexpr int32_t kMaxCells = kMaxSize * kMaxSize;
inline constexpr int32_t kMaxTotalCodewords = 3706;       // version 40
inline constexpr int32_t kMaxDataCodewords = 2956;        // version 40, level L
inline constexpr int32_t kMaxBlockCodewords = 153;        // largest block (versions 27, 37, 38 at L)
inline constexpr int32_t kMaxEcPerBlock = 30;
inline constexpr int32_t kMaxAlignmentCoordinates = 7;

// How the codewords of one version and level split into Reed-Solomon blocks. Group 2 blocks hold
// one data codeword more than group 1 blocks and the same number of error correction codewords.
struct QrBlockLayout {
  int16_t EcCodewords;          // error correction codewords of the whole symbol
  int16_t Group1Blocks;
  int16_t Group1BlockCodewords;  // data and error correction codewords of one group 1 block
  int16_t Group1DataCodewords;
  int16_t Group2Blocks;

  constexpr int32_t Blocks() const { return Group1Blocks + Group2Blocks; }
  constexpr int32_t EcPerBlock() const { return Group1BlockCodewords - Group1DataCodewords; }
};

// One row of the version table.
struct QrVersionInfo {
  int16_t Version;
  int16_t TotalCodewords;
  QrBlockLayout Levels[kLevelCount];  // indexed by level 0 = L .. 3 = H
  int16_t AlignmentCoordinateCount;  // k; the symbol has k * k - 3 patterns (0 for version 1)
  uint8_t AlignmentCoordinates[kMaxAlignmentCoordinates];  // centre rows and columns, ascending
  uint32_t VersionWord;  // 18-bit version information word, 0 below version 7

  constexpr int32_t Size() const { return 17 + 4 * Version; }
  constexpr int32_t DataCodewords(int32_t level) const {
    return TotalCodewords - Levels[level].EcCodewords;
  }
  constexpr int32_t DataBits(int32_t level) const { return 8 * DataCodewords(level); }
  constexpr int32_t AlignmentPatternCount() const {
    return AlignmentCoordinateCount == 0 ? 0 : AlignmentCoordinateCount * AlignmentCoordinateCount - 3;
  }
};

// Versions 1 to 40; use VersionInfo(v) rather than indexing.
inline constexpr std::array<QrVersionInfo, kMaxVersion> kQrVersionTable{{
  {1, 26, {{7, 1, 26, 19, 0}, {10, 1, 26, 16, 0}, {13, 1, 26, 13, 0}, {17, 1, 26, 9, 0}}, 0, {}, 0x00000},
  {2, 44, {{10, 1, 44, 34, 0}, {16, 1, 44, 28, 0}, {22, 1, 44, 22, 0}, {28, 1, 44, 16, 0}}, 2, {6, 18}, 0x00000},
  {3, 70, {{15, 1, 70, 55, 0}, {26, 1, 70, 44, 0}, {36, 2, 35, 17, 0}, {44, 2, 35, 13, 0}}, 2, {6, 22}, 0x00000},
  {4, 100, {{20, 1, 100, 80, 0}, {36, 2, 50, 32, 0}, {52, 2, 50, 24, 0}, {64, 4, 25, 9, 0}}, 2, {6, 26}, 0x00000},
  {5, 134, {{26, 1, 134, 108, 0}, {48, 2, 67, 43, 0}, {72, 2, 33, 15, 2}, {88, 2, 33, 11, 2}}, 2, {6, 30}, 0x00000},
  {6, 172, {{36, 2, 86, 68, 0}, {64, 4, 43, 27, 0}, {96, 4, 43, 19, 0}, {112, 4, 43, 15, 0}}, 2, {6, 34}, 0x00000},
  {7, 196, {{40, 2, 98, 78, 0}, {72, 4, 49, 31, 0}, {108, 2, 32, 14, 4}, {130, 4, 39, 13, 1}}, 3, {6, 22, 38}, 0x07C94},
  {8, 242, {{48, 2, 121, 97, 0}, {88, 2, 60, 38, 2}, {132, 4, 40, 18, 2}, {156, 4, 40, 14, 2}}, 3, {6, 24, 42}, 0x085BC},
  {9, 292, {{60, 2, 146, 116, 0}, {110, 3, 58, 36, 2}, {160, 4, 36, 16, 4}, {192, 4, 36, 12, 4}}, 3, {6, 26, 46}, 0x09A99},
  {10, 346, {{72, 2, 86, 68, 2}, {130, 4, 69, 43, 1}, {192, 6, 43, 19, 2}, {224, 6, 43, 15, 2}}, 3, {6, 28, 50}, 0x0A4D3},
  {11, 404, {{80, 4, 101, 81, 0}, {150, 1, 80, 50, 4}, {224, 4, 50, 22, 4}, {264, 3, 36, 12, 8}}, 3, {6, 30, 54}, 0x0BBF6},
  {12, 466, {{96, 2, 116, 92, 2}, {176, 6, 58, 36, 2}, {260, 4, 46, 20, 6}, {308, 7, 42, 14, 4}}, 3, {6, 32, 58}, 0x0C762},
  {13, 532, {{104, 4, 133, 107, 0}, {198, 8, 59, 37, 1}, {288, 8, 44, 20, 4}, {352, 12, 33, 11, 4}}, 3, {6, 34, 62}, 0x0D847},
  {14, 581, {{120, 3, 145, 115, 1}, {216, 4, 64, 40, 5}, {320, 11, 36, 16, 5}, {384, 11, 36, 12, 5}}, 4, {6, 26, 46, 66}, 0x0E60D},
  {15, 655, {{132, 5, 109, 87, 1}, {240, 5, 65, 41, 5}, {360, 5, 54, 24, 7}, {432, 11, 36, 12, 7}}, 4, {6, 26, 48, 70}, 0x0F928},
  {16, 733, {{144, 5, 122, 98, 1}, {280, 7, 73, 45, 3}, {408, 15, 43, 19, 2}, {480, 3, 45, 15, 13}}, 4, {6, 26, 50, 74}, 0x10B78},
  {17, 815, {{168, 1, 135, 107, 5}, {308, 10, 74, 46, 1}, {448, 1, 50, 22, 15}, {532, 2, 42, 14, 17}}, 4, {6, 30, 54, 78}, 0x1145D},
  {18, 901, {{180, 5, 150, 120, 1}, {338, 9, 69, 43, 4}, {504, 17, 50, 22, 1}, {588, 2, 42, 14, 19}}, 4, {6, 30, 56, 82}, 0x12A17},
  {19, 991, {{196, 3, 141, 113, 4}, {364, 3, 70, 44, 11}, {546, 17, 47, 21, 4}, {650, 9, 39, 13, 16}}, 4, {6, 30, 58, 86}, 0x13532},
  {20, 1085, {{224, 3, 135, 107, 5}, {416, 3, 67, 41, 13}, {600, 15, 54, 24, 5}, {700, 15, 43, 15, 10}}, 4, {6, 34, 62, 90}, 0x149A6},
  {21, 1156, {{224, 4, 144, 116, 4}, {442, 17, 68, 42, 0}, {644, 17, 50, 22, 6}, {750, 19, 46, 16, 6}}, 5, {6, 28, 50, 72, 94}, 0x15683},
  {22, 1258, {{252, 2, 139, 111, 7}, {476, 17, 74, 46, 0}, {690, 7, 54, 24, 16}, {816, 34, 37, 13, 0}}, 5, {6, 26, 50, 74, 98}, 0x168C9},
  {23, 1364, {{270, 4, 151, 121, 5}, {504, 4, 75, 47, 14}, {750, 11, 54, 24, 14}, {900, 16, 45, 15, 14}}, 5, {6, 30, 54, 78, 102}, 0x177EC},
  {24, 1474, {{300, 6, 147, 117, 4}, {560, 6, 73, 45, 14}, {810, 11, 54, 24, 16}, {960, 30, 46, 16, 2}}, 5, {6, 28, 54, 80, 106}, 0x18EC4},
  {25, 1588, {{312, 8, 132, 106, 4}, {588, 8, 75, 47, 13}, {870, 7, 54, 24, 22}, {1050, 22, 45, 15, 13}}, 5, {6, 32, 58, 84, 110}, 0x191E1},
  {26, 1706, {{336, 10, 142, 114, 2}, {644, 19, 74, 46, 4}, {952, 28, 50, 22, 6}, {1110, 33, 46, 16, 4}}, 5, {6, 30, 58, 86, 114}, 0x1AFAB},
  {27, 1828, {{360, 8, 152, 122, 4}, {700, 22, 73, 45, 3}, {1020, 8, 53, 23, 26}, {1200, 12, 45, 15, 28}}, 5, {6, 34, 62, 90, 118}, 0x1B08E},
  {28, 1921, {{390, 3, 147, 117, 10}, {728, 3, 73, 45, 23}, {1050, 4, 54, 24, 31}, {1260, 11, 45, 15, 31}}, 6, {6, 26, 50, 74, 98, 122}, 0x1CC1A},
  {29, 2051, {{420, 7, 146, 116, 7}, {784, 21, 73, 45, 7}, {1140, 1, 53, 23, 37}, {1350, 19, 45, 15, 26}}, 6, {6, 30, 54, 78, 102, 126}, 0x1D33F},
  {30, 2185, {{450, 5, 145, 115, 10}, {812, 19, 75, 47, 10}, {1200, 15, 54, 24, 25}, {1440, 23, 45, 15, 25}}, 6, {6, 26, 52, 78, 104, 130}, 0x1ED75},
  {31, 2323, {{480, 13, 145, 115, 3}, {868, 2, 74, 46, 29}, {1290, 42, 54, 24, 1}, {1530, 23, 45, 15, 28}}, 6, {6, 30, 56, 82, 108, 134}, 0x1F250},
  {32, 2465, {{510, 17, 145, 115, 0}, {924, 10, 74, 46, 23}, {1350, 10, 54, 24, 35}, {1620, 19, 45, 15, 35}}, 6, {6, 34, 60, 86, 112, 138}, 0x209D5},
  {33, 2611, {{540, 17, 145, 115, 1}, {980, 14, 74, 46, 21}, {1440, 29, 54, 24, 19}, {1710, 11, 45, 15, 46}}, 6, {6, 30, 58, 86, 114, 142}, 0x216F0},
  {34, 2761, {{570, 13, 145, 115, 6}, {1036, 14, 74, 46, 23}, {1530, 44, 54, 24, 7}, {1800, 59, 46, 16, 1}}, 6, {6, 34, 62, 90, 118, 146}, 0x228BA},
  {35, 2876, {{570, 12, 151, 121, 7}, {1064, 12, 75, 47, 26}, {1590, 39, 54, 24, 14}, {1890, 22, 45, 15, 41}}, 7, {6, 30, 54, 78, 102, 126, 150}, 0x2379F},
  {36, 3034, {{600, 6, 151, 121, 14}, {1120, 6, 75, 47, 34}, {1680, 46, 54, 24, 10}, {1980, 2, 45, 15, 64}}, 7, {6, 24, 50, 76, 102, 128, 154}, 0x24B0B},
  {37, 3196, {{630, 17, 152, 122, 4}, {1204, 29, 74, 46, 14}, {1770, 49, 54, 24, 10}, {2100, 24, 45, 15, 46}}, 7, {6, 28, 54, 80, 106, 132, 158}, 0x2542E},
  {38, 3362, {{660, 4, 152, 122, 18}, {1260, 13, 74, 46, 32}, {1860, 48, 54, 24, 14}, {2220, 42, 45, 15, 32}}, 7, {6, 32, 58, 84, 110, 136, 162}, 0x26A64},
  {39, 3532, {{720, 20, 147, 117, 4}, {1316, 40, 75, 47, 7}, {1950, 43, 54, 24, 22}, {2310, 10, 45, 15, 67}}, 7, {6, 26, 54, 82, 110, 138, 166}, 0x27541},
  {40, 3706, {{750, 19, 148, 118, 6}, {1372, 18, 75, 47, 31}, {2040, 34, 54, 24, 34}, {2430, 20, 45, 15, 61}}, 7, {6, 30, 58, 86, 114, 142, 170}, 0x28C69},
}};

// The row of version v, 1 <= v <= 40.
constexpr const QrVersionInfo& VersionInfo(int32_t version) {
  assert(version >= 1 && version <= kMaxVersion);
  return kQrVersionTable[version - 1];
}

// Mode indicators as written at the head of the bit stream.
enum class QrMode : uint8_t { Numeric = 1, Alphanumeric = 2, Byte = 4 };

// Length in bits of the character count indicator for a version and mode.
constexpr int32_t CountIndicatorBits(int32_t version, QrMode mode) {
  const int32_t range = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
  switch (mode) {
    case QrMode::Numeric: return std::array<int32_t, 3>{10, 12, 14}[range];
    case QrMode::Alphanumeric: return std::array<int32_t, 3>{9, 11, 13}[range];
    case QrMode::Byte: break;
  }
  return std::array<int32_t, 3>{8, 16, 16}[range];
}

// Value of a byte in the 45-character alphanumeric set, or -1 when the byte is not in the set.
inline constexpr std::array<int8_t, 256> kAlphanumericValue = [] {
  std::array<int8_t, 256> table{};
  for (auto& value : table) value = -1;
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<int8_t>(i);
  for (int i = 0; i < 26; ++i) table['A' + i] = static_cast<int8_t>(10 + i);
  const char specials[] = " $%*+-./:";
  for (int i = 0; i < 9; ++i) table[static_cast<uint8_t>(specials[i])] = static_cast<int8_t>(36 + i);
  return table;
}();

// GF(256) with the primitive polynomial x^8 + x^4 + x^3 + x^2 + 1 (0x11D) and generator 2.
// Antilog entry i is 2^i for i = 0..254 and entry 255 is 1; the table is repeated once more so
// that the sum of two logs (at most 510) indexes it without reduction.
inline constexpr std::array<uint8_t, 512> kGfAntilog = [] {
  std::array<uint8_t, 512> table{};
  int value = 1;
  for (int i = 0; i < 255; ++i) {
    table[i] = static_cast<uint8_t>(value);
    value <<= 1;
    if (value & 0x100) value ^= 0x11D;
  }
  table[255] = 1;
  for (int i = 256; i < 512; ++i) table[i] = table[i - 255];
  return table;
}();

// Log table: entry x is the exponent of x; the entry for 1 is 255, the entry for 0 is never used.
inline constexpr std::array<uint16_t, 256> kGfLog = [] {
  std::array<uint16_t, 256> table{};
  for (int i = 0; i < 255; ++i) table[kGfAntilog[i]] = static_cast<uint16_t>(i);
  table[1] = 255;
  return table;
}();

// Product of two field elements.
constexpr uint8_t GfMultiply(uint8_t a, uint8_t b) {
  if (a == 0 || b == 0) return 0;
  int32_t sum = kGfLog[a] + kGfLog[b];
  if (sum > 254) sum -= 255;
  return kGfAntilog[sum];
}

// Generator polynomials g_e(x) = (x - 2^0)(x - 2^1)...(x - 2^(e-1)) for e = 1..68. Row e lists the
// coefficients from x^0 upwards and ends with the leading 1 (e + 1 entries); row 0 is unused.
inline constexpr int32_t kMaxGeneratorDegree = 68;
inline constexpr auto kQrGenerators = [] {
  std::array<std::array<uint8_t, kMaxGeneratorDegree + 1>, kMaxGeneratorDegree + 1> rows{};
  std::array<uint8_t, kMaxGeneratorDegree + 1> poly{};
  poly[0] = 1;  // the constant polynomial 1
  for (int e = 1; e <= kMaxGeneratorDegree; ++e) {
    // Multiply by (x + 2^(e-1)); subtraction is addition in GF(256).
    const uint8_t root = kGfAntilog[e - 1];
    for (int i = e; i >= 1; --i) poly[i] = static_cast<uint8_t>(poly[i - 1] ^ GfMultiply(poly[i], root));
    poly[0] = GfMultiply(poly[0], root);
    rows[e] = poly;
  }
  return rows;
}();

// Format information: BCH(15,5) words for every level and mask, already combined with the
// 101010000010010 mask pattern. Indexed [level][mask] with level 0 = L .. 3 = H.
inline constexpr uint32_t kFormatGenerator = 0x537;
inline constexpr uint32_t kFormatXor = 0x5412;
inline constexpr auto kQrFormatWords = [] {
  std::array<std::array<uint16_t, 8>, kLevelCount> words{};
  for (uint32_t level = 0; level < kLevelCount; ++level)
    for (uint32_t mask = 0; mask < 8; ++mask) {
      // Level bits: L = 01, M = 00, Q = 11, H = 10, i.e. the level index with its low bit flipped.
      const uint32_t data = ((level ^ 1u) << 3) | mask;
      uint32_t remainder = data << 10;
      for (int bit = 14; bit >= 10; --bit)
        if (remainder & (1u << bit)) remainder ^= kFormatGenerator << (bit - 10);
      words[level][mask] = static_cast<uint16_t>(((data << 10) | remainder) ^ kFormatXor);
    }
  return words;
}();

}  // namespace tarn::gridlet
