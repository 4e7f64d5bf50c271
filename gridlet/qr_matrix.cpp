#include "gridlet/qr_matrix.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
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

// ---- Packed rows for scoring ----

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

// Eight cells (0 or 1 each) starting at `cells` as one word, cell k in byte k.
uint64_t LoadEightCells(const uint8_t* cells) {
  uint64_t eight = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&eight, cells, sizeof eight);
  } else {
    for (int32_t k = 0; k < 8; ++k) eight |= uint64_t{cells[k]} << (8 * k);
  }
  return eight;
}

// Packs a row-major n x n byte matrix (0 or 1 per cell) into rows of bits; eight cells at a
// time, the multiplication gathering the low bit of each byte into the top byte.
void Pack(const uint8_t* cells, int32_t n, QrBitMatrix& out) {
  out.Size = n;
  for (int32_t i = 0; i < n; ++i) {
    QrBitRow& row = out.Rows[i];
    row = {};
    const uint8_t* source = cells + i * n;
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
      // Multiplying by the sum of 2^(56 - 7k) moves bit 8k to bit 56 + k; the other partial
      // products land on distinct bits below 56 or above 63, so nothing carries into the top byte.
      const uint64_t gathered = (LoadEightCells(source + j) * 0x0102040810204080u) >> 56;
      row[j >> 6] |= gathered << (j & 63);
    }
    for (; j < n; ++j) row[j >> 6] |= uint64_t{source[j]} << (j & 63);
  }
}

// Transposes a 64 x 64 block of bits in place (bit c of word k goes to bit k of word c) by
// swapping ever smaller off-diagonal sub-blocks: 32 x 32, then 16 x 16, down to single bits.
void TransposeBlock(std::array<uint64_t, 64>& block) {
  uint64_t low = 0x00000000FFFFFFFFu;
  for (int32_t j = 32; j != 0; j >>= 1, low ^= low << j) {
    for (int32_t k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const uint64_t swapped = ((block[k] >> j) ^ block[k | j]) & low;
      block[k] ^= swapped << j;
      block[k | j] ^= swapped;
    }
  }
}

// out = the transpose of a packed matrix, 64 x 64 blocks at a time; rows of `in` at or past its
// size count as light, whatever an earlier, larger matrix left there.
void TransposeBits(const QrBitMatrix& in, QrBitMatrix& out) {
  const int32_t n = in.Size;
  out.Size = n;
  std::array<uint64_t, 64> block{};
  for (int32_t bi = 0; bi < kRowWords; ++bi)
    for (int32_t bj = 0; bj < kRowWords; ++bj) {
      for (int32_t k = 0; k < 64; ++k) {
        const int32_t row = bi * 64 + k;
        block[static_cast<size_t>(k)] = row < n ? in.Rows[row][bj] : 0;
      }
      TransposeBlock(block);
      for (int32_t k = 0; k < 64 && bj * 64 + k < n; ++k) out.Rows[bj * 64 + k][bi] = block[static_cast<size_t>(k)];
    }
}

void SetBit(QrBitMatrix& m, int32_t row, int32_t column, uint8_t dark) {
  const uint64_t bit = uint64_t{1} << (column & 63);
  uint64_t& word = m.Rows[row][column >> 6];
  word = dark ? (word | bit) : (word & ~bit);
}

uint8_t GetBit(const QrBitMatrix& m, int32_t row, int32_t column) {
  return static_cast<uint8_t>((m.Rows[row][column >> 6] >> (column & 63)) & 1u);
}

// Set bits of a word. The baseline x86-64 target has no population-count instruction, and there
// std::popcount calls a library routine for every word of the mask scores; these few shifts and
// adds stay inline.
constexpr int BitCount(uint64_t x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
#endif
}

