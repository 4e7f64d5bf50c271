#pragma once
// The linear-barcode control: the control core with the 91-entry symbology list, encoded by the
// encoder library and drawn as bars, stacked rows or square modules with optional text.
#include "core/pattern_queries.h"
#include "linear/linear_draw.h"
#include "linear/linear_encoder.h"
#include "render/symbol_control.h"

namespace tarn {

inline constexpr ValueList kLinearValueLists[] = {{"Orientation", kOrientationLabels}};

// Quiet zone: ten modules, what most of the linear symbologies ask for.
inline constexpr ControlRules kLinearRules{
    .Kind = ControlKind::Linear,
    .Limits = {4096, 4096},
    .EnabledEditProtocol = true,
    .NoSymbol = {kNothingDone, 0},
    .QuietZoneModules = 10,
    .ValueLists = kLinearValueLists,
};

class Linear : public SymbolControl {
 public:
  explicit Linear(HostSite* site = nullptr, const Device* screen = nullptr);

  // Symbol rows and module columns; 0, 0 with the status 1 when no symbol.
  Status GetActualRC(int32_t* rows, int32_t* columns) override;
  // The symbol's size in pixels as drawn on the device (text and bearer bars included), width and
  // height exchanged at Orientation 1 and 3; 0, 0 with the status 1 when no symbol. A device
  // that reports no resolution (or none given) is measured as the screen.
  Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) override;
  Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                        InterfaceBool* result) override;
  SymbolExtent ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool asBitmap) const override;
  void ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) override;
  // The NarrowBarWidth (cm) with which an export into a box of box's size draws narrow bars of
  // `pixels` pixels, by the paint rule on the screen (the factor 15 included).
  float NarrowBarWidthForPixels(int32_t pixels, const DrawingBox& box) const;

  // The row heights and text of the last symbol (tests and `tarn pattern`).
  const linear::LinearEncoder& Encoder() const { return encoder_; }

 protected:
  EncodeResult Encode(EntryPoint entry) override;
  // Nothing at all is drawn when no symbol fits.
  bool DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) override;

 private:
  linear::LinearAppearance Appearance() const;
  linear::LinearScale PaintScaleFor(const Device& target, const DrawingBox& box) const;
  linear::LinearScale DeviceScale(const Device& device) const;

  linear::LinearEncoder encoder_;
};

}  // namespace tarn
