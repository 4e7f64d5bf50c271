/*
 * Specializes SymbolControl for square-module symbols. It picks the module pixel size by the
 * resolution rule the base passes in, stores that size in the control state and draws through
 * DrawSquareModules. It answers the row, column, size and pattern queries from a freshly
 * regenerated pattern. ExportExtent and later drawings start from the stored pixels, which
 * ScaleToPixels can also set directly.
 */
#include "render/square_module_control.h"

namespace tarn {

SquareModuleControl::SquareModuleControl(const ControlRules& rules, SquareModuleRules drawing, HostSite* site,
                                         const Device* screen)
    : SymbolControl(rules, site, screen), drawing_(drawing) {}

Status SquareModuleControl::Render(DrawSurface& target, int16_t x, int16_t y) {
  if (!drawing_.RenderInPixelUnits) return SymbolControl::Render(target, x, y);
  target.UsePixelUnits();
  // RestoreUnits runs after the base Render returns, whatever status it reports, so a failed
  // render still restores the target's units.
  const Status status = SymbolControl::Render(target, x, y);
  target.RestoreUnits();
  return status;
}

bool SquareModuleControl::DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) {
  // An empty encode result draws nothing and leaves the stored module pixels as they were.
  if (!symbol) return false;
  ControlState& state = MutableState();
  // The surface itself is the target device. Render uses its resolution, with the optional screen
  // fallback. Painting passes the screen's resolution with a scale from the surface and box. The
  // result replaces the stored value before drawing.
  state.ModulePixels =
      rule == ResolutionRule::Render
          ? RenderModulePixels(state.ModulePixels, state.ModuleSize, surface, Screen(), state.Orientation,
                               drawing_.RenderFallback)
          : PaintModulePixels(state.ModulePixels, state.ModuleSize, Screen(), surface, state.Box, state.Orientation);
  return DrawSquareModules(surface, &symbol.Symbol, state.Box, state.ModulePixels, state.DrawnBarColor(),
                           state.DrawnBackColor(), state.Orientation, state.BorderStyle);
}

// A size of 0 keeps the pixels of the last drawing: those are the pixels given, whatever the
// resolution or the box.
void SquareModuleControl::ScaleToPixels(int32_t pixels, const DrawingBox& /*box*/, bool /*asBitmap*/) {
  MutableState().ModuleSize = 0.0f;
  MutableState().ModulePixels = pixels;
}

SymbolExtent SquareModuleControl::ExportExtent(const EncodeResult& symbol, const DrawingBox& box,
                                               bool /*asBitmap: both exports draw square modules alike*/) const {
  const ControlState& state = State();
  // The screen serves as both devices, so the extent follows the screen and the given box, not the
  // export target, and the state is left unchanged.
  const int64_t pixels =
      PaintModulePixels(state.ModulePixels, state.ModuleSize, Screen(), Screen(), box, state.Orientation);
  return SymbolExtent{symbol.Symbol.Columns * pixels, symbol.Symbol.Rows * pixels, pixels};
}

Status SquareModuleControl::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  return AnswerActualRC(Regenerate(EntryPoint::ActualRC).Pattern(), Rules().NoSymbol, rows, columns);
}

Status SquareModuleControl::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width,
                                          int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  return AnswerActualSize(Regenerate(EntryPoint::ActualSize).Pattern(), Rules().NoSymbol, MutableState(),
                          ResolutionSource(screenIsTarget, target), width, height);
}

Status SquareModuleControl::GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                                           InterfaceBool* result) {
  // Only the four answer pointers are checked; buffer is passed to CopyPatternData as given.
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  return CopyPatternData(Regenerate(EntryPoint::PatternData).Pattern(), Rules().NoSymbol.Code, buffer, size, rows,
                         columns, result);
}

}  // namespace tarn
