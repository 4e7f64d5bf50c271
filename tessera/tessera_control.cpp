/*
 * Builds the Data Matrix control on the shared square-module control. The constructor hands it the
 * Data Matrix rules and drawing options and creates the encoder. Each Encode call copies the
 * control's current state into a fresh set of encoder options and encodes the stored message with
 * them.
 */
#include "tessera/tessera_control.h"

namespace tarn {
namespace {

constexpr SquareModuleRules kDataMatrixDrawing{ScreenFallback::kWhenZero, true};

}  // namespace

Tessera::Tessera(HostSite* site, const Device* screen)
    : SquareModuleControl(kDataMatrixRules, kDataMatrixDrawing, site, screen),
      encoder_(std::make_unique<DmEncoder>()) {}

DmEncodeOptions Tessera::OptionsFor(EntryPoint entry) const {
  // The options are rebuilt from the live state on every call, so a property changed between two
  // encodes takes effect with no cached options to reset.
  const ControlState& state = State();
  DmEncodeOptions options;
  options.Mode = state.Mode;
  options.SizeIndex = state.DmSizeIndex;
  options.HandleTilde = state.HandleTilde;
  options.StructuredAppend = state.StructuredAppend;
  options.Gs1 = state.Encoding.Gs1;
  options.PaintPath = IsPaintPath(entry);
  options.WithStructuredAppend = entry != EntryPoint::PatternData;
  options.Eci = state.Encoding.Eci;
  return options;
}

EncodeResult Tessera::Encode(EntryPoint entry) {
  return encoder_->Encode(std::string_view(State().Message), OptionsFor(entry));
}

}  // namespace tarn
