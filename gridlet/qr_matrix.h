#pragma once
// Last stage of the QR Code encoder: the module matrix, the eight masks and the penalty score that
// picks one of them.
#include <array>
#include <cstdint>
#include <span>

#include "gridlet/qr_tables.h"

namespace tarn::gridlet {

// The module matrix M in the orientation of the standard (finder patterns at the top-left,
// top-right and bottom-left corners), row-major with stride Size: cell (row, column) at
// row * Size + column, 1 = dark, 0 = light. Size is 21 to 177.
//
// The large arrays of these structures are not cleared on construction (value-initialise one,
// `QrMatrix m{}`, for zeros): every stage writes the part of a version that it or a later stage
// reads, so an encoder only touches the memory its symbols reach.
struct QrMatrix {
  int32_t Size = 0;
  std::array<uint8_t, kMaxCells> Dark;

  uint8_t& At(int32_t row, int32_t column) { return Dark[row * Size + column]; }
  uint8_t At(int32_t row, int32_t column) const { return Dark[row * Size + column]; }
};

// A matrix packed into rows of bits for fast scoring: bit (column % 64) of word (column / 64) of
// a row is the module at that column, 1 = dark; bits past Size are 0.
inline constexpr int32_t kRowWords = (kMaxSize + 63) / 64;
using QrBitRow = std::array<uint64_t, kRowWords>;
struct QrBitMatrix {
  int32_t Size = 0;
  std::array<QrBitRow, kMaxSize> Rows;
};

// The function map F of a version: which modules carry codeword or remainder bits (and are
// masked) and which belong to a function pattern, format or version information.
struct QrFunctionMap {
  int32_t Size = 0;
  std::array<uint8_t, kMaxCells> CarriesData;  // 1 = codeword or remainder module, 0 = function
  // The function modules by column: bit r of row c is set when module (r, c) is a function
  // module. The block penalty visits its candidate corners column by column in this form.
  QrBitMatrix FunctionColumns;
};

// What a version's symbol holds apart from its codewords and format information: the function
// patterns with the version information (format areas light), the map of function modules, and
// the module of every data bit along the zigzag. Worked out when the version changes, so that
// building a matrix is one copy and one store per codeword bit.
struct QrVersionLayout {
  int32_t Version = 0;  // 0 before the first version is laid out
  QrMatrix Functions;
  QrFunctionMap Map;
  // Module (row * Size + column) of data bit k, most significant bit of codeword 0 first; the
  // modules past the codewords' bits are remainder bits.
  std::array<uint16_t, kMaxCells> BitCells;
  int32_t BitCount = 0;
};

// Lays out a version (1-40).
void LayOutVersion(int32_t version, QrVersionLayout& layout);

// Builds M for a version (1-40), level (0-3) and mask number (0-7): function patterns, format
// information for that level and mask, version information from version 7, and the codeword
// bits along the zigzag, not yet masked; F is layout.Map. codewords is the interleaved sequence
// of all codewords of the version; remainder modules stay light. The layout is laid out again
// only when the version differs from the last one.
void BuildMatrix(std::span<const uint8_t> codewords, int32_t version, int32_t level, int32_t mask,
                 QrMatrix& matrix, QrVersionLayout& layout);

// Writes both copies of the 15-bit format information of a level and mask number, and the dark
// module at row Size - 8, column 8.
void WriteFormatInformation(int32_t level, int32_t mask, QrMatrix& matrix);

// Inverts every module that carries data where the condition of the mask number (0-7) holds.
void ApplyMask(QrMatrix& matrix, const QrFunctionMap& map, int32_t mask);

// The four penalty terms of a masked matrix; ScoreMask is their sum.
struct QrPenalties {
  uint64_t Runs = 0;        // N1: 3 + (L - 5) for each run of L >= 5 modules in a row or column
  uint64_t Blocks = 0;      // N2: one-colour rectangles whose top-left module is a function module
  uint64_t FinderLike = 0;  // N3: 40 per 1:1:3:1:1 dark-light sequence in a row or column
  uint64_t Balance = 0;     // N4: 10 per whole 5 % step of the dark share away from 50 %
  uint64_t Total() const { return Runs + Blocks + FinderLike + Balance; }
};

// Working storage of the scoring, reused between scorings so that scoring allocates nothing.
// Large: keep it on the heap or inside a long-lived object.
struct QrScoreScratch {
  // Block penalty: for each bottom-right corner already reached by a rectangle in this scoring,
  // the smallest top row among those rectangles (kNoRow when none); reset after every scoring.
  // Only the first ReadyCorners entries are set: a larger version sets the rest first.
  static constexpr int16_t kNoRow = INT16_MAX;
  std::array<int16_t, kMaxCells> TopRowOfCorner;
  int32_t ReadyCorners = 0;
  std::array<uint16_t, kMaxCells> TouchedCorners;
  std::array<uint8_t, kMaxSize> RightEdges;
  // The matrix being scored, packed, and packed transposed (its rows are the matrix's columns).
  QrBitMatrix Packed;
  QrBitMatrix PackedTransposed;
};

QrPenalties ScorePenalties(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch);
uint64_t ScoreMask(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch);

// Everything ChooseMask works in: the unmasked matrix and its map, their packed forms (also
// transposed, for scoring the rows), the scoring scratch and the result. Large: keep it on the
// heap or inside a long-lived object.
struct QrMaskWorkspace {
  QrMatrix Base;
  QrVersionLayout Layout;
  QrBitMatrix PackedBase, PackedBaseTransposed;
  QrBitMatrix PackedCarriesData, PackedCarriesDataTransposed;
  QrScoreScratch Scratch;
  QrMatrix Result;
};

struct QrMaskChoice {
  const QrMatrix* Matrix = nullptr;  // the final masked matrix, inside the workspace
  int32_t Mask = 0;                  // mask number 0-7
  std::array<uint64_t, 8> Scores{};  // score of every mask number; all 0 when the mask was set
};

// maskOption 1-8 uses mask number maskOption - 1; below 1 scores the eight masks and takes the
// lowest score, the lower mask number on a tie. Values above 8 are the caller's to refuse.
QrMaskChoice ChooseMask(std::span<const uint8_t> codewords, int32_t version, int32_t level,
                        int32_t maskOption, QrMaskWorkspace& workspace);

}  // namespace tarn::gridlet
