#pragma once
// The Data Matrix control: the square-module control with the Data Matrix encoder behind it.
#include <memory>

#include "render/square_module_control.h"
#include "tessera/dm_encoder.h"
#include "tessera/dm_size_table.h"

namespace tarn {

inline constexpr std::string_view kDmModeLabels[] = {"Auto", "Ascii", "C40", "Text", "Base256"};
inline constexpr ValueList kDataMatrixValueLists[] = {
    {"Orientation", kOrientationLabels},
    {"BorderStyle", kBorderStyleLabels},
    {"Mode", kDmModeLabels},
    {"PreferredFormat", tessera::kDmSizeLabels},
};

// Data Matrix queries answer -1 with success when no symbol fits; a FieldVal write replaces only
// the encoded message. Render falls back to the screen's resolution when the target reports
// none, and draws in pixel units.
inline constexpr ControlRules kDataMatrixRules{
    .Kind = ControlKind::DataMatrix,
    .Limits = {1999, 1999},
    .FieldValKeepsData = true,
    .NoSymbol = {kOk, -1},
    .QuietZoneModules = 1,
    .ValueLists = kDataMatrixValueLists,
};

class Tessera : public SquareModuleControl {
 public:
  explicit Tessera(HostSite* site = nullptr, const Device* screen = nullptr);

 protected:
  // A host paint and every export encode on the paint path (an FNC1 or macro escape forces
  // ASCII, Base256 draws at 18 x 18 or larger); GetPatternData leaves out the structured append
  // header.
  EncodeResult Encode(EntryPoint entry) override;

 private:
  DmEncodeOptions OptionsFor(EntryPoint entry) const;

  // The encoder's fixed working storage is large; it lives on the heap with the control.
  std::unique_ptr<DmEncoder> encoder_;
};

}  // namespace tarn
