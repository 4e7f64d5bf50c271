#include "tessera/tessera_control.h"

namespace tarn {
namespace {

// Data Matrix queries answer -1 with success when no symbol fits; Render falls back to the
// screen's resolution when the target reports none, and draws in pixel units.
constexpr SquareModuleRules kDataMatrixRules{NoSymbolAnswer{kOk, -1}, ScreenFallback::kWhenZero, true};

}  // namespace

Tessera::Tessera(HostSite* site, const Device* screen)
    : SquareModuleControl(ControlKind::DataMatrix, site, screen, kDataMatrixRules),
      encoder_(std::make_unique<tessera::DmEncoder>()) {}

tessera::DmEncodeOptions Tessera::OptionsFor(EntryPoint entry) const {
  const ControlState& state = State();
  tessera::DmEncodeOptions options;
  options.Mode = state.Mode;
  options.SizeIndex = state.DmSizeIndex;
  options.HandleTilde = state.HandleTilde;
  options.StructuredAppend = {state.StructuredAppend.On, state.StructuredAppend.SymbolID,
                              state.StructuredAppend.SymbolCount};
  options.PaintPath = IsPaintPath(entry);
  options.WithStructuredAppend = entry != EntryPoint::PatternData;
  return options;
}

const ModulePattern* Tessera::Regenerate(EntryPoint entry) {
  const auto symbol = encoder_->Encode(std::string_view(State().Message), OptionsFor(entry));
  if (!symbol) return nullptr;
  pattern_ = symbol->Pattern;
  return &pattern_;
}

}  // namespace tarn
