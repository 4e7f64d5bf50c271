#pragma once
// The QR Code control: the square-module control with the QR Code encoder behind it.
#include "gridlet/qr_encoder.h"
#include "gridlet/qr_version_labels.h"
#include "render/square_module_control.h"

namespace tarn {

inline constexpr std::string_view kQrLevelLabels[] = {"0 - Level L", "1 - Level M", "2 - Level Q", "3 - Level H"};
inline constexpr std::string_view kQrMaskLabels[] = {"Auto", "0", "1", "2", "3", "4", "5", "6", "7"};
inline constexpr ValueList kQrCodeValueLists[] = {
    {"Orientation", kOrientationLabels},
    {"BorderStyle", kBorderStyleLabels},
    {"Version", kQrVersionLabels},
    {"Level", kQrLevelLabels},
    {"Mask", kQrMaskLabels},
};

// QR Code queries answer 0 with the status 1 when no symbol fits, and a rewrite of the same
// BarColor still notifies. Render uses the target's resolution as it is (no fallback) and leaves
// the host's units alone.
inline constexpr ControlRules kQrCodeRules{
    .Kind = ControlKind::QrCode,
    .Limits = {3999, 7999},
    .SameBarColorNotifies = true,
    .NoSymbol = {kNothingDone, 0},
    .QuietZoneModules = 4,
    .ValueLists = kQrCodeValueLists,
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
