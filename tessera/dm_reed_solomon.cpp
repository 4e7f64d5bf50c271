#include "tessera/dm_reed_solomon.h"

namespace tarn::tessera {

void ReedSolomonBlock(std::span<const uint16_t> data, std::span<uint16_t> ecc) {
  const auto k = static_cast<int32_t>(ecc.size());
  const Generator* generator = GeneratorFor(k);
  if (generator == nullptr) return;
  const auto& g = generator->Coefficients;
  for (uint16_t& e : ecc) e = 0;
  for (const uint16_t d : data) {
    const auto f = static_cast<uint16_t>(ecc[0] ^ d);
    for (int32_t j = 0; j < k - 1; ++j) ecc[j] = static_cast<uint16_t>(GfMultiply(f, g[j]) ^ ecc[j + 1]);
    ecc[k - 1] = GfMultiply(f, g[k - 1]);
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
