#pragma once
// Module placement: codeword bits into the mapping matrix (the ECC 200 placement sweep), then the
// mapping matrix and the region frames into the symbol.
#include <array>
#include <cstdint>
#include <span>

#include "core/module_pattern.h"
#include "tessera/dm_size_table.h"

namespace tarn::tessera {

// The symbol without its region frames. After placement a cell holds 10 x k + b for bit b (1 = most
// significant, to 8) of codeword k (from 1), 1 for a module of the fixed corner pattern, 0 unused.
struct DmMappingMatrix {
  int32_t Rows = 0;
  int32_t Columns = 0;
  // Not cleared on construction: PlaceCodewords clears the cells of the size it places, so an
  // encoder's 35 KB matrix is only touched as far as its symbols reach.
  std::array<uint16_t, kDmMaxMappingSide * kDmMaxMappingSide> Cells;

  uint16_t& At(int32_t row, int32_t column) { return Cells[row * Columns + column]; }
  uint16_t At(int32_t row, int32_t column) const { return Cells[row * Columns + column]; }
};

using DmSymbolGrid = ModuleGrid<kDmMaxSymbolSide * kDmMaxSymbolSide>;

// Clears a rows x columns matrix (the mapping matrix of one of the 30 sizes) and places every
// codeword it holds, codeword 1 first, then the fixed corner pattern where four modules stay unused.
void PlaceCodewords(DmMappingMatrix& matrix, int32_t rows, int32_t columns);

// Where a symbol's modules come from, for one size: the region frames (solid left and bottom,
// alternating top and right) and the fixed corner pattern as a finished grid with every codeword
// bit light, and the grid cell of each codeword bit. Worked out when the size changes, so that
// assembling a symbol is one copy and one store per bit.
struct DmSymbolLayout {
  DmSymbolGrid Fixed;
  // Cell (row * columns + column) of bit b (0 = most significant) of codeword k (from 0).
  std::array<std::array<uint16_t, 8>, kDmMaxCodewords> BitCells;
  int32_t Codewords = 0;
};

// The layout of `size` from its placed mapping matrix (PlaceCodewords).
void LayOutSymbol(const DmSize& size, const DmMappingMatrix& matrix, DmSymbolLayout& layout);

// The symbol of the final codeword stream (at least layout.Codewords codewords) by its layout.
void AssembleSymbol(const DmSymbolLayout& layout, std::span<const uint16_t> codewords, DmSymbolGrid& grid);

}  // namespace tarn::tessera
