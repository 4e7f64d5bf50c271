#pragma once
// The PDF417 control: the control core with the PDF417 encoder and its own drawing.
#include <memory>

#include "render/symbol_control.h"
#include "stackline/pdf417_encoder.h"

namespace tarn {

inline constexpr std::string_view kPdfLevelLabels[] = {"Level 0", "Level 1", "Level 2", "Level 3", "Level 4",
                                                     "Level 5", "Level 6", "Level 7", "Level 8"};
inline constexpr std::string_view kPdfModeLabels[] = {"Binary", "Text", "Auto"};
inline constexpr ValueList kPdf417ValueLists[] = {
    {"Orientation", kOrientationLabels},
    {"BorderStyle", kBorderStyleLabels},
    {"ErrorCorrectionLevel", kPdfLevelLabels},
    {"Mode", kPdfModeLabels},
};

// Enabled runs the host's edit protocol; queries answer 0 with the status 1 when no symbol fits.
inline constexpr ControlRules kPdf417Rules{
    .Kind = ControlKind::Pdf417,
    .Limits = {14999, 14999},
    .EnabledEditProtocol = true,
    .NoSymbol = {kNothingDone, 0},
    .QuietZoneModules = 2,
    .ValueLists = kPdf417ValueLists,
};

class Stackline : public SymbolControl {
 public:
  explicit Stackline(HostSite* site = nullptr, const Device* screen = nullptr);

  // Rows and data codeword columns; 0, 0 with the status 1 when no symbol can be built.
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  // The symbol's size in pixels at Orientation 0 (one module wider than drawn unless truncated);
  // 0, 0 with the status 1 when no symbol can be built.
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  // R x W modules, one pattern row per symbol row; Size 0 with the status 1 when no symbol.
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;
  SymbolExtent ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool asBitmap) const override;
  void ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) override;

 protected:
  // The encoder writes Columns and Mode back, also when the encoding fails.
  EncodeResult Encode(EntryPoint entry) override;
  // A failed encoding still draws the background and the border.
  bool DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) override;

 private:
  // The encoder's fixed working storage is large; it lives on the heap with the control.
  std::unique_ptr<Pdf417Encoder> encoder_;
};

}  // namespace tarn
