#include "stackline/pdf417_error_correction.h"

#include <cassert>

namespace tarn {

// Polynomial division of the data by g(x). The remainder register is kept in symbol order
// (ecc[m] holds the coefficient of x^(k-1-m)), so the result needs no reversal at the end.
// Adding 929 x 929 keeps each step non-negative with a single reduction (the sum stays below 2^20).
void ComputePdf417ErrorCorrection(std::span<const uint16_t> data, int32_t level, std::span<uint16_t> ecc) {
  assert(level >= 0 && level <= kPdf417MaxEcLevel && static_cast<int32_t>(ecc.size()) == Pdf417EcCount(level));
  const std::span<const uint16_t> a = Pdf417EcCoefficients(level);
  const auto k = static_cast<int32_t>(a.size());
  constexpr int32_t kSquare = kPdf417Prime * kPdf417Prime;
  for (uint16_t& value : ecc) value = 0;
  for (const uint16_t d : data) {
    const int32_t t = (d + ecc[0]) % kPdf417Prime;
    for (int32_t m = 0; m < k - 1; ++m)
      ecc[m] = static_cast<uint16_t>((ecc[m + 1] + kSquare - t * a[k - 1 - m]) % kPdf417Prime);
    ecc[k - 1] = static_cast<uint16_t>((kSquare - t * a[0]) % kPdf417Prime);
  }
  for (uint16_t& value : ecc)
    if (value != 0) value = static_cast<uint16_t>(kPdf417Prime - value);
}

}  // namespace tarn
