#pragma once
// Drawing of square-module symbols (Data Matrix, QR Code) into the DrawingBox: module size from the
// device resolution, centring, orientation, background, modules and the border (also used by the
// PDF417 drawing).
#include <cstdint>

#include "core/device.h"
#include "core/drawing_box.h"
#include "core/module_pattern.h"
#include "render/draw_surface.h"

namespace tarn {

// BorderStyle values; any other value draws no border.
inline constexpr int16_t kBorderNone = 0;
inline constexpr int16_t kBorderDashed = 1;
inline constexpr int16_t kBorderSolid = 2;

// The device resolution along the symbol's horizontal axis: the device's horizontal resolution at
// Orientation 0 and 2, its vertical one at every other value.
int32_t AxisResolution(const Device& device, int16_t orientation);

// Module pixels on the paint path (host paint and every export): the screen's axis resolution
// times PaintScale (core/paint_scale.h); a target that reports 0 along the axis is replaced by the screen for the scale
// test. moduleSize 0 keeps `previous`.
int32_t PaintModulePixels(int32_t previous, float moduleSize, const Device& screen, const Device& target,
                          const DrawingBox& box, int16_t orientation);

// Whether Render falls back to the screen when the target reports a resolution of 0.
enum class ScreenFallback { kNone, kWhenZero };

// Module pixels for Render: the target's axis resolution, scale 1; with kWhenZero (Data Matrix) a
// target reporting 0 is replaced by the screen, with kNone (QR Code) it gives 0-pixel modules.
// moduleSize 0 keeps `previous`.
int32_t RenderModulePixels(int32_t previous, float moduleSize, const Device& target, const Device& screen,
                           int16_t orientation, ScreenFallback fallback);

// Offsets of the symbol in the box: A along the symbol's own horizontal axis, B along its vertical
// one, each (box side - symbol side) / 2 truncated toward zero; negative when the symbol overflows.
struct SymbolMargins {
  int64_t A = 0;
  int64_t B = 0;
};
SymbolMargins MarginsFor(const ModulePattern& pattern, int64_t modulePixels, const DrawingBox& box,
                         int16_t orientation);

// Draws `pattern` centred in `box`: the whole box in backColor, each dark module as a
// modulePixels square in barColor placed by `orientation` (0, 1, 2, 3 = 0, 90, 180, 270 degrees;
// any other value draws no module), then the border of `borderStyle`. Nothing is clipped: a
// symbol larger than the box overflows it on both sides. A null pattern (no symbol fits) draws
// nothing at all and returns false; otherwise returns true.
bool DrawSquareModules(DrawSurface& surface, const ModulePattern* pattern, const DrawingBox& box,
                       int32_t modulePixels, uint32_t barColor, uint32_t backColor, int16_t orientation,
                       int16_t borderStyle);

// The border of the box with the surface's current pen: kBorderSolid four 1-pixel lines on the
// box's outermost pixels, kBorderDashed 4-pixel dashes and gaps, every other value nothing.
void DrawBorder(DrawSurface& surface, const DrawingBox& box, int16_t borderStyle);

}  // namespace tarn
