/*
 * Copies the linear-barcode form into the hosted control as one short-circuit chain and converts
 * the two white-space boxes. The symbology goes first, then the message, the two flags, the bar
 * sizes and the extra options of a few symbologies; the first false ends the chain, so later
 * members keep whatever values they already had.
 */
#include "hosts/logic/linedesk_settings.h"

#include <optional>

#include "hosts/logic/text_conversion.h"

namespace tarn::hosts {
namespace {

// The extra member calls of a few symbologies (list indexes), made after the common settings.
bool SendSymbologyOptions(int typeIndex, LinedeskControl& control) {
  // typeIndex is the zero-based list index, one below the entry number, so index 24 is entry 25,
  // the one the header marks for the secondary message.
  switch (typeIndex) {
    case 24: return control.SetSecondaryMessage(std::string(kSecondaryMessage));
    case 36: return control.PutBearerBars(1);
    case 88: return control.SetCodeOneVersion(2);
    case 89: return control.SetMicroPdfColumns(4);
    case 90: return control.SetMicroQrOptions(3, 2);
    default: return true;
  }
}

bool SendBarSizes(const LinedeskForm& form, LinedeskControl& control) {
  const std::optional<float> height = ToSingle(form.BarHeight);
  // Each box is parsed just before it is written, so a bad narrow-bar text still leaves the new
  // bar height in the control.
  if (!height || !control.PutBarHeight(*height)) return false;
  const std::optional<float> narrow = ToSingle(form.NarrowBar);
  return narrow && control.PutNarrowBarWidth(*narrow);
}

}  // namespace

bool ApplyLinedeskSettings(const LinedeskForm& form, LinedeskControl& control) {
  // The control numbers symbologies from 1, so list index 2 sends 3 (Code 11), and a form still at
  // -1 sends 0.
  return control.PutSymbology(static_cast<int16_t>(form.TypeIndex + 1)) && control.PutMessage(form.Message) &&
         control.PutShowText(form.ShowText) && control.PutAddCheckDigit(form.AddCheckDigit) &&
         SendBarSizes(form, control) && SendSymbologyOptions(form.TypeIndex, control);
}

WhiteSpace32 ReadWhiteSpace(std::string_view width, std::string_view height) {
  const std::optional<int32_t> horizontal = ToInt32(width);
  const std::optional<int32_t> vertical = ToInt32(height);
  // One bad box resets both values: "60" and "abc" give 50 and 50, not 60 and 50.
  if (!horizontal || !vertical) return {kFallbackWhiteSpace, kFallbackWhiteSpace};
  return {*horizontal, *vertical};
}

}  // namespace tarn::hosts
