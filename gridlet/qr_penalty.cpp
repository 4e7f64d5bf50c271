#include "gridlet/qr_penalty.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "gridlet/qr_matrix.h"

namespace tarn::gridlet {
namespace {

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
uint64_t ScoreBlocks(const QrBitMatrix& m, const QrBitMatrix& transposed, const QrBitMatrix& functionColumns,
                     QrScoreScratch& scratch) {
  const int32_t n = m.Size;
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
      uint64_t candidates = starts[w] & functionColumns.Rows[x][w];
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

}  // namespace

// Packs a row-major n x n byte matrix (0 or 1 per cell) into rows of bits; eight cells at a
// time, the multiplication gathering the low bit of each byte into the top byte.
void PackCells(const uint8_t* cells, int32_t n, QrBitMatrix& out) {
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

QrPenalties ScorePacked(const QrBitMatrix& m, const QrBitMatrix& transposed, const QrBitMatrix& functionColumns,
                        QrScoreScratch& scratch) {
  const LineTotals columns = ScoreLines(m);
  const LineTotals rows = ScoreLines(transposed);
  QrPenalties penalties;
  penalties.Runs = columns.Runs + rows.Runs;
  penalties.Blocks = ScoreBlocks(m, transposed, functionColumns, scratch);
  penalties.FinderLike = 40u * (columns.FinderLike + rows.FinderLike);
  penalties.Balance = BalancePenalty(CountDark(m), m.Size);
  return penalties;
}

QrPenalties ScorePenalties(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch) {
  const int32_t n = matrix.Size;
  PackCells(matrix.Dark.data(), n, scratch.Packed);
  TransposeBits(scratch.Packed, scratch.PackedTransposed);
  return ScorePacked(scratch.Packed, scratch.PackedTransposed, map.FunctionColumns, scratch);
}

uint64_t ScoreMask(const QrMatrix& matrix, const QrFunctionMap& map, QrScoreScratch& scratch) {
  return ScorePenalties(matrix, map, scratch).Total();
}

}  // namespace tarn::gridlet
