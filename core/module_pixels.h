#pragma once
// Module edge in device pixels from a length in centimetres.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarn {

// f = (resolution x scale x centimetres) / 2.54: the product in single precision (as the
// controls have always computed it), the division in double precision.
inline double PixelsFromCentimetres(int32_t resolution, float scale, float centimetres) {
  const float product = static_cast<float>(resolution) * scale * centimetres;
  return static_cast<double>(product) / 2.54;
}

// Truncates toward zero and adds 1 when the dropped fraction exceeds one half (exactly 0.5 rounds down).
// Values beyond the 32-bit range (absurd sizes written by a host) are clamped, never undefined.
inline int32_t RoundModulePixels(double f) {
  if (!(f == f)) return 0;
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  const double whole = std::trunc(f);
  auto pixels = static_cast<int32_t>(whole);
  if (f - whole > 0.5) ++pixels;
  return pixels;
}

// A size computed in 64 bits as a 32-bit answer: beyond the range it saturates, never wraps, so a
// huge module size reports the largest size rather than a negative one.
constexpr int32_t SaturateToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The module size rule shared by every square-module path: ModuleSize 0 keeps the previous value.
inline int32_t ModulePixelsFor(int32_t previous, int32_t resolution, float scale, float moduleSize) {
  if (moduleSize == 0.0f) return previous;
  return RoundModulePixels(PixelsFromCentimetres(resolution, scale, moduleSize));
}

}  // namespace tarn
