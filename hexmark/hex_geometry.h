#pragma once
// Pixel geometry of the hexagonal symbol: resolution rules, module size, row pitch, bullseye
// radii and the quarter turns about the bullseye centre.
#include <array>
#include <cstdint>

#include "core/device.h"
#include "core/drawing_box.h"
#include "render/draw_surface.h"

namespace tarn {

// Which resolution a request draws or measures with.
enum class HexResolutionRule {
  // Render, GetActualSize with a target device, SaveAsBMP: the target's vertical resolution at
  // every orientation, used as it is.
  TargetVertical,
  // Host paint, SaveAsWMF, CopyToClipboard, ImageData, GetActualSize on the screen: the
  // target's resolution along the symbol's horizontal axis (the screen's when the target reports
  // 0), multiplied by 15 for targets above 200 dpi and for boxes larger than 1000 x 1000.
  SymbolAxis,
};

// The resolution R in dots per inch for a request; never negative. target is the device drawn
// into or measured for; screen supplies the fallback of the SymbolAxis rule.
int32_t HexResolution(HexResolutionRule rule, const Device& target, const Device& screen, int16_t orientation,
                      const DrawingBox& box);

// Largest scaled resolution S used; larger products (absurd resolutions) are reduced to it so
// that every pixel coordinate stays well inside 32 bits.
inline constexpr int32_t kMaxHexScaledResolution = 1'000'000;

struct HexGeometry {
  int32_t S = 0;                    // scaled resolution 1.4 x Ratio x R, truncated
  double A = 0.0;                   // S / 25: pixels per unit of the nominal dimensions
  std::array<int32_t, 6> Radii{};   // bullseye radii r0 (innermost) .. r5
  int32_t W = 0;                    // module width and column pitch
  int32_t H = 0;                    // module height
  int32_t P = 0;                    // row pitch
  int32_t Gap = 0;                  // gap b between neighbouring modules
  int32_t Cx = 0;                   // bullseye centre in symbol coordinates
  int32_t Cy = 0;

  // An empty geometry (resolution 0) draws nothing but the background and measures 0 x 0.
  bool Empty() const { return W == 0; }
  int32_t Width() const { return 30 * W; }
  int32_t Height() const { return Empty() ? 0 : 32 * P + H; }
};

// Geometry for resolution R (>= 0) and Ratio; S = 0 (R = 0, or a Ratio that is not a positive
// number) gives the empty geometry.
HexGeometry ComputeHexGeometry(int32_t resolution, float ratio);
// The geometry of a scaled resolution S itself (0 to kMaxHexScaledResolution).
HexGeometry HexGeometryOfScaledResolution(int32_t scaled);
// The scaled resolution S nearest the nominal proportions whose module width (the column pitch)
// is `pitch` pixels; 0 when no S up to kMaxHexScaledResolution draws that pitch.
int32_t ScaledResolutionForPitch(int32_t pitch);
// The Ratio that makes `resolution` (> 0) scale to `scaled`: half a step above it, so that the
// single-precision Ratio still truncates to that S; 0 for a scaled or resolution of 0 or less.
float RatioForScaledResolution(int32_t scaled, int32_t resolution);

// Turns a point in symbol coordinates about the bullseye centre: 1 = a quarter turn clockwise
// on a y-down surface, 2 = half turn, 3 = counter-clockwise; orientation must be 0..3.
Point TurnAboutBullseye(Point point, const HexGeometry& geometry, int16_t orientation);

// The eight corners of a module polygon (used when H > 3), relative to the module's top-left
// corner, at orientation 0.
std::array<Point, 8> HexModuleCorners(const HexGeometry& geometry);

// Whether cell (x, y), 0 <= x < W, 0 <= y < H, of the small-module pixel mask (used when H <= 3)
// is set: the rectangle from (b, b) with its four corner triangles cut off.
bool HexMaskCell(const HexGeometry& geometry, int32_t x, int32_t y);

// Top-left corner of module (row, column) in symbol coordinates; odd rows start half a module
// width to the right.
Point HexModuleOrigin(const HexGeometry& geometry, int32_t row, int32_t column);

}  // namespace tarn
