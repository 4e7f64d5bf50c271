#pragma once
// The QR Code control: the square-module control with the QR Code encoder behind it.
#include "gridlet/qr_encoder.h"
#include "render/square_module_control.h"

namespace tarn {

// QR Code queries answer 0 with the status 1 when no symbol fits, and a rewrite of the same
// BarColor still notifies. Render uses the target's resolution as it is (no fallback) and leaves
// the host's units alone.
inline constexpr ControlRules kQrCodeRules{
    .Kind = ControlKind::QrCode,
    .Limits = {3999, 7999},
    .SameBarColorNotifies = true,
    .NoSymbol = {kNothingDone, 0},
    .QuietZoneModules = 4,
};

class Gridlet : public SquareModuleControl {
 public:
  explicit Gridlet(HostSite* site = nullptr, const Device* screen = nullptr);

 protected:
  // Every entry point encodes alike.
  EncodeResult Encode(EntryPoint entry) override;

 private:
  QrEncoder encoder_;
};

}  // namespace tarn
