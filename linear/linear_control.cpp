/*
 * Connects the linear encoder to the control interface. Encode gathers the state's options into
 * LinearOptions. The drawing and measuring methods lay out the encoded symbol at a narrow-bar
 * scale chosen per target: painting and exports measure against the screen with the paint factor,
 * while Render and GetActualSize use the device's own resolution. Drawing and GetActualSize store
 * the chosen narrow-bar pixels in NarrowPixels. ScaleToPixels rewrites NarrowBarWidth and
 * BarHeight together, so the bar height in modules is unchanged.
 */
#include "linear/linear_control.h"

#include <cmath>

#include "core/module_pixels.h"
#include "core/paint_scale.h"
#include "render/square_modules.h"

namespace tarn {
namespace {

// The bar height a symbol gets when BarHeight or NarrowBarWidth cannot give one.
constexpr float kDefaultHeightModules = 50.0f;

float HeightInModules(const ControlState& state) {
  // BarHeight 1.0 cm over NarrowBarWidth 0.02 cm gives 50 modules. A zero width yields infinity or
  // NaN, and a non-positive height gives a non-positive ratio; both fall back to 50.
  const float modules = state.BarHeight / state.NarrowBarWidth;
  return std::isfinite(modules) && modules > 0.0f ? modules : kDefaultHeightModules;
}

}  // namespace

Linear::Linear(HostSite* site, const Device* screen) : SymbolControl(kLinearRules, site, screen) {}

// The entry point is ignored: every entry point encodes the same options from the state.
EncodeResult Linear::Encode(EntryPoint) {
  const ControlState& state = State();
  linear::LinearOptions options;
  options.Symbology = state.Symbology;
  options.HeightModules = HeightInModules(state);
  options.AddCheckDigit = state.AddCheckDigit;
  options.Secondary = state.SecondaryMessage;
  options.Gs1 = state.Encoding.Gs1;
  options.CodeOneVersion = state.CodeOneVersion;
  options.MicroPdfColumns = state.MicroPdfColumns;
  options.MicroQrVersion = state.MicroQrVersion;
  options.MicroQrLevel = state.MicroQrLevel;
  return encoder_.Encode(state.Message, options);
}

linear::LinearAppearance Linear::Appearance() const {
  const ControlState& state = State();
  return {state.NarrowBarWidth,   state.Orientation, state.DrawnBarColor(),
          state.DrawnBackColor(), state.ShowText,    state.BearerBars};
}

// The paint path measures on the screen and scales by 15 for printer-like targets and very large
// boxes, as the other controls do, so a painted symbol keeps its size in centimetres.
linear::LinearScale Linear::PaintScaleFor(const Device& target, const DrawingBox& box) const {
  const ControlState& state = State();
  const int32_t screenAxis = AxisResolution(Screen(), state.Orientation);
  int32_t targetAxis = AxisResolution(target, state.Orientation);
  // A target that reports no resolution on this axis is measured as the screen. PaintScale then
  // picks the factor from that axis and the box.
  if (targetAxis == 0) targetAxis = screenAxis;
  return linear::ScaleFor(state.NarrowPixels, screenAxis, PaintScale(targetAxis, box), state.NarrowBarWidth);
}

// The bar height is BarHeight / NarrowBarWidth modules: both change by one factor.
void Linear::ScaleToPixels(int32_t pixels, const DrawingBox& box, bool /*asBitmap*/) {
  ControlState& state = MutableState();
  const float width = NarrowBarWidthForPixels(pixels, box);
  // The old width is read before it is overwritten. BarHeight 1.0 cm at width 0.02 cm, with a new
  // width of 0.04 cm, becomes 2.0 cm and stays at 50 modules.
  state.BarHeight = state.BarHeight / state.NarrowBarWidth * width;
  state.NarrowBarWidth = width;
}

float Linear::NarrowBarWidthForPixels(int32_t pixels, const DrawingBox& box) const {
  const int32_t screenAxis = AxisResolution(Screen(), State().Orientation);
  const double resolution = static_cast<double>(screenAxis) * PaintScale(screenAxis, box);
  // Pixels divided by the resolution per inch, times 2.54, gives centimetres. Two pixels at 96
  // with a factor of 1 give 2 × 2.54 / 96 ≈ 0.0529 cm. With no resolution the width is 0.
  return resolution > 0.0 ? static_cast<float>(pixels * 2.54 / resolution) : 0.0f;
}

// Render and GetActualSize use the device's own resolution; a device that reports none is
// measured as the screen.
linear::LinearScale Linear::DeviceScale(const Device& device) const {
  const ControlState& state = State();
  int32_t resolution = AxisResolution(device, state.Orientation);
  if (resolution == 0) resolution = AxisResolution(Screen(), state.Orientation);
  // Unlike the paint path, no paint factor applies here: the scale factor passed is always 1.
  return linear::ScaleFor(state.NarrowPixels, resolution, 1.0f, state.NarrowBarWidth);
}

bool Linear::DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) {
  if (!symbol) return false;
  ControlState& state = MutableState();
  const linear::LinearScale scale =
      rule == ResolutionRule::Render ? DeviceScale(surface) : PaintScaleFor(surface, state.Box);
  // The narrow-bar pixels actually drawn are stored, so the state reflects the last drawing.
  state.NarrowPixels = scale.Narrow;
  const linear::LinearAppearance look = Appearance();
  const linear::LinearLayout layout = linear::LayoutLinear(encoder_, symbol, look, scale);
  linear::DrawLinear(surface, state.Box, encoder_, symbol, look, layout);
  return true;
}

