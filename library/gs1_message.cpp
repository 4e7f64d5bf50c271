#include "library/gs1_message.h"

#include "core/gs1_element_string.h"
#include "library/message_bytes.h"
#include "linear/linear_encoder.h"

namespace tarn::library {

std::string Gs1Refusal(const Control& control, std::string_view message) {
  switch (control.Kind()) {
    case ControlKind::DataMatrix:
    case ControlKind::QrCode: return {};
    case ControlKind::Linear: {
      const linear::LinearEntry* entry = linear::FindEntry(control.State().Symbology);
      if (entry == nullptr || linear::Gs1InputOf(*entry) == linear::Gs1Input::None)
        return "GS1 element strings need a GS1 entry of the linear control (Symbology 13, 18 to 30)";
      std::string problem;
      linear::Gs1LibraryData(*entry, message, problem);
      if (!problem.empty()) return problem;
      // A composite's 2D part in brackets is element data too: checked alike.
      const std::string& secondary = control.State().SecondaryMessage;
      std::string ignored;
      if (entry->WithoutComposite == 0 || !secondary.starts_with('[')) return {};
      const std::string bad = gs1::ParseElementString(secondary, ignored);
      return bad.empty() ? bad : "the secondary message: " + bad;
    }
    case ControlKind::Pdf417:
    case ControlKind::Hexmark: break;
  }
  return "GS1 element strings need datamatrix, qrcode or linear";
}

std::string Gs1Message(const Control& control, std::string_view elementString, std::string& message) {
  std::string bytes;
  if (std::string problem = gs1::ParseElementString(elementString, bytes); !problem.empty()) return problem;
  if (std::string refusal = Gs1Refusal(control, bytes); !refusal.empty()) return refusal;
  message = std::move(bytes);
  return {};
}

Status PutGs1Message(Control& control, std::string_view message) {
  const Status status = PutMessageBytes(control, message);
  if (status == kOk) control.MutableState().Encoding.Gs1 = true;
  return status;
}

}  // namespace tarn::library