// The bits of word w of a packed row that lie inside an n-module row.
constexpr uint64_t ValidBits(int32_t n, int32_t w) {
  const int32_t bits = std::clamp(n - w * 64, 0, 64);
  return bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

// Adds three words bit by bit: a + b + c = 2 high + low in every bit position.
constexpr void CarrySave(uint64_t a, uint64_t b, uint64_t c, uint64_t& high, uint64_t& low) {
  const uint64_t odd = a ^ b;
  high = (a & b) | (odd & c);
  low = odd ^ c;
}

// Counts the set bits of many words. Words come in four at a time and are added with
// carry-save adders into planes of weight 1 and 2, so only the weight-4 carries of the four are
// counted: one bit count per four words instead of four.
class BitTally {
 public:
  void AddFour(uint64_t w0, uint64_t w1, uint64_t w2, uint64_t w3) {
    uint64_t twosLow = 0, twosHigh = 0, fours = 0;
    CarrySave(ones_, w0, w1, twosLow, ones_);
    CarrySave(ones_, w2, w3, twosHigh, ones_);
    CarrySave(twos_, twosLow, twosHigh, fours, twos_);
    fourCount_ += static_cast<uint64_t>(BitCount(fours));
  }
  void Add(uint64_t word) { count_ += static_cast<uint64_t>(BitCount(word)); }
  uint64_t Total() const {
    return count_ + 4 * fourCount_ + 2 * static_cast<uint64_t>(BitCount(twos_)) +
           static_cast<uint64_t>(BitCount(ones_));
  }

 private:
  uint64_t ones_ = 0, twos_ = 0;
  uint64_t fourCount_ = 0, count_ = 0;
};

struct LineTotals {
  uint64_t Runs = 0;
  uint64_t FinderLike = 0;
};

// Run and finder-like terms of every column of a packed matrix, all columns of a 64-bit word at
// once; the row terms come from the same routine applied to the transposed matrix.
// Runs: a run of L >= 5 modules adds L - 2. With W(i) the columns whose modules i to i + 4 agree,
// such a run sets W on its first L - 4 rows; counting every set bit of W plus 2 for each row
// where W starts (W(i) set, W(i - 1) clear) gives (L - 4) + 2 per run.
// Finder-like: every position where dark-light-dark-dark-dark-light-dark starts counts 40. Two
// such sequences can only start 4 or more modules apart, so counting every start is the same as
// moving the window on by 4 after each match.
// Rows are taken four at a time so that the bit counts go through BitTally.
LineTotals ScoreLines(const QrBitMatrix& m) {
  const int32_t n = m.Size;
  const int32_t windows = n - 4;  // rows i with modules i to i + 4 inside the matrix
  LineTotals totals;
  for (int32_t w = 0; w * 64 < n; ++w) {
    const uint64_t valid = ValidBits(n, w);
    BitTally agree, starts, finderLike;
    uint64_t previous = 0;
    int32_t i = 0;
    for (; i + 4 <= windows; i += 4) {
      // Rows i to i + 10 (light past the last row): enough for four run windows and four
      // finder-like windows.
      std::array<uint64_t, 11> r{};
      for (int32_t k = 0; k < 11; ++k) r[k] = i + k < n ? m.Rows[i + k][w] : 0;
      std::array<uint64_t, 7> change{};  // modules i + k and i + k + 1 differ
      for (int32_t k = 0; k < 7; ++k) change[k] = r[k] ^ r[k + 1];
      std::array<uint64_t, 4> same{}, finder{};
      for (int32_t k = 0; k < 4; ++k) {
        same[k] = ~(change[k] | change[k + 1] | change[k + 2] | change[k + 3]) & valid;
        finder[k] = r[k] & ~r[k + 1] & r[k + 2] & r[k + 3] & r[k + 4] & ~r[k + 5] & r[k + 6];
      }
      agree.AddFour(same[0], same[1], same[2], same[3]);
      starts.AddFour(same[0] & ~previous, same[1] & ~same[0], same[2] & ~same[1], same[3] & ~same[2]);
      finderLike.AddFour(finder[0], finder[1], finder[2], finder[3]);
      previous = same[3];
    }
    for (; i < windows; ++i) {
      const uint64_t r0 = m.Rows[i][w], r1 = m.Rows[i + 1][w], r2 = m.Rows[i + 2][w];
      const uint64_t r3 = m.Rows[i + 3][w], r4 = m.Rows[i + 4][w];
      const uint64_t same = ~((r0 ^ r1) | (r1 ^ r2) | (r2 ^ r3) | (r3 ^ r4)) & valid;
      agree.Add(same);
      starts.Add(same & ~previous);
      previous = same;
      if (i + 6 < n) finderLike.Add(r0 & ~r1 & r2 & r3 & r4 & ~m.Rows[i + 5][w] & m.Rows[i + 6][w]);
    }
    totals.Runs += agree.Total() + 2 * starts.Total();
    totals.FinderLike += finderLike.Total();
  }
  return totals;
}

uint64_t CountDark(const QrBitMatrix& m) {
  static_assert(kRowWords == 3);
  BitTally dark;
  int32_t i = 0;
  for (; i + 4 <= m.Size; i += 4) {
    // Three words of four rows: twelve words, three tallies of four.
    const QrBitRow& a = m.Rows[i];
    const QrBitRow& b = m.Rows[i + 1];
    const QrBitRow& c = m.Rows[i + 2];
    const QrBitRow& d = m.Rows[i + 3];
    dark.AddFour(a[0], a[1], a[2], b[0]);
    dark.AddFour(b[1], b[2], c[0], c[1]);
    dark.AddFour(c[2], d[0], d[1], d[2]);
  }
  for (; i < m.Size; ++i)
    for (uint64_t word : m.Rows[i]) dark.Add(word);
  return dark.Total();
}

// Last column of the run of `colour` that starts at column x of a row, not looking past limit.
int32_t RunEnd(const QrBitRow& row, int32_t x, uint8_t colour, int32_t limit) {
  int32_t end = x;
  while (end < limit) {
    const int32_t next = end + 1;
    const uint64_t word = colour ? row[next >> 6] : ~row[next >> 6];
    // Modules from `next` on in this word that still have the colour, as a run of low bits.
    const uint64_t ahead = word >> (next & 63);
    const int32_t same = ahead == ~uint64_t{0} >> (next & 63) ? 64 - (next & 63) : std::countr_one(ahead);
    end = std::min(limit, next + same - 1);
    if (same < 64 - (next & 63)) break;
  }
  return end;
}

// Bits y of a transposed row x (column x of the matrix) where the 2 x 2 block with top-left
// module (y, x) has one colour: only there can a rectangle of at least 2 x 2 start.
QrBitRow BlockStarts(const QrBitMatrix& transposed, int32_t x) {
  const int32_t n = transposed.Size;
  QrBitRow starts{};
  if (x + 1 >= n) return starts;
  const QrBitRow& left = transposed.Rows[x];
  const QrBitRow& right = transposed.Rows[x + 1];
  for (int32_t w = 0; w < kRowWords; ++w) {
    // The module below (row y + 1) moved onto bit y.
    const uint64_t leftNext = w + 1 < kRowWords ? left[w + 1] : 0;
    const uint64_t rightNext = w + 1 < kRowWords ? right[w + 1] : 0;
    const uint64_t leftBelow = (left[w] >> 1) | (leftNext << 63);
    const uint64_t rightBelow = (right[w] >> 1) | (rightNext << 63);
    starts[w] = ~((left[w] ^ right[w]) | (left[w] ^ leftBelow) | (right[w] ^ rightBelow));
  }
  // Keep y <= n - 2.
  for (int32_t w = 0; w < kRowWords; ++w) {
    const int32_t low = w * 64;
    const int32_t keep = std::clamp(n - 1 - low, 0, 64);
    starts[w] &= keep == 64 ? ~uint64_t{0} : (uint64_t{1} << keep) - 1;
  }
  return starts;
}

// The block term. For a candidate corner (y, x) of colour c, the widest one-colour rectangle
// with rows y..y2 reaches the column x2(y2) = min over rows y..y2 of the end of the run of c that
// starts at x; x2 can only shrink as y2 grows, so one downward pass yields all rectangles of the
// corner. A rectangle adds to the term unless a rectangle found earlier contains it. Such a
// container must end in the same column x2 (the rectangle is already as wide as it can be), and
// either it is the same corner's rectangle one row deeper with the same x2, or (shrunk to the
// same bottom row, which keeps it a found rectangle) it has the same bottom-right corner and a
// top-left corner at or above and at or left of (y, x). Every rectangle found before has a corner
// at or left of x, so for the second case it suffices to remember, per bottom-right corner, the
// smallest top row seen so far. Corners are visited column by column, top to bottom, as the
// rule orders them; corners without a one-colour 2 x 2 block start no rectangle and are skipped.
uint64_t ScoreBlocks(const QrBitMatrix& m, const QrBitMatrix& transposed, const QrFunctionMap& map,
                     QrScoreScratch& scratch) {
  const int32_t n = map.Size;
  if (scratch.ReadyCorners < n * n) {
    std::fill(scratch.TopRowOfCorner.begin() + scratch.ReadyCorners, scratch.TopRowOfCorner.begin() + n * n,
              QrScoreScratch::kNoRow);
    scratch.ReadyCorners = n * n;
  }
  int16_t* topRow = scratch.TopRowOfCorner.data();
  uint8_t* rightEdge = scratch.RightEdges.data();
  int32_t touched = 0;
  uint64_t total = 0;
  for (int32_t x = 0; x + 1 < n; ++x) {
    const QrBitRow starts = BlockStarts(transposed, x);
    for (int32_t w = 0; w < kRowWords; ++w) {
      uint64_t candidates = starts[w] & map.FunctionColumns.Rows[x][w];
      while (candidates != 0) {
        const int32_t y = w * 64 + std::countr_zero(candidates);
        candidates &= candidates - 1;
        const uint8_t colour = GetBit(m, y, x);
        int32_t xm = RunEnd(m.Rows[y], x, colour, n - 1);
        int32_t depth = 0;  // rectangles of this corner: bottom rows y + 1 .. y + depth
        for (int32_t r = y + 1; r < n; ++r) {
          if (GetBit(m, r, x) != colour || GetBit(m, r, x + 1) != colour) break;
          xm = RunEnd(m.Rows[r], x + 1, colour, xm);
          rightEdge[depth++] = static_cast<uint8_t>(xm);
        }
        for (int32_t k = 0; k < depth; ++k) {
          const int32_t y2 = y + 1 + k;
          const int32_t x2 = rightEdge[k];
          bool contained = k + 1 < depth && rightEdge[k + 1] == x2;
          const int32_t corner = y2 * n + x2;
          const int16_t top = topRow[corner];
          if (top == QrScoreScratch::kNoRow) {
            scratch.TouchedCorners[touched++] = static_cast<uint16_t>(corner);
            topRow[corner] = static_cast<int16_t>(y);
          } else {
            contained = contained || top <= y;
            topRow[corner] = std::min<int16_t>(top, static_cast<int16_t>(y));
          }
          if (!contained) total += 3u * static_cast<uint64_t>(y2 - y) * static_cast<uint64_t>(x2 - x);
        }
      }
    }
  }
  for (int32_t t = 0; t < touched; ++t) topRow[scratch.TouchedCorners[t]] = QrScoreScratch::kNoRow;
  return total;
}

uint64_t BalancePenalty(uint64_t dark, int32_t n) {
  // k = floor(|100 d / n^2 - 50| / 5) in integers: |100 d - 50 n^2| / (5 n^2).
  const int64_t cells = int64_t{n} * n;
  const int64_t distance = std::llabs(100 * static_cast<int64_t>(dark) - 50 * cells);
  return 10u * static_cast<uint64_t>(distance / (5 * cells));
}

// Scores a packed matrix given together with its transpose.
QrPenalties ScorePacked(const QrBitMatrix& m, const QrBitMatrix& transposed, const QrFunctionMap& map,
                        QrScoreScratch& scratch) {
  const LineTotals columns = ScoreLines(m);
  const LineTotals rows = ScoreLines(transposed);
  QrPenalties penalties;
  penalties.Runs = columns.Runs + rows.Runs;
  penalties.Blocks = ScoreBlocks(m, transposed, map, scratch);
  penalties.FinderLike = 40u * (columns.FinderLike + rows.FinderLike);
  penalties.Balance = BalancePenalty(CountDark(m), m.Size);
  return penalties;
}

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

QrPenalties ScorePenalties(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch) {
  const int32_t n = matrix.Size;
  Pack(matrix.Dark.data(), n, scratch.Packed);
  TransposeBits(scratch.Packed, scratch.PackedTransposed);
  return ScorePacked(scratch.Packed, scratch.PackedTransposed, map, scratch);
}

uint64_t ScoreMask(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch) {
  return ScorePenalties(matrix, map, scratch).Total();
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
  Pack(base.Dark.data(), n, workspace.PackedBase);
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
    const uint64_t score = ScorePacked(trial, transposed, map, scratch).Total();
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
