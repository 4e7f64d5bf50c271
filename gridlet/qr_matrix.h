#pragma once
// Last stage of the QR Code encoder: the module matrix, the eight masks and the choice of one of
// them by its penalty score (gridlet/qr_penalty.h).
#include <array>
#include <cstdint>
#include <span>

#include "gridlet/qr_penalty.h"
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
