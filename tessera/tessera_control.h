#pragma once
// The Data Matrix control: the control core with the Data Matrix encoder behind it.
#include <memory>
#include <span>

#include "core/control.h"
#include "core/module_pattern.h"
#include "tessera/dm_encoder.h"

namespace tarn {

class Tessera : public Control {
 public:
  explicit Tessera(HostSite* site = nullptr, const Device* screen = nullptr);

  // Rows and columns of the symbol that Render draws; -1, -1 with success when none fits.
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  // Pixel size at Orientation 0 of the symbol that Render draws; -1, -1 with success when none fits.
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  // The symbol without the structured append header; Size 0, Result -1 with success when none fits.
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;

  // Encodes the current message for one entry point. The pattern views the encoder's storage
  // and stays valid until the next call; null when no symbol fits.
  const ModulePattern* Regenerate(EntryPoint entry);
  // The final codeword stream of the last successful Regenerate.
  std::span<const uint16_t> Codewords() const { return encoder_->Codewords(); }

 private:
  tessera::DmEncodeOptions OptionsFor(EntryPoint entry) const;

  // The encoder's fixed working storage is large; it lives on the heap with the control.
  std::unique_ptr<tessera::DmEncoder> encoder_;
  ModulePattern pattern_;
};

}  // namespace tarn
