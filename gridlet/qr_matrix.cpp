#include "gridlet/qr_matrix.h"

#include <algorithm>
#include <cstring>

namespace tarn::gridlet {
namespace {

constexpr bool MaskCondition(int32_t mask, int32_t i, int32_t j) {
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

// Every mask condition repeats after 12 rows and 12 columns, so one table row per row phase
// (row mod 12) serves all rows: kMaskRows[mask][row % 12][column] is 1 where the module is
// inverted.
constexpr int32_t kMaskPeriod = 12;
using MaskRowTable = std::array<std::array<std::array<uint8_t, kMaxSize>, kMaskPeriod>, 8>;

constexpr MaskRowTable MakeMaskRows() {
  MaskRowTable table{};
  for (int32_t mask = 0; mask < 8; ++mask)
    for (int32_t phase = 0; phase < kMaskPeriod; ++phase)
      for (int32_t k = 0; k < kMaxSize; ++k)
        table[mask][phase][k] = MaskCondition(mask, phase, k);
  return table;
}
constexpr MaskRowTable kMaskRows = MakeMaskRows();

// out = base with the modules that carry data inverted where the table row says so.
void XorMask(const uint8_t* base, const uint8_t* carriesData, int32_t n,
             const std::array<std::array<uint8_t, kMaxSize>, kMaskPeriod>& rows, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* pattern = rows[i % kMaskPeriod].data();
    const int32_t offset = i * n;
    for (int32_t j = 0; j < n; ++j)
      out[offset + j] = static_cast<uint8_t>(base[offset + j] ^ (carriesData[offset + j] & pattern[j]));
  }
}

// Calls set(row, column, dark) for every module of both format information copies and for the
// dark module.
template <typename Setter>
void ForEachFormatModule(int32_t level, int32_t mask, int32_t n, Setter&& set) {
  const uint32_t word = kQrFormatWords[level][mask];
  auto bit = [word](int32_t k) { return static_cast<uint8_t>((word >> k) & 1u); };
  for (int32_t j = 0; j <= 5; ++j) set(8, j, bit(14 - j));
  set(8, 7, bit(8));
  set(8, 8, bit(7));
  set(7, 8, bit(6));
  for (int32_t j = 0; j <= 5; ++j) set(j, 8, bit(j));
  for (int32_t j = 0; j <= 6; ++j) set(n - 1 - j, 8, bit(14 - j));
  set(n - 8, 8, 1);
  for (int32_t j = 0; j <= 7; ++j) set(8, n - 1 - j, bit(j));
}

// Marks a rectangle of modules as function modules, in both forms of the map.
void ReserveArea(QrFunctionMap& map, int32_t row, int32_t column, int32_t height, int32_t width) {
  for (int32_t r = row; r < row + height; ++r) {
    std::memset(&map.CarriesData[r * map.Size + column], 0, static_cast<size_t>(width));
    for (int32_t c = column; c < column + width; ++c)
      map.FunctionColumns.Rows[c][r >> 6] |= uint64_t{1} << (r & 63);
  }
}

// A square pattern of concentric rings centred at (row, column): rings at Chebyshev distance
// lightRing from the centre are light, all others dark.
void DrawRings(QrMatrix& matrix, int32_t row, int32_t column, int32_t radius, int32_t lightRing) {
  for (int32_t dr = -radius; dr <= radius; ++dr)
    for (int32_t dc = -radius; dc <= radius; ++dc)
      matrix.At(row + dr, column + dc) = std::max(std::abs(dr), std::abs(dc)) != lightRing;
}

void PlaceFinderPatterns(QrMatrix& matrix, QrFunctionMap& map) {
  const int32_t n = matrix.Size;
  DrawRings(matrix, 3, 3, 3, 2);
  DrawRings(matrix, 3, n - 4, 3, 2);
  DrawRings(matrix, n - 4, 3, 3, 2);
  // The 8 x 8 corner squares include the light separators.
  ReserveArea(map, 0, 0, 8, 8);
  ReserveArea(map, n - 8, 0, 8, 8);
  ReserveArea(map, 0, n - 8, 8, 8);
}

void PlaceTimingPatterns(QrMatrix& matrix, QrFunctionMap& map) {
  const int32_t n = matrix.Size;
  for (int32_t i = 8; i <= n - 9; ++i) matrix.At(6, i) = matrix.At(i, 6) = (i % 2 == 0);
  ReserveArea(map, 6, 8, 1, n - 16);
  ReserveArea(map, 8, 6, n - 16, 1);
}

void PlaceAlignmentPatterns(const QrVersionInfo& info, QrMatrix& matrix, QrFunctionMap& map) {
  const int32_t k = info.AlignmentCoordinateCount;
  for (int32_t a = 0; a < k; ++a)
    for (int32_t b = 0; b < k; ++b) {
      // The three corners where the finder patterns are.
      if ((a == 0 && b == 0) || (a == 0 && b == k - 1) || (a == k - 1 && b == 0)) continue;
      const int32_t row = info.AlignmentCoordinates[b];
      const int32_t column = info.AlignmentCoordinates[a];
      DrawRings(matrix, row, column, 2, 1);
      ReserveArea(map, row - 2, column - 2, 5, 5);
    }
}

void ReserveFormatAreas(QrFunctionMap& map) {
  const int32_t n = map.Size;
  ReserveArea(map, 0, 8, 9, 1);
  ReserveArea(map, n - 8, 8, 8, 1);
  ReserveArea(map, 8, 0, 1, 9);
  ReserveArea(map, 8, n - 8, 1, 8);
}

void WriteVersionInformation(const QrVersionInfo& info, QrMatrix& matrix, QrFunctionMap& map) {
  if (info.Version < 7) return;
  const int32_t n = matrix.Size;
  for (int32_t i = 0; i < 18; ++i) {
    const uint8_t bit = (info.VersionWord >> i) & 1u;
    matrix.At(i / 3, n - 11 + i % 3) = bit;
    matrix.At(n - 11 + i % 3, i / 3) = bit;
  }
  ReserveArea(map, 0, n - 11, 6, 3);
  ReserveArea(map, n - 11, 0, 3, 6);
}

// The data modules in the order the codeword bits fill them, most significant bit first: column
// pairs from the right edge, alternately upward and downward, skipping the vertical timing column 6.
void ListDataModules(QrVersionLayout& layout) {
  const int32_t n = layout.Map.Size;
  int32_t count = 0;
  bool upward = true;
  for (int32_t right = n - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    for (int32_t step = 0; step < n; ++step) {
      const int32_t row = upward ? n - 1 - step : step;
      for (int32_t column = right; column >= right - 1; --column) {
        if (layout.Map.CarriesData[row * n + column]) layout.BitCells[count++] = static_cast<uint16_t>(row * n + column);
      }
    }
    upward = !upward;
  }
  layout.BitCount = count;
}

// Writes the codeword bits into their modules; the remainder modules stay light.
void PlaceCodewords(std::span<const uint8_t> codewords, const QrVersionLayout& layout, QrMatrix& matrix) {
  const size_t words = std::min(codewords.size(), static_cast<size_t>(layout.BitCount) / 8);
  const uint16_t* cells = layout.BitCells.data();
  for (size_t k = 0; k < words; ++k, cells += 8) {
    const unsigned word = codewords[k];
    for (int32_t b = 0; b < 8; ++b) matrix.Dark[cells[b]] = static_cast<uint8_t>((word >> (7 - b)) & 1u);
  }
}

// ---- Masks on packed rows ----

constexpr QrBitRow MaskBits(int32_t mask, int32_t phase, bool transposed) {
  QrBitRow row{};
  for (int32_t k = 0; k < kMaxSize; ++k)
    if (transposed ? MaskCondition(mask, k, phase) : MaskCondition(mask, phase, k))
      row[k >> 6] |= uint64_t{1} << (k & 63);
  return row;
}
using MaskBitTable = std::array<std::array<QrBitRow, kMaskPeriod>, 8>;
constexpr MaskBitTable MakeMaskBits(bool transposed) {
  MaskBitTable table{};
  for (int32_t mask = 0; mask < 8; ++mask)
    for (int32_t phase = 0; phase < kMaskPeriod; ++phase) table[mask][phase] = MaskBits(mask, phase, transposed);
  return table;
}
constexpr MaskBitTable kMaskBits = MakeMaskBits(false);
constexpr MaskBitTable kMaskBitsTransposed = MakeMaskBits(true);

// trial = base with the data modules inverted where the mask's bit rows say so.
void MaskPacked(const QrBitMatrix& base, const QrBitMatrix& carriesData,
                const std::array<QrBitRow, kMaskPeriod>& maskRows, QrBitMatrix& trial) {
  const int32_t n = base.Size;
  trial.Size = n;
  for (int32_t i = 0; i < n; ++i) {
    const QrBitRow& pattern = maskRows[i % kMaskPeriod];
    for (int32_t w = 0; w < kRowWords; ++w)
      trial.Rows[i][w] = base.Rows[i][w] ^ (carriesData.Rows[i][w] & pattern[w]);
  }
}

}  // namespace

void WriteFormatInformation(int32_t level, int32_t mask, QrMatrix& matrix) {
  ForEachFormatModule(level, mask, matrix.Size,
                      [&matrix](int32_t row, int32_t column, uint8_t dark) { matrix.At(row, column) = dark; });
}

void LayOutVersion(int32_t version, QrVersionLayout& layout) {
  const QrVersionInfo& info = VersionInfo(version);
  const int32_t n = info.Size();
  QrMatrix& matrix = layout.Functions;
  QrFunctionMap& map = layout.Map;
  matrix.Size = map.Size = n;
  std::memset(matrix.Dark.data(), 0, static_cast<size_t>(n * n));
  std::memset(map.CarriesData.data(), 1, static_cast<size_t>(n * n));
  map.FunctionColumns.Size = n;
  std::fill(map.FunctionColumns.Rows.begin(), map.FunctionColumns.Rows.begin() + n, QrBitRow{});
  PlaceFinderPatterns(matrix, map);
  PlaceTimingPatterns(matrix, map);
  PlaceAlignmentPatterns(info, matrix, map);
  ReserveFormatAreas(map);
  WriteVersionInformation(info, matrix, map);
  ListDataModules(layout);
  layout.Version = version;
}

void BuildMatrix(std::span<const uint8_t> codewords, int32_t version, int32_t level, int32_t mask,
                 QrMatrix& matrix, QrVersionLayout& layout) {
  if (layout.Version != version) LayOutVersion(version, layout);
  const int32_t n = layout.Functions.Size;
  matrix.Size = n;
  std::memcpy(matrix.Dark.data(), layout.Functions.Dark.data(), static_cast<size_t>(n * n));
  WriteFormatInformation(level, mask, matrix);
  PlaceCodewords(codewords, layout, matrix);
}

void ApplyMask(QrMatrix& matrix, const QrFunctionMap& map, int32_t mask) {
  XorMask(matrix.Dark.data(), map.CarriesData.data(), matrix.Size, kMaskRows[mask], matrix.Dark.data());
}

QrMaskChoice ChooseMask(std::span<const uint8_t> codewords, int32_t version, int32_t level,
                        int32_t maskOption, QrMaskWorkspace& workspace) {
  QrMaskChoice choice;
  QrMatrix& result = workspace.Result;
  if (maskOption >= 1) {
    choice.Mask = maskOption - 1;
    BuildMatrix(codewords, version, level, choice.Mask, result, workspace.Layout);
    ApplyMask(result, workspace.Layout.Map, choice.Mask);
    choice.Matrix = &result;
    return choice;
  }
  // The unmasked matrix is the same for every mask apart from the format information, so it is
  // built once and packed into rows of bits, with its transpose for scoring the rows; each trial
  // masks the packed copy and rewrites the format modules. The chosen mask is then applied to
  // the unpacked matrix.
  QrMatrix& base = workspace.Base;
  const QrFunctionMap& map = workspace.Layout.Map;
  QrScoreScratch& scratch = workspace.Scratch;
  BuildMatrix(codewords, version, level, 0, base, workspace.Layout);
  const int32_t n = base.Size;
  PackCells(base.Dark.data(), n, workspace.PackedBase);
  TransposeBits(workspace.PackedBase, workspace.PackedBaseTransposed);
  // The map's function columns are already the transposed map, inverted.
  QrBitMatrix& carriesTransposed = workspace.PackedCarriesDataTransposed;
  carriesTransposed.Size = n;
  for (int32_t c = 0; c < n; ++c)
    for (int32_t w = 0; w < kRowWords; ++w)
      carriesTransposed.Rows[c][w] = ~map.FunctionColumns.Rows[c][w] & ValidBits(n, w);
  TransposeBits(carriesTransposed, workspace.PackedCarriesData);
  uint64_t bestScore = 0;
  for (int32_t mask = 0; mask < 8; ++mask) {
    QrBitMatrix& trial = scratch.Packed;
    QrBitMatrix& transposed = scratch.PackedTransposed;
    MaskPacked(workspace.PackedBase, workspace.PackedCarriesData, kMaskBits[mask], trial);
    MaskPacked(workspace.PackedBaseTransposed, workspace.PackedCarriesDataTransposed, kMaskBitsTransposed[mask],
               transposed);
    ForEachFormatModule(level, mask, n, [&](int32_t row, int32_t column, uint8_t dark) {
      SetBit(trial, row, column, dark);
      SetBit(transposed, column, row, dark);
    });
    const uint64_t score = ScorePacked(trial, transposed, map.FunctionColumns, scratch).Total();
    choice.Scores[mask] = score;
    if (mask == 0 || score < bestScore) {
      bestScore = score;
      choice.Mask = mask;
    }
  }
  result.Size = n;
  std::memcpy(result.Dark.data(), base.Dark.data(), static_cast<size_t>(n * n));
  WriteFormatInformation(level, choice.Mask, result);
  ApplyMask(result, map, choice.Mask);
  choice.Matrix = &result;
  return choice;
}

}  // namespace tarn::gridlet
