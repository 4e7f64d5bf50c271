/*
 * Answers the controls' symbol queries from a module pattern, or from the caller's no-symbol
 * answer or status when the pattern is null. Each function refuses null out-pointers before
 * writing anything. AnswerActualSize also refreshes state.ModulePixels, and CopyPatternData
 * follows a size-then-fill protocol.
 */
#include "core/pattern_queries.h"

#include "core/module_pixels.h"

namespace tarn {

Status AnswerActualRC(const ModulePattern* pattern, NoSymbolAnswer noSymbol, int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  if (pattern == nullptr) {
    *rows = *columns = noSymbol.Value;
    return noSymbol.Code;
  }
  *rows = pattern->Rows;
  *columns = pattern->Columns;
  return kOk;
}

Status AnswerActualSize(const ModulePattern* pattern, NoSymbolAnswer noSymbol, ControlState& state,
                        const Device* device, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  if (pattern == nullptr) {
    *width = *height = noSymbol.Value;
    return noSymbol.Code;
  }
  int32_t resolution = 0;
  if (device != nullptr) {
    // Orientations 0 and 2 take the vertical resolution and the others take the horizontal one;
    // with no device the resolution stays 0.
    const bool upright = state.Orientation == 0 || state.Orientation == 2;
    resolution = upright ? device->VerticalResolution() : device->HorizontalResolution();
  }
  // This uses scale 1, not the paint factor: resolution 96 and ModuleSize 0.1 give 3.78, so 4
  // pixels, and a 21 x 21 pattern gives 84 x 84.
  state.ModulePixels = ModulePixelsFor(state.ModulePixels, resolution, 1.0f, state.ModuleSize);
  const int64_t pixels = state.ModulePixels;
  *width = SaturateToInt32(pattern->Columns * pixels);
  *height = SaturateToInt32(pattern->Rows * pixels);
  return kOk;
}

Status CopyPatternData(const ModulePattern* pattern, Status noSymbolStatus, uint16_t* buffer, int32_t* size,
                       int16_t* rows, int16_t* columns, InterfaceBool* result) {
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  if (pattern == nullptr) {
    *size = 0;
    *rows = *columns = 0;
    *result = kTrue;
    return noSymbolStatus;
  }
  const int32_t count = pattern->Rows * pattern->Columns;
  *rows = static_cast<int16_t>(pattern->Rows);
  *columns = static_cast<int16_t>(pattern->Columns);
  // *size enters as the capacity. When it is too small, the needed count comes back with result
  // false, and buffer may be null.
  if (*size < count) {
    *size = count;
    *result = kFalse;
    return kOk;
  }
  if (buffer == nullptr) return kInvalidPointer;
  for (int32_t i = 0; i < count; ++i) buffer[i] = pattern->Cells[i] ? u'1' : u'0';
  *size = count;
  *result = kTrue;
  return kOk;
}

}  // namespace tarn
