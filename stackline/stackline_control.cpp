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
  appearance.BarColor = state.BarColor;
  appearance.BackColor = state.BackColor;
  return appearance;
}

}  // namespace

Stackline::Stackline(HostSite* site, const Device* screen)
    : SymbolControl(ControlKind::Pdf417, site, screen), encoder_(std::make_unique<Pdf417Encoder>()) {}

bool Stackline::Regenerate() {
  ControlState& state = MutableState();
  Pdf417Options options;
  options.HandleTilde = state.HandleTilde;
  options.ErrorCorrectionLevel = state.ErrorCorrectionLevel;
  options.Mode = state.Mode;
  options.Columns = state.Columns;
  options.Rows = state.Rows;
  options.TruncateSymbol = state.TruncateSymbol;
  const bool built = encoder_->Encode(std::string_view(state.Message), options);
  state.Columns = options.Columns;
  state.Mode = options.Mode;
  return built;
}

bool Stackline::Draw(DrawSurface& surface, EntryPoint, ResolutionRule rule) {
  const bool built = Regenerate();
  ControlState& state = MutableState();
  if (rule == ResolutionRule::Render)
    RenderPdf417(surface, Screen(), state.Box, *encoder_, AppearanceOf(state), state.NarrowPixels);
  else
    PaintPdf417(surface, Screen(), state.Box, *encoder_, AppearanceOf(state), state.NarrowPixels);
  return built;
}

Status Stackline::GetActualRC(int32_t* rows, int32_t* columns) {
  if (rows == nullptr || columns == nullptr) return kInvalidPointer;
  if (!Regenerate()) {
    *rows = *columns = 0;
    return kNothingDone;
  }
  *rows = encoder_->RowCount();
  *columns = encoder_->DataColumns();
  return kOk;
}

Status Stackline::GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width, int32_t* height) {
  if (width == nullptr || height == nullptr) return kInvalidPointer;
  if (!Regenerate()) {
    *width = *height = 0;
    return kNothingDone;
  }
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
  if (size == nullptr || rows == nullptr || columns == nullptr || result == nullptr) return kInvalidPointer;
  const bool built = Regenerate();
  const ModulePattern pattern = encoder_->Modules();
  return CopyPatternData(built ? &pattern : nullptr, kNothingDone, buffer, size, rows, columns, result);
}

}  // namespace tarn
