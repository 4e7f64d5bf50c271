#pragma once
// ECC 200 Reed-Solomon error correction over GF(256) (prime polynomial 0x12D, generator 2) and the
// interleaving of blocks into the final codeword stream.
#include <array>
#include <cstdint>
#include <span>

#include "tessera/dm_codeword_stream.h"
#include "tessera/dm_size_table.h"

namespace tarn::tessera {

struct GaloisTables {
  std::array<uint16_t, 256> Log{};      // Log[a] for a = 1 to 255
  std::array<uint16_t, 256> Antilog{};  // Antilog[i] = 2^i for i = 0 to 254
};

namespace detail {
constexpr GaloisTables BuildGaloisTables() {
  GaloisTables t;
  int32_t x = 1;
  for (int32_t i = 0; i < 255; ++i) {
    t.Antilog[i] = static_cast<uint16_t>(x);
    t.Log[x] = static_cast<uint16_t>(i);
    x <<= 1;
    if (x >= 256) x ^= 0x12D;
  }
  return t;
}
}  // namespace detail

inline constexpr GaloisTables kGalois = detail::BuildGaloisTables();

constexpr uint16_t GfMultiply(uint16_t a, uint16_t b) {
  if (a == 0 || b == 0) return 0;
  int32_t sum = kGalois.Log[a] + kGalois.Log[b];
  if (sum > 254) sum -= 255;
  return kGalois.Antilog[sum];
}

inline constexpr int32_t kMaxErrorPerBlock = 68;

// Generator polynomial (x - 2^1)(x - 2^2)...(x - 2^k): Coefficients[j] is the coefficient of
// x^(k-1-j); the leading 1 is omitted.
struct Generator {
  int32_t Degree = 0;
  std::array<uint16_t, kMaxErrorPerBlock> Coefficients{};
};

namespace detail {
constexpr Generator BuildGenerator(int32_t k) {
  // p[j] is the coefficient of x^(degree - j), p[0] = 1.
  std::array<uint16_t, kMaxErrorPerBlock + 1> p{};
  p[0] = 1;
  for (int32_t i = 1; i <= k; ++i) {
    const uint16_t root = kGalois.Antilog[i];
    for (int32_t j = i; j >= 1; --j) p[j] = static_cast<uint16_t>(p[j] ^ GfMultiply(root, p[j - 1]));
  }
  Generator g;
  g.Degree = k;
  for (int32_t j = 0; j < k; ++j) g.Coefficients[j] = p[j + 1];
  return g;
}

constexpr std::array<int32_t, 16> kErrorBlockLengths{5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};

constexpr std::array<Generator, 16> BuildGenerators() {
  std::array<Generator, 16> generators{};
  for (size_t i = 0; i < kErrorBlockLengths.size(); ++i) generators[i] = BuildGenerator(kErrorBlockLengths[i]);
  return generators;
}
}  // namespace detail

// The generator polynomials of the 16 error block lengths that the sizes use.
inline constexpr std::array<Generator, 16> kGenerators = detail::BuildGenerators();

// The generator of degree k, or nullptr when no size uses k.
constexpr const Generator* GeneratorFor(int32_t k) {
  for (const Generator& g : kGenerators)
    if (g.Degree == k) return &g;
  return nullptr;
}

// Error correction codewords of one block's data, written to ecc (ecc.size() = k, a length with a
// generator).
void ReedSolomonBlock(std::span<const uint16_t> data, std::span<uint16_t> ecc);

// One block: its data codewords followed by its error correction codewords.
struct DmBlock {
  int32_t DataCount = 0;
  int32_t Count = 0;
  std::array<uint16_t, kDmMaxBlockCodewords> Codewords{};
};
using DmBlocks = std::array<DmBlock, kDmMaxBlocks>;

// The products of every field element with each coefficient of one generator: Rows[f][j] is
// f x Coefficients[j]. With them a block's division is a row look-up and a run of exclusive ors
// per data codeword. Kept by the encoder, rebuilt only when the degree changes.
struct DmProductRows {
  int32_t Degree = 0;  // 0: not built
  std::array<std::array<uint8_t, kMaxErrorPerBlock>, 256> Rows;
};

// Spreads the padded stream (size.DataCodewords codewords) over the blocks, codeword i to block
// i mod Blocks, and appends each block's error correction. Large symbols divide through `rows`
// (built here for the size's degree when they hold another); small ones by logarithms, as
// building the rows would cost more than it saves.
void AddReedSolomon(const DmSize& size, const CodewordStream& stream, DmBlocks& blocks, DmProductRows& rows);

// Rewrites the stream as the final codeword sequence: position by position, block by block, each
// block contributing while it has codewords at that position.
void InterleaveBlocks(const DmSize& size, const DmBlocks& blocks, CodewordStream& stream);

}  // namespace tarn::tessera
