#pragma once
// Reed-Solomon over GF(64) and the arrangement of primary and secondary message into the 144
// codewords of the symbol.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "hexmark/hex_code_sets.h"

namespace tarn::hexmark {

// GF(64) with the primitive polynomial x^6 + x + 1 and primitive element 2.
struct Gf64 {
  std::array<uint8_t, 64> Antilog{};  // Antilog[i] = 2^i for i = 0..62; entry 63 repeats 1
  std::array<uint8_t, 64> Log{};      // Log[Antilog[i]] = i; Log[0] unused

  static constexpr Gf64 Build() {
    Gf64 field;
    int value = 1;
    for (int i = 0; i < 64; ++i) {
      field.Antilog[i] = static_cast<uint8_t>(value);
      if (i < 63) field.Log[value] = static_cast<uint8_t>(i);
      value <<= 1;
      if (value & 64) value ^= 0x43;
    }
    return field;
  }

  // Product of two elements 0..63.
  constexpr uint8_t Multiply(uint8_t x, uint8_t y) const {
    if (x == 0 || y == 0) return 0;
    int sum = Log[x] + Log[y];
    if (sum >= 63) sum -= 63;
    return Antilog[sum];
  }
};

inline constexpr Gf64 kGf64 = Gf64::Build();

// Generator polynomials (x - 2^1)...(x - 2^n), coefficients from x^(n-1) down to x^0 (the
// leading 1 is implicit).
inline constexpr std::array<uint8_t, 10> kGenerator10{31, 28, 39, 42, 57, 2, 3, 49, 44, 46};
inline constexpr std::array<uint8_t, 20> kGenerator20{23, 44, 11, 33, 27, 8,  22, 37, 57, 36,
                                                      15, 48, 22, 17, 38, 33, 31, 19, 23, 59};
inline constexpr std::array<uint8_t, 28> kGenerator28{22, 45, 53, 10, 41, 55, 35, 10, 22, 29,
                                                      23, 13, 61, 45, 34, 55, 40, 37, 46, 49,
                                                      34, 41, 9,  43, 7,  20, 11, 28};

// The products of one generator packed for division in 64-bit lanes: Rows[f] holds f * g_j in
// byte j % 8 of lane j / 8, so one step of the division shifts the remainder by a byte and adds
// a row, eight codewords at a time.
template <size_t N>
struct LaneDivisor {
  static constexpr size_t kLanes = (N + 7) / 8;
  std::array<std::array<uint64_t, kLanes>, 64> Rows{};
};

template <size_t N>
constexpr LaneDivisor<N> BuildLaneDivisor(const std::array<uint8_t, N>& generator) {
  LaneDivisor<N> divisor;
  for (int f = 0; f < 64; ++f)
    for (size_t j = 0; j < N; ++j)
      divisor.Rows[f][j / 8] |= uint64_t{kGf64.Multiply(static_cast<uint8_t>(f), generator[j])} << (8 * (j % 8));
  return divisor;
}

// Writes into ecc the remainder of data(x) * x^n divided by Generator, data[0] being the highest
// power. Codewords must be 0..63.
template <const auto& Generator>
void ReedSolomonRemainder(std::span<const uint8_t> data, std::span<uint8_t, std::size(Generator)> ecc) {
  constexpr size_t n = std::size(Generator);
  static constexpr LaneDivisor<n> kDivisor = BuildLaneDivisor(Generator);
  constexpr size_t lanes = LaneDivisor<n>::kLanes;
  // Byte j of the remainder is ecc[j]; the bytes past n stay 0.
  std::array<uint64_t, lanes> remainder{};
  for (uint8_t word : data) {
    const auto& row = kDivisor.Rows[(word ^ remainder[0]) & 63];
    for (size_t l = 0; l + 1 < lanes; ++l) remainder[l] = ((remainder[l] >> 8) | (remainder[l + 1] << 56)) ^ row[l];
    remainder[lanes - 1] = (remainder[lanes - 1] >> 8) ^ row[lanes - 1];
  }
  for (size_t j = 0; j < n; ++j) ecc[j] = static_cast<uint8_t>(remainder[j / 8] >> (8 * (j % 8)));
}

// Structured-append position; used only when On, with 1 <= SymbolID <= SymbolCount <= 8.
struct StructuredAppendPosition {
  bool On = false;
  int SymbolID = 1;
  int SymbolCount = 2;
};

using PrimaryMessage = std::array<uint8_t, 10>;
using SymbolWords = std::array<uint8_t, kSymbolCodewords>;

// The two structured-append codewords put in front of the text's codewords.
std::array<uint8_t, 2> StructuredAppendCodewords(const StructuredAppendPosition& position);

// Arranges the symbol for mode 2..6: inserts the structured-append codewords into the sequence
// (its last two codewords drop off), takes the primary data (the carrier message in modes 2 and
// 3, otherwise the mode and sequence codewords 0..8), the secondary data (84 codewords, 68 in
// mode 5) split by even and odd positions into two blocks, adds the error correction and
// writes the 144 codewords in symbol order. sequence must hold 144 codewords (EncodeCodeSets).
void AddHexErrorCorrection(int mode, const PrimaryMessage& carrierPrimary, CodewordSequence& sequence,
                            const StructuredAppendPosition& position, SymbolWords& out);

}  // namespace tarn::hexmark
