#include "tessera/tessera_control.h"

#include "core/pattern_queries.h"

namespace tarn {
namespace {

// Data Matrix queries answer -1 with success when no symbol fits.
constexpr NoSymbolAnswer kNoSymbol{kOk, -1};

}  // namespace

Tessera::Tessera(HostSite* site, const Device* screen)
    : Control(ControlKind::DataMatrix, site, screen), encoder_(std::make_unique<tessera::DmEncoder>()) {}

tessera::DmEncodeOptions Tessera::OptionsFor(EntryPoint entry) const {
  const ControlState& state = State();
  tessera::DmEncodeOptions options;
  // A Mode outside 0 to 4 is stored unchecked and encodes as Auto.
  options.Mode = (state.Mode >= 0 && state.Mode <= 4) ? state.Mode : 0;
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

Status Tessera::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  return AnswerActualRC(Regenerate(EntryPoint::ActualRC), kNoSymbol, rows, columns);
}

Status Tessera::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  return AnswerActualSize(Regenerate(EntryPoint::ActualSize), kNoSymbol, MutableState(),
                          ResolutionSource(screenIsTarget, target), width, height);
}

Status Tessera::GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                               InterfaceBool* result) {
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  return CopyPatternData(Regenerate(EntryPoint::PatternData), kOk, buffer, size, rows, columns, result);
}

}  // namespace tarn
