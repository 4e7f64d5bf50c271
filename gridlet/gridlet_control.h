#pragma once
// The QR Code control: the square-module control with the QR Code encoder behind it.
#include <span>

#include "gridlet/qr_encoder.h"
#include "render/square_module_control.h"

namespace tarn {

class Gridlet : public SquareModuleControl {
 public:
  explicit Gridlet(HostSite* site = nullptr, const Device* screen = nullptr);

  // Every entry point encodes alike. Null when no symbol fits or Version, Level or Mask is out
  // of range.
  const ModulePattern* Regenerate(EntryPoint entry) override;
  // The final interleaved codeword sequence of the last successful Regenerate.
  std::span<const uint8_t> Codewords() const { return encoder_.Codewords(); }

 private:
  QrEncoder encoder_;
  ModulePattern pattern_;
};

}  // namespace tarn
