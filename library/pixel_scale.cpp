/*
 * Saves and restores the six size properties that SymbolControl::ScaleToPixels writes, so that
 * once a pixel-scaled image is drawn the state can be returned to the values it held before.
 */
#include "library/pixel_scale.h"

namespace tarn::library {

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
