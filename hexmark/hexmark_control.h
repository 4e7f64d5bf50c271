#pragma once
// The Hexmark control: the control core with the hexagonal-symbol encoder and its drawing.
#include <string_view>

#include "hexmark/maxi_encoder.h"
#include "render/symbol_control.h"

namespace tarn {

class Hexmark : public SymbolControl {
 public:
  explicit Hexmark(HostSite* site = nullptr, const Device* screen = nullptr);

  // The symbol's size in pixels at Orientation 0: on the screen by the paint rule (which reads
  // the DrawingBox), on a target by its vertical resolution. 0, 0 with the status 1 when the
  // encoder refuses the message or its carrier fields.
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  // The interface of this control has neither: kNotImplemented.
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;

  // Encodes the current message and carrier fields; the encoder writes mode 3 back into the
  // state when a mode 2 postal code holds a non-digit. The result says why a symbol was refused.
  MaxiEncodeResult Regenerate();
  const MaxiEncoder& Encoder() const { return encoder_; }

 protected:
  // A refused symbol draws nothing at all.
  bool Draw(DrawSurface& surface, EntryPoint entry, ResolutionRule rule) override;
  // SaveAsBMP draws by the Render rule (the target's vertical resolution, no factor 15).
  ResolutionRule BitmapExportRule() const override { return ResolutionRule::Render; }

 private:
  MaxiEncoder encoder_;
};

}  // namespace tarn
