#pragma once
// Images sized in pixels rather than centimetres: a whole number of pixels for each module (each
// narrow bar of PDF417 and the linear symbols; the distance between neighbouring hexagon centres
// of Hexmark), whatever the screen's resolution, the factor 15 of the paint path, or the size of
// the symbol. The screen's resolution is then only what the file states.
#include <cstdint>

#include "core/control_state.h"
#include "core/drawing_box.h"
#include "render/symbol_control.h"

namespace tarn::library {

// Pixels a module may take: a bound well past any real label, under which the drawing budget
// (render/drawing_budget.h) still refuses what would not fit.
inline constexpr int32_t kMostPixelsPerModule = 1000;

constexpr bool IsPixelScale(int32_t pixels) { return pixels >= 1 && pixels <= kMostPixelsPerModule; }

// Writes the control's size properties (ModuleSize, NarrowBarWidth with BarHeight, Ratio, and
// the module pixels they keep) so that an export into a box of box's size, by the rule of
// SaveAsBMP (asBitmap) or of the metafile exports, draws `pixels` per module. The symbol keeps
// its proportions: PDF417 rows stay Y2XRatio modules high, linear bars BarHeight / NarrowBarWidth.
void ApplyPixelScale(SymbolControl& control, int32_t pixels, const DrawingBox& box, bool asBitmap);

// Whether the properties ApplyPixelScale writes are read by the control's encoder too (the linear
// bar height in modules, BarHeight / NarrowBarWidth), so that a scaled symbol is encoded anew.
constexpr bool ScaleChangesEncoding(ControlKind kind) { return kind == ControlKind::Linear; }

// The properties ApplyPixelScale writes, to be put back once the image is drawn.
struct SizeProperties {
  float ModuleSize = 0.0f;
  float NarrowBarWidth = 0.0f;
  float BarHeight = 0.0f;
  float Ratio = 0.0f;
  int32_t ModulePixels = 0;
  int32_t NarrowPixels = 0;
};
SizeProperties SizePropertiesOf(const ControlState& state);
void RestoreSizeProperties(ControlState& state, const SizeProperties& saved);

}  // namespace tarn::library
