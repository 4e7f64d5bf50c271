#pragma once
// The Data Matrix control: the square-module control with the Data Matrix encoder behind it.
#include <memory>
#include <span>

#include "core/module_pattern.h"
#include "render/square_module_control.h"
#include "tessera/dm_encoder.h"

namespace tarn {

class Tessera : public SquareModuleControl {
 public:
  explicit Tessera(HostSite* site = nullptr, const Device* screen = nullptr);

  // A host paint and every export encode on the paint path (an FNC1 or macro escape forces
  // ASCII, Base256 draws at 18 x 18 or larger); GetPatternData leaves out the structured append
  // header. Null when no symbol fits.
  const ModulePattern* Regenerate(EntryPoint entry) override;
  // The final codeword stream of the last successful Regenerate.
  std::span<const uint16_t> Codewords() const { return encoder_->Codewords(); }

 private:
  tessera::DmEncodeOptions OptionsFor(EntryPoint entry) const;

  // The encoder's fixed working storage is large; it lives on the heap with the control.
  std::unique_ptr<tessera::DmEncoder> encoder_;
  ModulePattern pattern_;
};

}  // namespace tarn
