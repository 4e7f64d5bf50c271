#include "gridlet/gridlet_control.h"

namespace tarn {
namespace {

constexpr SquareModuleRules kQrCodeDrawing{ScreenFallback::kNone, false};

}  // namespace

Gridlet::Gridlet(HostSite* site, const Device* screen)
    : SquareModuleControl(kQrCodeRules, kQrCodeDrawing, site, screen) {}

EncodeResult Gridlet::Encode(EntryPoint) {
  const ControlState& state = State();
  const QrEncodeOptions options{state.Version, state.Level, state.Mask, state.Encoding.Eci};
  return encoder_.Encode(std::string_view(state.Message), options);
}

}  // namespace tarn
