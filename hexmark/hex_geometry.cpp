/*
 * Derives every pixel size of the symbol from one scaled resolution S. HexResolution picks the
 * device resolution R, ComputeHexGeometry scales it by 1.4 x Ratio and caps it, and
 * HexGeometryOfScaledResolution turns S into module width, height, row pitch, gap, bullseye radii
 * and centre. ScaledResolutionForPitch and RatioForScaledResolution run the chain backwards to
 * reach a wanted module width. The remaining functions place module shapes and turn points using
 * only those sizes.
 */
#include "hexmark/hex_geometry.h"

#include <cassert>
#include <algorithm>
#include <cmath>

#include "core/paint_scale.h"

namespace tarn {
namespace {

// Only five decimals; the height and pitch below are computed with this value, not with
// std::sqrt(3.0).
constexpr double kSqrt3 = 1.73205;  // the constant k of the module proportions

// Truncates, then adds 1 when the dropped fraction is 0.5 or more. x is >= 0 and small.
int32_t Nearest(double x) {
  const double whole = std::trunc(x);
  return static_cast<int32_t>(whole) + (x - whole >= 0.5 ? 1 : 0);
}

int32_t Truncate(double x) { return static_cast<int32_t>(std::trunc(x)); }

int32_t ScaledResolution(int32_t resolution, float ratio) {
  // At Ratio 1 and 96 dpi, s = 1.4 * 96 = 134.4, which truncates to S = 134.
  const double s = 1.4 * static_cast<double>(ratio) * static_cast<double>(resolution);
  if (!(s > 0.0)) return 0;  // also NaN
  return s >= kMaxHexScaledResolution ? kMaxHexScaledResolution : Truncate(s);
}

bool WithinProportions(int32_t w, int32_t p, double a) {
  const double width = 29.0 * w / a;
  const double height = 32.0 * p / a;
  return width >= 24.0 && width <= 27.0 && height >= 22.9 && height <= 25.8;
}

}  // namespace

int32_t HexResolution(HexResolutionRule rule, const Device& target, const Device& screen, int16_t orientation,
                      const DrawingBox& box) {
  // This rule ignores orientation and box; a negative resolution becomes 0.
  if (rule == HexResolutionRule::TargetVertical) return std::max(target.VerticalResolution(), 0);
  const bool horizontalAxis = orientation == 0 || orientation == 2;
  auto along = [horizontalAxis](const Device& device) {
    return horizontalAxis ? device.HorizontalResolution() : device.VerticalResolution();
  };
  int32_t t = along(target);
  if (t == 0) t = along(screen);
  t = std::max(t, 0);
  if (const float scale = PaintScale(t, box); scale != 1.0f) {
    const float product = scale * static_cast<float>(t);
    // The bound is compared in float before converting, because converting a float at or above
    // 2^31 to int32_t is undefined; such products saturate instead.
    return product >= 2147483648.0f ? INT32_MAX : static_cast<int32_t>(product);
  }
  return t;
}

HexGeometry ComputeHexGeometry(int32_t resolution, float ratio) {
  return HexGeometryOfScaledResolution(ScaledResolution(std::max(resolution, 0), ratio));
}

HexGeometry HexGeometryOfScaledResolution(int32_t scaled) {
  HexGeometry g;
  g.S = std::clamp(scaled, 0, kMaxHexScaledResolution);
  if (g.S == 0) return g;
  const double a = g.S / 25.0;
  g.A = a;
  constexpr std::array<double, 6> kRadii{0.51, 1.18, 1.86, 2.53, 3.20, 3.87};
  for (size_t t = 0; t < kRadii.size(); ++t) g.Radii[t] = Nearest(kRadii[t] * a);

  // For S = 134: A = 5.36, W = trunc(136.68) / 29 = 4, H = Nearest(4.62) = 5 and P = Nearest(3.46)
  // = 3.
  g.W = Truncate(25.5 * a) / 29;
  g.H = Nearest(2.0 * g.W / kSqrt3);
  g.P = Nearest(1.5 * g.W / kSqrt3);
  // One correction step when the module width or the row pitch strays from the nominal
  // proportions; the grown sizes are truncated, not rounded.
  if (!WithinProportions(g.W, g.P, a)) {
    // Continuing S = 134: the width test gives 29 * 4 / 5.36 = 21.6, below 24, so W = 5, H =
    // trunc(5.77) = 5 and P = trunc(4.33) = 4.
    g.W += 1;
    g.H = Truncate(2.0 * g.W / kSqrt3);
    g.P = Truncate(1.5 * g.W / kSqrt3);
  }
  // The centre is the middle of column 14 and row 16; with W = 5, H = 5 and P = 4 this gives (72,
  // 66).
  g.Cx = g.W / 2 + 14 * g.W;
  g.Cy = g.H / 2 + 16 * g.P;
  g.Gap = Nearest(0.12 * a);
  return g;
}

int32_t ScaledResolutionForPitch(int32_t pitch) {
  if (pitch <= 0) return 0;
  // The nominal module width is 25.5 / 29 of A = S / 25; the nearest S that gives the pitch
  // keeps the gaps and the bullseye closest to their nominal proportions.
  const int32_t nominal = Nearest(29.0 * 25.0 * pitch / 25.5);
  for (int32_t step = 0; step <= nominal; ++step) {
    for (const int32_t scaled : {nominal - step, nominal + step}) {
      if (scaled > 0 && scaled <= kMaxHexScaledResolution && HexGeometryOfScaledResolution(scaled).W == pitch)
        return scaled;
    }
  }
  return 0;
}

float RatioForScaledResolution(int32_t scaled, int32_t resolution) {
  if (scaled <= 0 || resolution <= 0) return 0.0f;
  // For S = 142 at 96 dpi, the ratio is 142.5 / 134.4; scaling by 1.4 * 96 gives 142.5 back, which
  // truncates to 142 despite float rounding.
  return static_cast<float>((scaled + 0.5) / (1.4 * resolution));
}

Point TurnAboutBullseye(Point point, const HexGeometry& g, int16_t orientation) {
  assert(orientation >= 0 && orientation <= 3);
  switch (orientation) {
    // A point one pixel right of the centre, (Cx + 1, Cy), maps to (Cx, Cy + 1), directly below
    // it, which is a clockwise quarter turn on a y-down surface.
    case 1: return {g.Cx + g.Cy - point.Y, g.Cy - g.Cx + point.X};
    case 2: return {2 * g.Cx - point.X, 2 * g.Cy - point.Y};
    case 3: return {g.Cx - g.Cy + point.Y, g.Cy + g.Cx - point.X};
    default: return point;
  }
}

std::array<Point, 8> HexModuleCorners(const HexGeometry& g) {
  const int32_t b = g.Gap;
  const int32_t q = g.W - b;
  // d is the length cut from each corner of the module: with W = 5 and Gap 1, q = 4, d = 1 and e =
  // 2.
  const int32_t d = (q - q / 3) / 2;
  const int32_t e = d + b;
  const int32_t w = g.W;
  const int32_t h = g.H;
  return {{{e - 1, b}, {w - d - 1, b}, {w - 1, e}, {w - 1, h - d - 1},
           {w - d - 1, h - 1}, {e - 1, h - 1}, {b - 1, h - d - 1}, {b - 1, e}}};
}

bool HexMaskCell(const HexGeometry& g, int32_t x, int32_t y) {
  const int32_t b = g.Gap;
  if (x < b || x >= g.W || y < b || y >= g.H) return false;
  const int32_t q = g.W - b;
  const int32_t d = (q - q / 3) / 2;
  const int32_t u = x - b;
  const int32_t v = y - b;
  const int32_t uFar = g.W - b - 1 - u;
  const int32_t vFar = g.H - b - 1 - v;
  // Each test cuts one corner triangle; u and v are measured from the top-left of the inner
  // rectangle, uFar and vFar from its far edges. With W = H = 3 and Gap 0, d = 1 and the four
  // corner cells drop out, leaving a plus shape.
  return u + v >= d && uFar + v >= d && u + vFar >= d && uFar + vFar >= d;
}

Point HexModuleOrigin(const HexGeometry& g, int32_t row, int32_t column) {
  // Odd rows are offset by half a module width, which makes neighbouring rows interlock.
  const int32_t shift = (row % 2 == 1) ? g.W / 2 : 0;
  return {shift + column * g.W, row * g.P};
}

}  // namespace tarn
