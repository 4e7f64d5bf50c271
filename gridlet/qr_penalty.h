#pragma once
// The penalty score of a masked QR Code matrix, worked on the matrix packed into rows of bits: a
// row's 64 modules at a time, its columns through the transposed packing.
#include <algorithm>
#include <array>
#include <cstdint>

#include "gridlet/qr_tables.h"

namespace tarn::gridlet {

struct QrMatrix;
struct QrFunctionMap;

// A matrix packed into rows of bits for fast scoring: bit (column % 64) of word (column / 64) of
// a row is the module at that column, 1 = dark; bits past Size are 0.
inline constexpr int32_t kRowWords = (kMaxSize + 63) / 64;
using QrBitRow = std::array<uint64_t, kRowWords>;
struct QrBitMatrix {
  int32_t Size = 0;
  std::array<QrBitRow, kMaxSize> Rows;
};

// The bits of word w of a packed row that lie inside an n-module row.
constexpr uint64_t ValidBits(int32_t n, int32_t w) {
  const int32_t bits = std::clamp(n - w * 64, 0, 64);
  return bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// Packs a row-major n x n byte matrix (0 or 1 per cell) into rows of bits.
void PackCells(const uint8_t* cells, int32_t n, QrBitMatrix& out);
// out = the transpose of a packed matrix (its rows are the columns of `in`).
void TransposeBits(const QrBitMatrix& in, QrBitMatrix& out);
void SetBit(QrBitMatrix& m, int32_t row, int32_t column, uint8_t dark);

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

// The penalties of a matrix given as bits together with its transpose; functionColumns holds
// the function modules by column (QrFunctionMap::FunctionColumns).
QrPenalties ScorePacked(const QrBitMatrix& m, const QrBitMatrix& transposed, const QrBitMatrix& functionColumns,
                        QrScoreScratch& scratch);
QrPenalties ScorePenalties(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch);
uint64_t ScoreMask(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch);

}  // namespace tarn::gridlet
