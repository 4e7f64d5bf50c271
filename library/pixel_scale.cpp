#include "library/pixel_scale.h"

#include "hexmark/hexmark_control.h"
#include "linear/linear_control.h"

namespace tarn::library {

void ApplyPixelScale(SymbolControl& control, int32_t pixels, const DrawingBox& box, bool asBitmap) {
  ControlState& state = control.MutableState();
  switch (control.Kind()) {
    // A size of 0 keeps the pixels of the last drawing: those are the pixels given, whatever the
    // resolution or the box.
    case ControlKind::DataMatrix:
    case ControlKind::QrCode:
      state.ModuleSize = 0.0f;
      state.ModulePixels = pixels;
      break;
    case ControlKind::Pdf417:
      state.NarrowBarWidth = 0.0f;
      state.NarrowPixels = pixels;
      break;
    // The linear bar height is BarHeight / NarrowBarWidth modules: both change by one factor.
    case ControlKind::Linear: {
      const float width = static_cast<const Linear&>(control).NarrowBarWidthForPixels(pixels, box);
      state.BarHeight = state.BarHeight / state.NarrowBarWidth * width;
      state.NarrowBarWidth = width;
      break;
    }
    case ControlKind::Hexmark:
      state.Ratio = static_cast<const Hexmark&>(control).RatioForPitch(pixels, box, asBitmap);
      break;
  }
}

SizeProperties SizePropertiesOf(const ControlState& state) {
  return SizeProperties{state.ModuleSize, state.NarrowBarWidth, state.BarHeight,
                        state.Ratio,      state.ModulePixels,   state.NarrowPixels};
}

void RestoreSizeProperties(ControlState& state, const SizeProperties& saved) {
  state.ModuleSize = saved.ModuleSize;
  state.NarrowBarWidth = saved.NarrowBarWidth;
  state.BarHeight = saved.BarHeight;
  state.Ratio = saved.Ratio;
  state.ModulePixels = saved.ModulePixels;
  state.NarrowPixels = saved.NarrowPixels;
}

}  // namespace tarn::library
