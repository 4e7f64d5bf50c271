#pragma once
// A symbol as Rows x Columns dark or light modules, row 0 at the top as drawn at Orientation 0.
#include <array>
#include <cassert>
#include <cstdint>

namespace tarn {

// A read-only view of module cells owned by an encoder's working storage. Valid until the
// encoder runs again. Cells are row-major: cell (r, c) at r * Columns + c, 1 = dark, 0 = light.
struct ModulePattern {
  int32_t Rows = 0;
  int32_t Columns = 0;
  const uint8_t* Cells = nullptr;

  bool IsDark(int32_t row, int32_t column) const { return Cells[row * Columns + column] != 0; }
};

// Fixed storage for patterns up to MaxCells modules, kept inside an encoder instance so that
// encoding allocates nothing.
template <int32_t MaxCells>
struct ModuleGrid {
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::array<uint8_t, MaxCells> Cells{};

  // Sets the size; rows * columns must not exceed MaxCells.
  void Resize(int32_t rows, int32_t columns) {
    assert(rows >= 0 && columns >= 0 && rows * columns <= MaxCells);
    Rows = rows;
    Columns = columns;
  }
  uint8_t& At(int32_t row, int32_t column) { return Cells[row * Columns + column]; }
  uint8_t At(int32_t row, int32_t column) const { return Cells[row * Columns + column]; }
  ModulePattern View() const { return ModulePattern{Rows, Columns, Cells.data()}; }
};

}  // namespace tarn
