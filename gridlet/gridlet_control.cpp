/*
 * Builds the QR Code control from the square-module control, giving it the QR rules and drawing
 * settings, and answers every encode request by passing the stored message and symbol options to
 * its own QR encoder.
 */
#include "gridlet/gridlet_control.h"

namespace tarn {
namespace {

constexpr SquareModuleRules kQrCodeDrawing{ScreenFallback::kNone, false};

}  // namespace

Gridlet::Gridlet(HostSite* site, const Device* screen)
    : SquareModuleControl(kQrCodeRules, kQrCodeDrawing, site, screen) {}

EncodeResult Gridlet::Encode(EntryPoint) {
  const ControlState& state = State();
  // The stored 16-bit options go over unchecked; the encoder itself fails any out-of-range
  // Version, Level, Mask or ECI.
  return encoder_.Encode(std::string_view(state.Message), QrEncodeOptions{.Version = state.Version,
                                                                         .Level = state.Level,
                                                                         .Mask = state.Mask,
                                                                         .Gs1 = state.Encoding.Gs1,
                                                                         .Eci = state.Encoding.Eci});
}

}  // namespace tarn