SymbolExtent Linear::ExportExtent(const EncodeResult& symbol, const DrawingBox& box, bool /*asBitmap*/) const {
  // No symbol gives an empty extent. FitBox calls this to size the DrawingBox, and it is measured
  // on the screen with the trial box given.
  if (!symbol) return {};
  const linear::LinearScale scale = PaintScaleFor(Screen(), box);
  const linear::LinearLayout layout = linear::LayoutLinear(encoder_, symbol, Appearance(), scale);
  return SymbolExtent{layout.Width, layout.Height, scale.Narrow};
}

Status Linear::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  const EncodeResult symbol = Regenerate(EntryPoint::ActualRC);
  if (!symbol) {
    *rows = *columns = Rules().NoSymbol.Value;
    return Rules().NoSymbol.Code;
  }
  *rows = symbol.Symbol.Rows;
  *columns = symbol.Symbol.Columns;
  return kOk;
}

Status Linear::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  // A target the host did not give reports no resolution and is measured as the screen.
  const Device* device = ResolutionSource(screenIsTarget, target);
  const EncodeResult symbol = Regenerate(EntryPoint::ActualSize);
  if (!symbol) {
    *width = *height = Rules().NoSymbol.Value;
    return Rules().NoSymbol.Code;
  }
  // A null device falls back to kNoResolutionDevice, which DeviceScale in turn measures as the
  // screen.
  const linear::LinearScale scale = DeviceScale(device != nullptr ? *device : kNoResolutionDevice);
  // Measuring updates NarrowPixels just as drawing does.
  MutableState().NarrowPixels = scale.Narrow;
  const linear::LinearSize size =
      linear::TurnedSize(linear::LayoutLinear(encoder_, symbol, Appearance(), scale), State().Orientation);
  *width = SaturateToInt32(size.Width);
  *height = SaturateToInt32(size.Height);
  return kOk;
}

Status Linear::GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                              InterfaceBool* result) {
  // The null check leaves buffer out. CopyPatternData receives it as given, together with the code
  // to return when no symbol was built.
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  const EncodeResult symbol = Regenerate(EntryPoint::PatternData);
  return CopyPatternData(symbol.Pattern(), Rules().NoSymbol.Code, buffer, size, rows, columns, result);
}

}  // namespace tarn
