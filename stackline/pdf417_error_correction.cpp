#include "stackline/pdf417_error_correction.h"

#include <array>
#include <cassert>

namespace tarn {

// Polynomial division of the data by g(x). The remainder register is kept in symbol order
// (register[m] holds the coefficient of x^(k-1-m)), so the result needs no reversal at the end.
// The register is reduced modulo 929 only where a value is used: each entry gathers at most k
// products below 929 x 929 between entering the register and leaving it, at most 512 x 861,184 in
// magnitude, within 32 bits; so the inner step is a multiply and a subtraction.
void ComputePdf417ErrorCorrection(std::span<const uint16_t> data, int32_t level, std::span<uint16_t> ecc) {
  assert(level >= 0 && level <= kPdf417MaxEcLevel && static_cast<int32_t>(ecc.size()) == Pdf417EcCount(level));
  const std::span<const uint16_t> a = Pdf417EcCoefficients(level);
  const auto k = static_cast<int32_t>(a.size());
  auto reduced = [](int32_t value) { return (value % kPdf417Prime + kPdf417Prime) % kPdf417Prime; };
  constexpr auto kMaxCount = static_cast<size_t>(Pdf417EcCount(kPdf417MaxEcLevel));
  // The coefficients in register order, as 32-bit values: the step is then a plain vector operation.
  std::array<int32_t, kMaxCount> coefficient{};
  for (int32_t m = 0; m < k; ++m) coefficient[m] = a[k - 1 - m];
  std::array<int32_t, kMaxCount + 1> remainder{};  // remainder[k] stays 0
  for (const uint16_t d : data) {
    const int32_t t = reduced(d + remainder[0]);
    for (int32_t m = 0; m < k; ++m) remainder[m] = remainder[m + 1] - t * coefficient[m];
  }
  for (int32_t m = 0; m < k; ++m) {
    const int32_t value = reduced(remainder[m]);
    ecc[m] = static_cast<uint16_t>(value != 0 ? kPdf417Prime - value : 0);
  }
}

}  // namespace tarn
