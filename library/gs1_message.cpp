#include "library/gs1_message.h"

#include "core/gs1_element_string.h"
#include "library/symbologies.h"
#include "linear/linear_encoder.h"

namespace tarn::library {
namespace {

// The linear control carries element data on its GS1 entries only, each in the form libzint takes.
std::string LinearGs1Refusal(const Control& control, std::string_view message) {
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

}  // namespace

std::string Gs1Refusal(const Control& control, std::string_view message) {
  switch (SymbologyOf(control.Kind()).Gs1) {
    case Gs1Carrier::Always: return {};
    case Gs1Carrier::LinearEntries: return LinearGs1Refusal(control, message);
    case Gs1Carrier::Never: break;
  }
  return "GS1 element strings need " + NamesWhere([](const Symbology& s) { return s.Gs1 != Gs1Carrier::Never; });
}

}  // namespace tarn::library
