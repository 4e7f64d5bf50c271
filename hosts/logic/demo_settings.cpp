/*
 * Converts the PDF417 form's text and sends each setting through DemoControl in one chain of &&
 * steps, so the first failed conversion or call skips everything after it. FitControlBox sizes the
 * control's box for a symbol that may be rotated.
 */
#include "hosts/logic/demo_settings.h"

#include <optional>

#include "hosts/logic/text_conversion.h"

namespace tarn::hosts {
namespace {

// An out-of-range count becomes 3: rows 0 or 95 are sent as 3, while rows 90 is sent as is.
int16_t WithinOrFallback(int16_t value, int16_t maximum) {
  return value < kDemoFallbackRowsColumns || value > maximum ? kDemoFallbackRowsColumns : value;
}

bool ReadWhiteSpaceInto(const DemoForm& form, DemoWhiteSpace& whiteSpace) {
  const std::optional<int16_t> horizontal = ToInt16(form.Width);
  if (!horizontal) return false;
  whiteSpace.Horizontal = *horizontal;
  const std::optional<int16_t> vertical = ToInt16(form.Height);
  if (!vertical) return false;
  whiteSpace.Vertical = *vertical;
  return true;
}

bool SendMessage(const DemoForm& form, DemoControl& control) {
  // A Unicode message goes out as tilde escapes with tilde handling turned on, whatever the
  // Process Tilde box says.
  if (form.Unicode) return control.PutData(ToTildeEscapes(form.Message)) && control.PutHandleTilde(true);
  return control.PutData(form.Message) && control.PutHandleTilde(form.HandleTilde);
}

bool SendRowsAndColumns(const DemoForm& form, DemoControl& control) {
  const std::optional<int16_t> rows = ToInt16(form.Rows);
  if (!rows || !control.PutRows(WithinOrFallback(*rows, kDemoMaxRows))) return false;
  const std::optional<int16_t> columns = ToInt16(form.Columns);
  return columns && control.PutColumns(WithinOrFallback(*columns, kDemoMaxColumns));
}

bool SendBarGeometry(const DemoForm& form, DemoControl& control) {
  const std::optional<float> narrowBar = ToSingle(form.NarrowBarWidth);
  if (!narrowBar || !control.PutNarrowBarWidth(*narrowBar)) return false;
  const std::optional<float> ratio = ToSingle(form.Y2XRatio);
  return ratio && control.PutY2XRatio(*ratio);
}

}  // namespace

// White space is read first, so it updates even when the control rejects a later setting; a list
// index of -1 goes out as -1.
bool ApplyDemoSettings(const DemoForm& form, DemoControl& control, DemoWhiteSpace& whiteSpace) {
  return ReadWhiteSpaceInto(form, whiteSpace) && SendMessage(form, control) && SendRowsAndColumns(form, control) &&
         control.PutErrorCorrectionLevel(static_cast<int16_t>(form.EcLevelIndex)) &&
         control.PutMode(static_cast<int16_t>(form.ModeIndex)) && control.PutTruncateSymbol(form.TruncateSymbol) &&
         SendBarGeometry(form, control) && control.PutOrientation(static_cast<int16_t>(form.OrientationIndex));
}

BoxSize FitControlBox(int32_t width, int32_t height, int orientationIndex, DemoWhiteSpace whiteSpace) {
  // Index -1 also counts as on its side; at index 1 a 200 x 60 symbol with white space 90 and 100
  // gives a box of 150 by 300.
  const bool onItsSide = orientationIndex != 0 && orientationIndex != 2;
  if (onItsSide) return {height + whiteSpace.Horizontal, width + whiteSpace.Vertical};
  return {width + whiteSpace.Horizontal, height + whiteSpace.Vertical};
}

}  // namespace tarn::hosts
