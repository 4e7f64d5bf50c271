#include "gridlet/gridlet_control.h"

namespace tarn {
namespace {

// QR Code queries answer 0 with the status 1 when no symbol fits; Render uses the target's
// resolution as it is (no fallback) and leaves the host's units alone.
constexpr SquareModuleRules kQrCodeRules{NoSymbolAnswer{kNothingDone, 0}, ScreenFallback::kNone, false};

}  // namespace

Gridlet::Gridlet(HostSite* site, const Device* screen)
    : SquareModuleControl(ControlKind::QrCode, site, screen, kQrCodeRules) {}

const ModulePattern* Gridlet::Regenerate(EntryPoint) {
  const ControlState& state = State();
  const auto pattern = encoder_.Encode(std::string_view(state.Message), QrEncodeOptions{state.Version, state.Level,
                                                                                         state.Mask});
  if (!pattern) return nullptr;
  pattern_ = *pattern;
  return &pattern_;
}

}  // namespace tarn
