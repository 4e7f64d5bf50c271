#include "tessera/dm_placement.h"

#include <algorithm>

namespace tarn::tessera {
namespace {

struct Offset {
  int8_t Row;
  int8_t Column;
};

// The standard shape, bits 1 to 8, relative to its anchor module (its bit 8).
constexpr std::array<Offset, 8> kUtah{{{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}}};

// The four corner shapes, bits 1 to 8. Negative coordinates count from the bottom row / right column
// (-1 is the last), non-negative ones from the top row / left column.
constexpr std::array<std::array<Offset, 8>, 4> kCorners{{
    {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}},
}};

class Placer {
 public:
  explicit Placer(DmMappingMatrix& matrix) : m_(matrix), nrow_(matrix.Rows), ncol_(matrix.Columns) {}

  // One module of codeword k, wrapping coordinates that fall off the top or the left edge.
  void Module(int32_t row, int32_t column, int32_t k, int32_t bit) {
    if (row < 0) {
      row += nrow_;
      column += 4 - ((nrow_ + 4) % 8);
    }
    if (column < 0) {
      column += ncol_;
      row += 4 - ((ncol_ + 4) % 8);
    }
    m_.At(row, column) = static_cast<uint16_t>(10 * k + bit);
  }

  void Utah(int32_t row, int32_t column, int32_t k) {
    for (int32_t b = 0; b < 8; ++b) Module(row + kUtah[b].Row, column + kUtah[b].Column, k, b + 1);
  }

  void Corner(int32_t shape, int32_t k) {
    for (int32_t b = 0; b < 8; ++b) {
      const Offset o = kCorners[shape][b];
      Module(o.Row < 0 ? nrow_ + o.Row : o.Row, o.Column < 0 ? ncol_ + o.Column : o.Column, k, b + 1);
    }
  }

 private:
  DmMappingMatrix& m_;
  int32_t nrow_;
  int32_t ncol_;
};

}  // namespace

void PlaceCodewords(DmMappingMatrix& matrix, int32_t rows, int32_t columns) {
  matrix.Rows = rows;
  matrix.Columns = columns;
  for (int32_t i = 0; i < rows * columns; ++i) matrix.Cells[i] = 0;

  Placer placer(matrix);
  const int32_t nrow = rows;
  const int32_t ncol = columns;
  int32_t k = 1;
  int32_t row = 4;
  int32_t column = 0;
  do {
    if (row == nrow && column == 0) placer.Corner(0, k++);
    if (row == nrow - 2 && column == 0 && ncol % 4 != 0) placer.Corner(1, k++);
    if (row == nrow - 2 && column == 0 && ncol % 8 == 4) placer.Corner(2, k++);
    if (row == nrow + 4 && column == 2 && ncol % 8 == 0) placer.Corner(3, k++);
    // Upward and to the right.
    do {
      if (row < nrow && column >= 0 && matrix.At(row, column) == 0) placer.Utah(row, column, k++);
      row -= 2;
      column += 2;
    } while (row >= 0 && column < ncol);
    row += 1;
    column += 3;
    // Downward and to the left.
    do {
      if (row >= 0 && column < ncol && matrix.At(row, column) == 0) placer.Utah(row, column, k++);
      row += 2;
      column -= 2;
    } while (row < nrow && column >= 0);
    row += 3;
    column += 1;
  } while (row < nrow || column < ncol);

  // Sizes whose matrix leaves four modules unused get a fixed checkerboard in the bottom-right corner.
  if (matrix.At(nrow - 1, ncol - 1) == 0) {
    matrix.At(nrow - 1, ncol - 1) = 1;
    matrix.At(nrow - 2, ncol - 2) = 1;
  }
}

void LayOutSymbol(const DmSize& size, const DmMappingMatrix& matrix, DmSymbolLayout& layout) {
  DmSymbolGrid& grid = layout.Fixed;
  grid.Resize(size.SymbolRows, size.SymbolColumns);
  std::fill_n(grid.Cells.begin(), size.SymbolRows * size.SymbolColumns, uint8_t{0});
  const int32_t width = size.RegionColumns + 2;
  const int32_t height = size.RegionRows + 2;
  for (int32_t ry = 0; ry < size.RegionsDown(); ++ry)
    for (int32_t rx = 0; rx < size.RegionsAcross(); ++rx) {
      const int32_t x0 = rx * width;
      const int32_t y0 = ry * height;
      for (int32_t x = 0; x < width; ++x) {
        grid.At(y0, x0 + x) = x % 2 == 0 ? 1 : 0;
        grid.At(y0 + height - 1, x0 + x) = 1;
      }
      for (int32_t y = 0; y < height; ++y) {
        grid.At(y0 + y, x0) = 1;
        grid.At(y0 + y, x0 + width - 1) = y % 2 == 1 ? 1 : 0;
      }
    }

  // Mapping cell (r, c) lies at r + 1 + 2 * (r / RegionRows), c + 1 + 2 * (c / RegionColumns) in the
  // symbol: inside the frame of its region.
  layout.Codewords = size.DataCodewords + size.ErrorCodewords;
  for (int32_t r = 0; r < matrix.Rows; ++r) {
    const int32_t gridRow = r + 1 + 2 * (r / size.RegionRows);
    for (int32_t c = 0; c < matrix.Columns; ++c) {
      const int32_t gridColumn = c + 1 + 2 * (c / size.RegionColumns);
      const uint16_t value = matrix.At(r, c);
      if (value == 1) grid.At(gridRow, gridColumn) = 1;
      if (value >= 10)
        layout.BitCells[value / 10 - 1][value % 10 - 1] = static_cast<uint16_t>(gridRow * size.SymbolColumns + gridColumn);
    }
  }
}

void AssembleSymbol(const DmSymbolLayout& layout, std::span<const uint16_t> codewords, DmSymbolGrid& grid) {
  const DmSymbolGrid& fixed = layout.Fixed;
  grid.Resize(fixed.Rows, fixed.Columns);
  std::copy_n(fixed.Cells.begin(), fixed.Rows * fixed.Columns, grid.Cells.begin());
  for (int32_t k = 0; k < layout.Codewords; ++k) {
    const unsigned word = codewords[static_cast<size_t>(k)];
    const std::array<uint16_t, 8>& cells = layout.BitCells[static_cast<size_t>(k)];
    for (int32_t b = 0; b < 8; ++b) grid.Cells[cells[b]] = static_cast<uint8_t>((word >> (7 - b)) & 1);
  }
}

}  // namespace tarn::tessera
