#include "render/square_module_control.h"

namespace tarn {

SquareModuleControl::SquareModuleControl(ControlKind kind, HostSite* site, const Device* screen,
                                         SquareModuleRules rules)
    : SymbolControl(kind, site, screen), rules_(rules) {}

Status SquareModuleControl::Render(DrawSurface& target, int16_t x, int16_t y) {
  if (!rules_.RenderInPixelUnits) return SymbolControl::Render(target, x, y);
  target.UsePixelUnits();
  const Status status = SymbolControl::Render(target, x, y);
  target.RestoreUnits();
  return status;
}

bool SquareModuleControl::Draw(DrawSurface& surface, EntryPoint entry, ResolutionRule rule) {
  const ModulePattern* pattern = Regenerate(entry);
  if (pattern == nullptr) return false;
  ControlState& state = MutableState();
  state.ModulePixels =
      rule == ResolutionRule::Render
          ? RenderModulePixels(state.ModulePixels, state.ModuleSize, surface, Screen(), state.Orientation,
                               rules_.RenderFallback)
          : PaintModulePixels(state.ModulePixels, state.ModuleSize, Screen(), surface, state.Box, state.Orientation);
  return DrawSquareModules(surface, pattern, state.Box, state.ModulePixels, state.BarColor, state.BackColor,
                           state.Orientation, state.BorderStyle);
}

Status SquareModuleControl::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  return AnswerActualRC(Regenerate(EntryPoint::ActualRC), rules_.NoSymbol, rows, columns);
}

Status SquareModuleControl::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width,
                                          int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  return AnswerActualSize(Regenerate(EntryPoint::ActualSize), rules_.NoSymbol, MutableState(),
                          ResolutionSource(screenIsTarget, target), width, height);
}

Status SquareModuleControl::GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                                           InterfaceBool* result) {
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  return CopyPatternData(Regenerate(EntryPoint::PatternData), rules_.NoSymbol.Code, buffer, size, rows, columns,
                         result);
}

}  // namespace tarn
