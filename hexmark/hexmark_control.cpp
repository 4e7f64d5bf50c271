/*
 * Adapts the generic symbol control to the hexagonal symbol. Encode copies the control's state
 * into HexOptions and hands the message to the member encoder. DrawEncoded passes the resulting
 * grid and the drawing settings to DrawHexmark. The sizing methods measure with MeasureHexmark or
 * HexResolution. HexRuleFor maps the control's resolution rule to the hexagonal drawing's rule for
 * drawing and export.
 */
#include "hexmark/hexmark_control.h"

#include "hexmark/hex_draw.h"

namespace tarn {
namespace {

HexResolutionRule HexRuleFor(ResolutionRule rule) {
  // Render maps to the target's vertical resolution; every other rule measures along the symbol
  // axis.
  return rule == ResolutionRule::Render ? HexResolutionRule::TargetVertical : HexResolutionRule::SymbolAxis;
}

}  // namespace

Hexmark::Hexmark(HostSite* site, const Device* screen) : SymbolControl(kHexmarkRules, site, screen) {}

EncodeResult Hexmark::Encode(EntryPoint) {
  const ControlState& state = State();
  HexOptions options;
  options.Mode = state.Mode;
  options.HandleTilde = state.HandleTilde;
  options.ZipCode = state.ZipCode;
  options.CountryCode = state.CountryCode;
  options.ServiceClass = state.ServiceClass;
  // Only the on flag, ID and count are passed; whether they form a valid position is decided by
  // the encoder.
  options.StructuredAppend = state.StructuredAppend.On;
  options.SymbolID = state.StructuredAppend.SymbolID;
  options.SymbolCount = state.StructuredAppend.SymbolCount;
  options.Eci = state.Encoding.Eci;
  return encoder_.Encode(std::string_view(state.Message), options);
}

bool Hexmark::DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) {
  // A refused symbol returns false before any state is read.
  if (!symbol) return false;
  const ControlState& state = State();
  HexDrawSettings settings;
  settings.Box = state.Box;
  settings.BarColour = state.DrawnBarColor();
  settings.BackColour = state.DrawnBackColor();
  settings.Orientation = state.Orientation;
  settings.Ratio = state.Ratio;
  settings.Rule = HexRuleFor(rule);
  DrawHexmark(surface, symbol.Symbol, settings, Screen());
  return true;
}

SymbolExtent Hexmark::ExportExtent(const EncodeResult& /*symbol: every symbol has the same grid*/,
                                   const DrawingBox& box, bool asBitmap) const {
  const ControlState& state = State();
  // Screen() serves as both devices, and the symbol is not consulted because every hexagonal
  // symbol has the same grid.
  const HexSize size =
      MeasureHexmark(Screen(), Screen(), HexRuleFor(ExportRule(asBitmap)), state.Orientation, state.Ratio, box);
  // The third value is one column's width: the total width divided by kHexColumns.
  return SymbolExtent{size.Width, size.Height, size.Width / kHexColumns};
}

void Hexmark::ScaleToPixels(int32_t pixels, const DrawingBox& box, bool asBitmap) {
  // Only Ratio changes; later draws and measurements use it.
  MutableState().Ratio = RatioForPitch(pixels, box, asBitmap);
}

float Hexmark::RatioForPitch(int32_t pitch, const DrawingBox& box, bool asBitmap) const {
  const int32_t resolution =
      HexResolution(HexRuleFor(ExportRule(asBitmap)), Screen(), Screen(), State().Orientation, box);
  // The pitch is turned into a scaled resolution, which the export rule's resolution then converts
  // into a ratio.
  return RatioForScaledResolution(ScaledResolutionForPitch(pitch), resolution);
}

Status Hexmark::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  // Regenerate re-encodes; on refusal, both outputs and the returned status come from the rules'
  // NoSymbol entry.
  if (!Regenerate(EntryPoint::ActualSize)) {
    *width = *height = Rules().NoSymbol.Value;
    return Rules().NoSymbol.Code;
  }
  const ControlState& state = State();
  const bool onScreen = screenIsTarget == kTrue;
  // When the target is not the screen and no device is given, kNoResolutionDevice is measured.
  const Device& device = onScreen ? Screen() : (target != nullptr ? *target : kNoResolutionDevice);
  // Unlike HexRuleFor, here the screen measures by SymbolAxis and a target by TargetVertical.
  const HexSize size = MeasureHexmark(device, Screen(), onScreen ? HexResolutionRule::SymbolAxis
                                                                 : HexResolutionRule::TargetVertical,
                                      state.Orientation, state.Ratio, state.Box);
  *width = size.Width;
  *height = size.Height;
  return kOk;
}

Status Hexmark::GetActualRC(int32_t*, int32_t*) { return kNotImplemented; }

Status Hexmark::GetPatternData(uint16_t*, int32_t*, int16_t*, int16_t*, InterfaceBool*) { return kNotImplemented; }

}  // namespace tarn
