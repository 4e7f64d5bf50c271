/*
 * Builds the lookup listing of a control kind from its member table. Each row with a Put member
 * becomes an entry whose type, values, unit, meaning and initial value come from the row's
 * signature, its note, the predefined lists and a control of that kind. The setting methods follow
 * as entries that list their parameter names. ListProperties drives this and creates one control
 * for all the initial reads.
 */
#include "library/property_listing.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "automation/property_browsing.h"
#include "core/code_page.h"
#include "library/symbologies.h"

namespace tarn::library {
namespace {

using automation::ArgType;
using automation::MemberId;
using automation::MemberRow;
using automation::Variant;

// Short and Long both read as "integer". Pictures, by-reference arguments and None have no word of
// their own and fall through to "method".
std::string_view TypeName(ArgType type) {
  switch (type) {
    case ArgType::Colour: return "colour";
    case ArgType::Text: return "text";
    case ArgType::Bool: return "boolean";
    case ArgType::Short:
    case ArgType::Long: return "integer";
    case ArgType::Float: return "number";
    case ArgType::Picture:
    case ArgType::ShortRef:
    case ArgType::LongRef:
    case ArgType::BoolRef:
    case ArgType::None: break;
  }
  return "method";
}

// Longer lists show their first two entries and their last.
constexpr size_t kEntriesShownWhole = 9;

// "0-3: 0 degree, 90 degrees, ...": the values of a predefined list, entry i being the value i.
std::string ListValues(std::span<const std::string_view> entries) {
  std::string text = "0-" + std::to_string(entries.size() - 1) + ": ";
  auto append = [&text](std::string_view entry, std::string_view separator) {
    text += entry;
    text += separator;
  };
  // Nine or fewer entries are listed whole, the last without a separator. Twelve entries a to l
  // give "0-11: a, b, ..., l".
  if (entries.size() <= kEntriesShownWhole) {
    for (size_t i = 0; i < entries.size(); ++i) append(entries[i], i + 1 < entries.size() ? ", " : "");
  } else {
    append(entries[0], ", ");
    append(entries[1], ", ..., ");
    append(entries.back(), "");
  }
  return text;
}

// The most bytes a text property keeps on the control, or 0 when it has no bound of its own.
int32_t TextLimit(const ControlRules& rules, MemberId id) {
  // Data and FieldVal take their bounds from the control's rules. The three carrier fields share
  // the single bound kCarrierFieldBytes.
  switch (id) {
    case MemberId::Data: return rules.Limits.DataBytes;
    case MemberId::FieldVal: return rules.Limits.FieldValBytes;
    case MemberId::ZipCode:
    case MemberId::CountryCode:
    case MemberId::ServiceClass: return kCarrierFieldBytes;
    default: return 0;
  }
}

std::string PropertyValues(const SymbolControl& control, const MemberRow& row, const automation::MemberNote* note) {
  // The first description that applies wins: a predefined value list, then the boolean pair, then
  // a text byte limit. Otherwise the note's words are used, or an empty string when the member has
  // no note.
  if (const auto entries = automation::PredefinedEntries(control.Rules(), row.Dispid); !entries.empty())
    return ListValues(entries);
  const ArgType type = row.Signature().Value;
  if (type == ArgType::Bool) return "-1 true, 0 false";
  if (type == ArgType::Text) {
    if (const int32_t limit = TextLimit(control.Rules(), row.Id); limit > 0)
      return "up to " + std::to_string(limit) + " bytes";
  }
  return note != nullptr ? std::string(note->Values) : std::string();
}

std::string Quoted(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// A value read from the control as --set writes it: colours in hex, booleans -1 / 0, numbers in
// their shortest form, text in quotes.
std::string ValueText(ArgType type, const Variant& value) {
  // The variant's own type decides first, so a text, real or empty value is written that way
  // whatever the row declares. Only integers consult the declared type.
  switch (value.Type()) {
    case automation::VarType::Text: return Quoted(Utf16ToUtf8(value.TextOrNull().value_or(std::u16string())));
    case automation::VarType::R4:
    case automation::VarType::R8: {
      char digits[32];
      // The value is narrowed to float before to_chars, so the shortest float form is printed: 0.1
      // comes out as "0.1".
      const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<float>(value.Real())).ptr;
      return std::string(digits, end);
    }
    case automation::VarType::Empty: return "-";
    default: break;
  }
  if (type == ArgType::Colour) {
    char hex[16];
    // Colours print as eight hex digits: 255 gives 0x000000FF.
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value.Integer()));
    return hex;
  }
  return std::to_string(value.Integer());
}

PropertyInfo Property(SymbolControl& control, const MemberRow& row) {
  const automation::MemberNote* note = automation::NoteOf(control.Kind(), row.Id);
  const ArgType type = row.Signature().Value;
  PropertyInfo info;
  info.Name = row.Name();
  info.Type = TypeName(type);
  info.Values = PropertyValues(control, row, note);
  if (note != nullptr) {
    info.Unit = note->Unit;
    info.Meaning = note->Meaning;
  }
  automation::ControlShell shell(control);
  Variant initial;
  // The initial value comes from a property get through the automation shell on the control passed
  // in. When the get fails, Initial stays empty.
  if (shell.Invoke(row.Dispid, automation::kInvokePropertyGet, {}, &initial) == kOk)
    info.Initial = ValueText(type, initial);
  return info;
}

// Values joins the parameter names with ", ", then adds ": " and the note's values when there is a
// note. Parameters a and b give "a, b: ...". No initial value is read for a method.
PropertyInfo Method(ControlKind kind, const MemberRow& row) {
  const automation::MemberNote* note = automation::NoteOf(kind, row.Id);
  PropertyInfo info;
  info.Name = row.Name();
  info.Type = "method";
  for (const automation::Param& param : row.Signature().Params) {
    if (!info.Values.empty()) info.Values += ", ";
    info.Values += param.Name;
  }
  if (note != nullptr) {
    info.Values += ": ";
    info.Values += note->Values;
    info.Unit = note->Unit;
    info.Meaning = note->Meaning;
  }
  info.SettingMethod = true;
  return info;
}

}  // namespace

std::vector<PropertyInfo> ListProperties(ControlKind kind) {
  // One control serves every property row of the listing.
  const std::unique_ptr<SymbolControl> control = CreateControl(kind);
  std::vector<PropertyInfo> listing;
  for (const MemberRow& row : automation::MembersOf(kind)) {
    if (row.Kind == automation::MemberKind::Put) listing.push_back(Property(*control, row));
  }
  // A second pass keeps every Put row ahead of the setting methods, and each pass follows
  // member-table order.
  for (const MemberRow& row : automation::MembersOf(kind)) {
    if (automation::IsSettingMethod(row)) listing.push_back(Method(kind, row));
  }
  return listing;
}

}  // namespace tarn::library
