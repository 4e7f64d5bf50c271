#pragma once
// Reed-Solomon error correction of PDF417 over the integers modulo 929.
#include <array>
#include <cstdint>
#include <span>

#include "stackline/pdf417_ec_coefficients.h"

namespace tarn {

inline constexpr int32_t kPdf417Prime = 929;
inline constexpr int32_t kPdf417MaxEcLevel = 8;

// Number of error correction codewords of a level 0..8: 2 to the power (level + 1).
constexpr int32_t Pdf417EcCount(int32_t level) { return 2 << level; }

namespace stackline {

// Offset of a level's coefficients in the joined table: the counts of the lower levels, 2 + 4 + ...
constexpr int32_t CoefficientOffset(int32_t level) { return Pdf417EcCount(level) - 2; }
inline constexpr int32_t kCoefficientTotal = CoefficientOffset(kPdf417MaxEcLevel + 1);  // 1022

// kGeneratorCoefficients (generated) holds every level's coefficients at CoefficientOffset(level).
static_assert(kGeneratorCoefficients.size() == static_cast<size_t>(kCoefficientTotal));

}  // namespace stackline

// The generator coefficients a[0..k-1] of a level 0..8, constant term first.
constexpr std::span<const uint16_t> Pdf417EcCoefficients(int32_t level) {
  return std::span<const uint16_t>(stackline::kGeneratorCoefficients)
      .subspan(static_cast<size_t>(stackline::CoefficientOffset(level)), static_cast<size_t>(Pdf417EcCount(level)));
}

// Computes the error correction codewords of a data region (codeword values 0..928, the length
// descriptor first) at a level 0..8 into ecc, which must hold exactly Pdf417EcCount(level) entries.
// The codewords come out in symbol order: ecc[0] follows the last data codeword.
void ComputePdf417ErrorCorrection(std::span<const uint16_t> data, int32_t level, std::span<uint16_t> ecc);

}  // namespace tarn
