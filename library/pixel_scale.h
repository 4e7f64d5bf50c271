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

// Whether the properties SymbolControl::ScaleToPixels writes are read by the control's encoder too (the linear
// bar height in modules, BarHeight / NarrowBarWidth), so that a scaled symbol is encoded anew.
constexpr bool ScaleChangesEncoding(ControlKind kind) { return kind == ControlKind::Linear; }

// The properties SymbolControl::ScaleToPixels writes, to be put back once the image is drawn.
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
