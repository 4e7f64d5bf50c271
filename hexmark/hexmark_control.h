#pragma once
// The Hexmark control: the control core with the hexagonal-symbol encoder and its drawing.
#include "hexmark/hex_encoder.h"
#include "render/symbol_control.h"

namespace tarn {

// Only the modes 2 to 5 have labels: mode 6 shows no display string.
inline constexpr std::string_view kHexmarkModeLabels[] = {"Mode 2", "Mode 3", "Mode 4", "Mode 5"};
inline constexpr ValueList kHexmarkValueLists[] = {
    {"Orientation", kOrientationLabels},
    {"Mode", kHexmarkModeLabels},
};

// The interface's Mode 0..4 names symbol modes 2..6 (4 initially); Enabled runs the host's edit
// protocol; SetSize stores any size at the origin; structured append spans up to 8 symbols; and
// SaveAsBMP draws by the Render rule (the target's vertical resolution, no factor 15).
inline constexpr ControlRules kHexmarkRules{
    .Kind = ControlKind::Hexmark,
    .Limits = {999, 1021},
    .ModeOffset = 2,
    .InitialMode = 4,
    .EnabledEditProtocol = true,
    .Size = SizeWrite::StoredAtOrigin,
    .MaxStructuredAppendCount = 8,
    .NoSymbol = {kNothingDone, 0},
    .BitmapExportRule = ResolutionRule::Render,
    .QuietZoneModules = 1,
    .ValueLists = kHexmarkValueLists,
};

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
  SymbolExtent ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool asBitmap) const override;
  void ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) override;
  // The Ratio with which an export into a box of box's size, by the rule of SaveAsBMP (asBitmap)
  // or of the metafile exports, draws modules `pitch` pixels apart along a row; 0 when no
  // resolution gives that pitch.
  float RatioForPitch(int32_t pitch, const DrawingBox& box, bool asBitmap) const;

 protected:
  // The encoder writes mode 3 back when a mode 2 postal code holds a non-digit.
  EncodeResult Encode(EntryPoint entry) override;
  // A refused symbol draws nothing at all.
  bool DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) override;

 private:
  HexEncoder encoder_;
};

}  // namespace tarn
