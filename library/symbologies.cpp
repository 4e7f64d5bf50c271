#include "library/symbologies.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/paint_scale.h"
#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "library/pixel_scale.h"
#include "linear/linear_control.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace tarn::library {

std::vector<std::string_view> SymbologyNames() {
  std::vector<std::string_view> names;
  for (const Symbology& symbology : kSymbologies) names.push_back(symbology.Name);
  return names;
}

std::string NamesWhere(bool (*has)(const Symbology&)) {
  std::vector<std::string_view> names;
  for (const Symbology& symbology : kSymbologies)
    if (has == nullptr || has(symbology)) names.push_back(symbology.Name);
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += i + 1 == names.size() ? " or " : ", ";
    joined += names[i];
  }
  return joined;
}

const Symbology* FindSymbology(std::string_view name) {
  for (const Symbology& known : kSymbologies) {
    if (known.Name == name) return &known;
  }
  return nullptr;
}

std::unique_ptr<SymbolControl> CreateControl(std::string_view symbology) {
  const Symbology* known = FindSymbology(symbology);
  return known != nullptr ? CreateControl(known->Kind) : nullptr;
}

std::unique_ptr<SymbolControl> CreateControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return std::make_unique<Tessera>();
    case ControlKind::QrCode: return std::make_unique<Gridlet>();
    case ControlKind::Pdf417: return std::make_unique<Stackline>();
    case ControlKind::Hexmark: return std::make_unique<Hexmark>();
    case ControlKind::Linear: return std::make_unique<Linear>();
  }
  return nullptr;
}

namespace {

// A box of width x height pixels as the symbol stands upright, turned with the symbol and kept
// within the box's range.
DrawingBox TurnedBox(int64_t width, int64_t height, int16_t orientation) {
  if (orientation == 1 || orientation == 3) std::swap(width, height);
  return DrawingBox{0, 0, static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)),
                    static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
}

}  // namespace

EncodeResult FitBoxToSymbol(SymbolControl& control, bool asBitmap, int32_t pixelsPerModule) {
  const EncodeResult symbol = control.Regenerate(EntryPoint::Export);
  FitBox(control, symbol, asBitmap, pixelsPerModule);
  return symbol;
}

void FitBox(SymbolControl& control, const EncodeResult& symbol, bool asBitmap, int32_t pixelsPerModule) {
  if (!symbol) return;
  const int64_t quiet = 2 * static_cast<int64_t>(control.Rules().QuietZoneModules);
  const int16_t orientation = control.State().Orientation;
  auto fit = [&](const DrawingBox& trial) {
    if (pixelsPerModule > 0) control.ScaleToPixels(pixelsPerModule, trial, asBitmap);
    const SymbolExtent extent = control.ExportExtent(symbol, trial, asBitmap);
    return TurnedBox(extent.Width + quiet * extent.ModulePixels, extent.Height + quiet * extent.ModulePixels,
                     orientation);
  };
  // A box that large makes the paint path draw with the factor 15: fit again at that size (a rule
  // without the factor, or a pixel scale, which is written anew for that box, gives the same box
  // again).
  DrawingBox box = fit(DrawingBox{0, 0, 0, 0});
  if (IsLargeBox(box)) box = fit(box);
  static_cast<void>(control.SetSize(box.Width, box.Height));  // a positive size is always taken
}

}  // namespace tarn::library
