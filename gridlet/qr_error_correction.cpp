#include "gridlet/qr_error_correction.h"

#include <cassert>
#include <array>

namespace tarn::gridlet {

namespace {

// The antilog table indexed by a sum of two logs (at most 510), then zeros up to 766: the products
// of a zero coefficient, whose log stands at kZeroLog, so that no step tests for it.
constexpr int32_t kZeroLog = 511;
constexpr std::array<uint8_t, 767> BuildProductTable() {
  std::array<uint8_t, 767> table{};
  for (int32_t i = 0; i < kZeroLog; ++i) table[static_cast<size_t>(i)] = kGfAntilog[static_cast<size_t>(i)];
  return table;
}
constexpr std::array<uint8_t, 767> kProductByLogs = BuildProductTable();

}  // namespace

void ComputeBlockEc(std::span<const uint8_t> data, int32_t ecCount, std::span<uint8_t> ec) {
  // Shift register r_0 .. r_(e-1); the generator coefficients are taken in log form so that each
  // step costs one table lookup. A zero coefficient (none occurs for the degrees in use) has no
  // log: it takes kZeroLog, whose products are all 0.
  const auto& generator = kQrGenerators[ecCount];
  std::array<int32_t, kMaxGeneratorDegree> generatorLog{};
  for (int32_t i = 0; i < ecCount; ++i)
    generatorLog[i] = generator[i] == 0 ? kZeroLog : kGfLog[generator[i]];
  std::array<uint8_t, kMaxGeneratorDegree> reg{};
  for (uint8_t codeword : data) {
    const uint8_t feedback = codeword ^ reg[ecCount - 1];
    if (feedback == 0) {
      for (int32_t i = ecCount - 1; i >= 1; --i) reg[i] = reg[i - 1];
      reg[0] = 0;
      continue;
    }
    const int32_t feedbackLog = kGfLog[feedback];
    for (int32_t i = ecCount - 1; i >= 1; --i)
      reg[i] = reg[i - 1] ^ kProductByLogs[static_cast<size_t>(feedbackLog + generatorLog[i])];
    reg[0] = kProductByLogs[static_cast<size_t>(feedbackLog + generatorLog[0])];
  }
  for (int32_t k = 0; k < ecCount; ++k) ec[k] = reg[ecCount - 1 - k];
}

namespace {

// Products of every field element with each generator coefficient, highest power first:
// Rows[f][j] = f x g_(ecCount - 1 - j), the order of the register below.
using ProductRows = std::array<std::array<uint8_t, kMaxGeneratorDegree>, 256>;

// Below this many data codewords building the rows (256 products per coefficient) costs more
// than it saves.
constexpr int32_t kProductRowsFrom = 512;

// Multiplication by a field element is linear over the bits of that element: row 1 holds the
// coefficients, row 2^(k+1) is row 2^k times x, and every other row is the sum (xor) of the rows
// of its bits. The entries past ecCount stay 0.
void BuildProductRows(int32_t ecCount, ProductRows& rows) {
  const auto& generator = kQrGenerators[ecCount];
  rows[0] = {};
  rows[1] = {};
  for (int32_t j = 0; j < ecCount; ++j) rows[1][static_cast<size_t>(j)] = generator[ecCount - 1 - j];
  for (size_t power = 2; power < 256; power *= 2)
    for (size_t j = 0; j < kMaxGeneratorDegree; ++j) {
      const unsigned doubled = rows[power / 2][j] * 2u;
      rows[power][j] = static_cast<uint8_t>(doubled & 0x100u ? doubled ^ 0x11Du : doubled);
    }
  for (size_t f = 3; f < 256; ++f) {
    const size_t lowest = f & (~f + 1);
    if (lowest == f) continue;
    for (size_t j = 0; j < kMaxGeneratorDegree; ++j) rows[f][j] = static_cast<uint8_t>(rows[f ^ lowest][j] ^ rows[lowest][j]);
  }
}

// ComputeBlockEc through the rows, with the register highest power first (reg[j] = r_(e-1-j),
// reg[ecCount] stays 0): per data codeword one pass that shifts the register down by one and adds
// the feedback's row (a zero feedback's row is all zeros), which the compiler can vectorise.
void ComputeBlockEcByRows(std::span<const uint8_t> data, const ProductRows& rows, int32_t ecCount,
                          std::span<uint8_t> ec) {
  std::array<uint8_t, kMaxGeneratorDegree + 1> reg{};
  for (const uint8_t codeword : data) {
    const auto& row = rows[static_cast<uint8_t>(codeword ^ reg[0])];
    for (int32_t j = 0; j < ecCount; ++j) reg[j] = static_cast<uint8_t>(reg[j + 1] ^ row[j]);
  }
  for (int32_t k = 0; k < ecCount; ++k) ec[k] = reg[k];
}

}  // namespace

void AddErrorCorrection(std::span<const uint8_t> data, const QrBlockLayout& layout,
                        std::span<uint8_t> out) {
  assert(out.size() >= data.size());
  const int32_t blocks = layout.Blocks();
  const int32_t shortData = layout.Group1DataCodewords;
  const int32_t ecPerBlock = layout.EcPerBlock();
  const int32_t dataTotal = static_cast<int32_t>(data.size());
  std::array<uint8_t, kMaxGeneratorDegree> ec{};
  const bool byRows = dataTotal >= kProductRowsFrom;
  ProductRows rows;
  if (byRows) BuildProductRows(ecPerBlock, rows);
  int32_t start = 0;
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t length = shortData + (b >= layout.Group1Blocks ? 1 : 0);
    const auto block = data.subspan(static_cast<size_t>(start), static_cast<size_t>(length));
    // Data codeword k of every block sits in column k of the interleaved sequence; the extra
    // codeword of a group 2 block follows the last full column, in group 2 block order.
    for (int32_t k = 0; k < shortData; ++k) out[k * blocks + b] = block[k];
    if (length > shortData) out[shortData * blocks + (b - layout.Group1Blocks)] = block[shortData];
    if (byRows) {
      ComputeBlockEcByRows(block, rows, ecPerBlock, ec);
    } else {
      ComputeBlockEc(block, ecPerBlock, ec);
    }
    for (int32_t k = 0; k < ecPerBlock; ++k) out[dataTotal + k * blocks + b] = ec[k];
    start += length;
  }
}

}  // namespace tarn::gridlet
