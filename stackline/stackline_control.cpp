/*
 * Connects the PDF417 control to its encoder: Encode copies the control state into encoder
 * options, and the encoder kept on the heap holds the last symbol, which drawing and measuring
 * read directly. The size, rows-and-columns and pattern queries each regenerate the symbol first.
 * When that fails they answer with the rules' NoSymbol value and code. Drawing and measuring share
 * one appearance built from the state, together with the NarrowPixels value that ScaleToPixels can
 * set.
 */
#include "stackline/stackline_control.h"

#include "core/pattern_queries.h"
#include "stackline/pdf417_draw.h"

namespace tarn {
namespace {

Pdf417Appearance AppearanceOf(const ControlState& state) {
  Pdf417Appearance appearance;
  appearance.NarrowBarWidth = state.NarrowBarWidth;
  appearance.Y2XRatio = state.Y2XRatio;
  appearance.Orientation = state.Orientation;
  appearance.BorderStyle = state.BorderStyle;
  appearance.BarColor = state.DrawnBarColor();
  appearance.BackColor = state.DrawnBackColor();
  return appearance;
}

}  // namespace

Stackline::Stackline(HostSite* site, const Device* screen)
    : SymbolControl(kPdf417Rules, site, screen), encoder_(std::make_unique<Pdf417Encoder>()) {}

// Every option is copied as stored, unchecked. The encoder rejects an out-of-range level, mode or
// ECI, and returns its Columns and Mode write-backs in the result.
EncodeResult Stackline::Encode(EntryPoint) {
  const ControlState& state = State();
  Pdf417Options options;
  options.HandleTilde = state.HandleTilde;
  options.ErrorCorrectionLevel = state.ErrorCorrectionLevel;
  options.Mode = state.Mode;
  options.Columns = state.Columns;
  options.Rows = state.Rows;
  options.TruncateSymbol = state.TruncateSymbol;
  options.Eci = state.Encoding.Eci;
  return encoder_->Encode(std::string_view(state.Message), options);
}

// The encoder's storage is the symbol: it draws the bars, and no bars after a failure.
bool Stackline::DrawEncoded(DrawSurface& surface, const EncodeResult& symbol, ResolutionRule rule) {
  // Built is taken from the result, but both draw calls read the encoder itself, so a failed build
  // still draws through them and only the return value tells the caller.
  const bool built = symbol.Built();
  ControlState& state = MutableState();
  if (rule == ResolutionRule::Render)
    RenderPdf417(surface, Screen(), state.Box, *encoder_, AppearanceOf(state), state.NarrowPixels);
  else
    PaintPdf417(surface, Screen(), state.Box, *encoder_, AppearanceOf(state), state.NarrowPixels);
  return built;
}

// As for square modules: a width of 0 keeps the narrow bar's pixels, which are the pixels given.
void Stackline::ScaleToPixels(int32_t pixels, const DrawingBox& /*box*/, bool /*asBitmap*/) {
  // A zero NarrowBarWidth is what lets NarrowPixels take effect in the pixel computation.
  MutableState().NarrowBarWidth = 0.0f;
  MutableState().NarrowPixels = pixels;
}

SymbolExtent Stackline::ExportExtent(const EncodeResult& symbol, const DrawingBox& box,
                                     bool /*asBitmap: both exports draw by the paint rule*/) const {
  const ControlState& state = State();
  // The screen stands for both devices here, so exports are sized by the paint rule at screen
  // resolution.
  const Pdf417PaintScale paint = Pdf417PaintResolution(Screen(), Screen(), state.Orientation, box);
  const Pdf417Pixels pixels = ComputePdf417Pixels(state.NarrowPixels, paint.Resolution, paint.Scale,
                                                  state.NarrowBarWidth, state.Y2XRatio, HalfRounding::Up);
  // Width is the symbol's columns times the narrow pixels, and height is the chosen rows times the
  // row pixels; for example, 3 rows at 4 pixels each give 12.
  return SymbolExtent{symbol.Symbol.Columns * static_cast<int64_t>(pixels.Narrow),
                      symbol.Chosen.Rows * static_cast<int64_t>(pixels.Row), pixels.Narrow};
}

Status Stackline::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  // On failure both outputs get NoSymbol.Value, which is 0 under kPdf417Rules.
  const EncodeResult symbol = Regenerate(EntryPoint::ActualRC);
  if (!symbol) {
    *rows = *columns = Rules().NoSymbol.Value;
    return Rules().NoSymbol.Code;
  }
  *rows = symbol.Chosen.Rows;
  *columns = symbol.Chosen.DataColumns;
  return kOk;
}

Status Stackline::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  if (!Regenerate(EntryPoint::ActualSize)) {
    *width = *height = Rules().NoSymbol.Value;
    return Rules().NoSymbol.Code;
  }
  // Without a resolution device the measurement falls back to kNoResolutionDevice.
  const Device* device = ResolutionSource(screenIsTarget, target);
  ControlState& state = MutableState();
  const Pdf417Size size =
      MeasurePdf417(device != nullptr ? *device : kNoResolutionDevice, *encoder_, AppearanceOf(state), state.NarrowPixels);
  *width = size.Width;
  *height = size.Height;
  return kOk;
}

Status Stackline::GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                                 InterfaceBool* result) {
  // Only buffer is left unchecked here and is passed on to CopyPatternData as given.
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  const EncodeResult symbol = Regenerate(EntryPoint::PatternData);
  return CopyPatternData(symbol.Pattern(), Rules().NoSymbol.Code, buffer, size, rows, columns,
                         result);
}

}  // namespace tarn
