#pragma once
// The controls whose symbols are square modules (Data Matrix, QR Code): drawing through the
// shared square-module routine and the symbol queries over a ModulePattern.
#include "core/module_pattern.h"
#include "core/pattern_queries.h"
#include "render/square_modules.h"
#include "render/symbol_control.h"

namespace tarn {

// How a square-module symbology's Render differs from the other one.
struct SquareModuleRules {
  // Whether Render replaces a target resolution of 0 by the screen's.
  ScreenFallback RenderFallback;
  // Whether Render switches the target to pixel units while it draws.
  bool RenderInPixelUnits;
};

class SquareModuleControl : public SymbolControl {
 public:
  SquareModuleControl(const ControlRules& rules, SquareModuleRules drawing, HostSite* site, const Device* screen);

  Status Render(DrawSurface& target, int16_t x, int16_t y) override;
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;
  SymbolExtent ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool asBitmap) const override;
  void ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) override;

 protected:
  bool DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) override;

 private:
  SquareModuleRules drawing_;
};

}  // namespace tarn
