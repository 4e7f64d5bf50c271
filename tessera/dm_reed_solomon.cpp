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

void AddReedSolomon(const DmSize& size, const CodewordStream& stream, DmBlocks& blocks) {
  for (int32_t b = 0; b < size.Blocks; ++b) {
    DmBlock& block = blocks[b];
    block.DataCount = BlockDataCodewords(size, b);
    block.Count = block.DataCount + size.ErrorPerBlock;
    for (int32_t j = 0; j < block.DataCount; ++j) block.Codewords[j] = stream[j * size.Blocks + b];
    const std::span<uint16_t> all(block.Codewords.data(), static_cast<size_t>(block.Count));
    ReedSolomonBlock(all.first(block.DataCount), all.subspan(block.DataCount));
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
