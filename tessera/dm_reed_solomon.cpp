#include "tessera/dm_reed_solomon.h"

#include <array>

namespace tarn::tessera {

namespace {

// 2^i for i = 0 to 509, so that the sum of two logarithms indexes it without a reduction modulo
// 255, then 0 up to 764: the products of a zero coefficient, whose logarithm stands at kNoLog.
constexpr uint16_t kNoLog = 510;
constexpr std::array<uint8_t, 765> BuildProductTable() {
  std::array<uint8_t, 765> table{};
  for (size_t i = 0; i < kNoLog; ++i) table[i] = static_cast<uint8_t>(kGalois.Antilog[i % 255]);
  return table;
}
constexpr std::array<uint8_t, 765> kProductByLogs = BuildProductTable();

}  // namespace

// The division by the generator runs once per data codeword over up to 68 coefficients: with the
// coefficients' logarithms taken once per block, each product is one table look-up.
void ReedSolomonBlock(std::span<const uint16_t> data, std::span<uint16_t> ecc) {
  const auto k = static_cast<int32_t>(ecc.size());
  const Generator* generator = GeneratorFor(k);
  if (generator == nullptr) return;
  std::array<uint16_t, kMaxErrorPerBlock> logG{};
  for (int32_t j = 0; j < k; ++j) {
    const uint16_t g = generator->Coefficients[j];
    logG[j] = g == 0 ? kNoLog : kGalois.Log[g];
  }
  for (uint16_t& e : ecc) e = 0;
  for (const uint16_t d : data) {
    const auto f = static_cast<uint16_t>(ecc[0] ^ d);
    if (f == 0) {
      for (int32_t j = 0; j < k - 1; ++j) ecc[j] = ecc[j + 1];
      ecc[k - 1] = 0;
      continue;
    }
    const uint16_t logF = kGalois.Log[f];
    auto product = [&](int32_t j) -> uint16_t { return kProductByLogs[logF + logG[j]]; };
    for (int32_t j = 0; j < k - 1; ++j) ecc[j] = static_cast<uint16_t>(product(j) ^ ecc[j + 1]);
    ecc[k - 1] = product(k - 1);
  }
}

namespace {

// Building the rows costs 256 products per coefficient; below this many data codewords the
// division by logarithms costs less.
constexpr int32_t kProductRowsFrom = 256;

void BuildProductRows(int32_t degree, DmProductRows& rows) {
  const Generator* generator = GeneratorFor(degree);
  if (generator == nullptr) return;
  for (int32_t f = 0; f < 256; ++f) {
    for (int32_t j = 0; j < degree; ++j) {
      rows.Rows[static_cast<size_t>(f)][static_cast<size_t>(j)] =
          static_cast<uint8_t>(GfMultiply(static_cast<uint16_t>(f), generator->Coefficients[static_cast<size_t>(j)]));
    }
  }
  rows.Degree = degree;
}

// ReedSolomonBlock through the product rows of ecc.size(): the register is shifted by one and
// the feedback's row added in one pass (a zero feedback's row is all zeros).
void ReedSolomonBlockByRows(std::span<const uint16_t> data, const DmProductRows& rows, std::span<uint16_t> ecc) {
  const auto k = static_cast<int32_t>(ecc.size());
  std::array<uint8_t, kMaxErrorPerBlock + 1> reg{};  // reg[k] stays 0
  for (const uint16_t d : data) {
    const auto& row = rows.Rows[static_cast<uint8_t>(reg[0] ^ d)];
    for (int32_t j = 0; j < k; ++j) reg[j] = static_cast<uint8_t>(reg[j + 1] ^ row[j]);
  }
  for (int32_t j = 0; j < k; ++j) ecc[j] = reg[j];
}

}  // namespace

void AddReedSolomon(const DmSize& size, const CodewordStream& stream, DmBlocks& blocks, DmProductRows& rows) {
  const bool byRows = size.DataCodewords >= kProductRowsFrom && GeneratorFor(size.ErrorPerBlock) != nullptr;
  if (byRows && rows.Degree != size.ErrorPerBlock) BuildProductRows(size.ErrorPerBlock, rows);
  for (int32_t b = 0; b < size.Blocks; ++b) {
    DmBlock& block = blocks[b];
    block.DataCount = BlockDataCodewords(size, b);
    block.Count = block.DataCount + size.ErrorPerBlock;
    for (int32_t j = 0; j < block.DataCount; ++j) block.Codewords[j] = stream[j * size.Blocks + b];
    const std::span<uint16_t> all(block.Codewords.data(), static_cast<size_t>(block.Count));
    if (byRows) {
      ReedSolomonBlockByRows(all.first(block.DataCount), rows, all.subspan(block.DataCount));
    } else {
      ReedSolomonBlock(all.first(block.DataCount), all.subspan(block.DataCount));
    }
  }
}

void InterleaveBlocks(const DmSize& size, const DmBlocks& blocks, CodewordStream& stream) {
  int32_t out = 0;
  for (int32_t j = 0; j < blocks[0].Count; ++j)
    for (int32_t b = 0; b < size.Blocks; ++b)
      if (j < blocks[b].Count) stream[out++] = blocks[b].Codewords[j];
  stream.SetCount(out);
}

}  // namespace tarn::tessera
