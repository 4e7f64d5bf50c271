#pragma once
// The controls whose symbols are square modules (Data Matrix, QR Code): drawing through the
// shared square-module routine and the symbol queries over a ModulePattern.
#include "core/module_pattern.h"
#include "core/pattern_queries.h"
#include "render/square_modules.h"
#include "render/symbol_control.h"

namespace tarn {

// How a square-module symbology differs from the other one.
struct SquareModuleRules {
  // What GetActualRC, GetActualSize and GetPatternData report when no symbol fits.
  NoSymbolAnswer NoSymbol;
  // Whether Render replaces a target resolution of 0 by the screen's.
  ScreenFallback RenderFallback;
  // Whether Render switches the target to pixel units while it draws.
  bool RenderInPixelUnits;
};

class SquareModuleControl : public SymbolControl {
 public:
  SquareModuleControl(ControlKind kind, HostSite* site, const Device* screen, SquareModuleRules rules);

  // Encodes the current message for one entry point; the pattern stays valid until the next call.
  // Null when no symbol fits.
  virtual const ModulePattern* Regenerate(EntryPoint entry) = 0;

  Status Render(DrawSurface& target, int16_t x, int16_t y) override;
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;

 protected:
  bool Draw(DrawSurface& surface, EntryPoint entry, ResolutionRule rule) override;

 private:
  SquareModuleRules rules_;
};

}  // namespace tarn
