#include "stackline/pdf417_error_correction.h"

namespace tarn {

// Polynomial division of the data by g(x). The remainder register is kept in symbol order
// (ecc[m] holds the coefficient of x^(k-1-m)), so the result needs no reversal at the end.
void ComputePdf417ErrorCorrection(std::span<const uint16_t> data, int32_t level, std::span<uint16_t> ecc) {
  const std::span<const uint16_t> a = Pdf417EcCoefficients(level);
  const auto k = static_cast<int32_t>(a.size());
  for (uint16_t& value : ecc) value = 0;
  for (const uint16_t d : data) {
    const int32_t t = (d + ecc[0]) % kPdf417Prime;
    for (int32_t m = 0; m < k - 1; ++m)
      ecc[m] = static_cast<uint16_t>((ecc[m + 1] + kPdf417Prime - t * a[k - 1 - m] % kPdf417Prime) % kPdf417Prime);
    ecc[k - 1] = static_cast<uint16_t>((kPdf417Prime - t * a[0] % kPdf417Prime) % kPdf417Prime);
  }
  for (uint16_t& value : ecc)
    if (value != 0) value = static_cast<uint16_t>(kPdf417Prime - value);
}

}  // namespace tarn
