/*
 * Turns NAME=VALUE text from the command line into late-bound calls on a control. WriteProperty
 * looks the name up as a property put in the control's member table and falls back to a setting
 * method. The value text is parsed into a Variant by the member's argument type, and the call goes
 * through an automation ControlShell by dispatch id. Parse failures and refused calls come back as
 * sentences; an empty string means success. The remaining functions answer name queries against
 * the same member table.
 */
#include "cli/properties.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

#include "automation/control_shell.h"
#include "automation/member_table.h"
#include "core/code_page.h"
#include "library/colour_text.h"
#include "library/message_intake.h"

namespace tarn::cli {
namespace {

using automation::ArgType;
using automation::Variant;

// Succeeds only when from_chars reads all of text without error: an empty text fails, a leading
// '+' fails, and a value outside T fails as out of range, e.g. "40000" for int16_t.
template <typename T>
bool ParseInteger(std::string_view text, T& value, int base = 10) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end && !text.empty();
}

// strtof rather than from_chars: it also takes a leading '+', blanks and hex floats, which
// `--set` has always accepted.
bool ParseFloat(std::string_view text, float& value) {
  // Needed because strtof on an empty text leaves end at the start, which is also the end of the
  // copy and would pass.
  if (text.empty()) return false;
  // strtof needs a NUL-terminated string, which a string_view need not be.
  std::string copy(text);
  char* end = nullptr;
  value = std::strtof(copy.c_str(), &end);
  // Leading blanks pass, but any trailing character, a trailing blank included, makes the read
  // fail.
  return end == copy.c_str() + copy.size();
}

// The command-line text as the value a put of the member takes, or the reason it does not read
// as one.
struct ParsedValue {
  // Set on success; when empty, Error holds the sentence to report.
  std::optional<Variant> Value;
  std::string Error;
};

// The parser is chosen by the member's ArgType; asControls only changes the text case, skipping
// the code-page check.
ParsedValue ParseValue(ArgType type, const std::string& name, std::string_view text, bool asControls = false) {
  switch (type) {
    case ArgType::Text:
      // Without asControls, UnmappedText may refuse the text, and its Sentence becomes the error.
      if (Error refused = asControls ? Error{} : library::UnmappedText(name, text))
        return {std::nullopt, std::move(refused.Sentence)};
      return {Variant::Text(Utf8ToUtf16(text)), {}};
    case ArgType::Colour: {
      const std::optional<uint32_t> colour = library::ParseColour(text);
      if (!colour)
        return {std::nullopt, "a colour is 0x00BBGGRR in decimal or 0x-hex, or #RRGGBB: " + std::string(text)};
      return {Variant::UI4(*colour), {}};
    }
    case ArgType::Short: {
      int16_t number = 0;
      if (!ParseInteger(text, number)) return {std::nullopt, name + " takes a 16-bit integer: " + std::string(text)};
      return {Variant::I2(number), {}};
    }
    case ArgType::Bool: {
      // The bits go to the control as given: some properties count only -1 as true.
      int16_t bits = 0;
      // The number is not normalised: "1" reaches the control as bits 1, not -1.
      if (!ParseInteger(text, bits))
        return {std::nullopt, name + " takes a 16-bit integer (-1 true, 0 false): " + std::string(text)};
      return {Variant::BoolBits(bits), {}};
    }
    case ArgType::Float: {
      float number = 0;
      if (!ParseFloat(text, number)) return {std::nullopt, name + " takes a number: " + std::string(text)};
      return {Variant::R4(number), {}};
    }
    // Members of these types have no put (ImageData is read-only; the rest are method arguments).
    case ArgType::Long:
    case ArgType::Picture:
    case ArgType::ShortRef:
    case ArgType::LongRef:
    case ArgType::BoolRef:
    case ArgType::None: break;
  }
  // Types without a put fall through to the same message as an unknown name.
  return {std::nullopt, "no property " + name + " on this control"};
}

// A method that only sets options (SetCodeOneVersion, SetMicroQrOptions). --set NAME=A,B passes
// its arguments in order.
const automation::MemberRow* SettingMethod(ControlKind kind, std::string_view name) {
  const automation::MemberRow* row = automation::FindMember(kind, name, automation::MemberKind::Method);
  return row != nullptr && automation::IsSettingMethod(*row) ? row : nullptr;
}

// The arguments of a setting method from "A,B"; a single text argument takes the whole value.
std::string CallSettingMethod(Control& control, const automation::MemberRow& method, std::string_view value,
                              bool asControls) {
  const auto params = method.Signature().Params;
  std::vector<Variant> arguments;
  for (size_t i = 0; i < params.size(); ++i) {
    // Each parameter but the last takes the text up to the next comma; the last takes all that
    // remains, commas included. Example with two parameters and "3,2": "3" then "2". With "3"
    // alone, the second parameter reads "" and an integer read fails.
    const size_t comma = i + 1 < params.size() ? value.find(',') : std::string_view::npos;
    ParsedValue parsed = ParseValue(params[i].Type, std::string(method.Name()), value.substr(0, comma), asControls);
    if (!parsed.Value) return parsed.Error;
    arguments.push_back(std::move(*parsed.Value));
    // After the final comma is used, value becomes empty for any remaining parameters.
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
  }
  automation::ControlShell shell(control);
  // The arguments go in parameter order to the method's dispatch id, and no result is asked for.
  if (shell.Invoke(method.Dispid, automation::kInvokeMethod, arguments, nullptr) != kOk)
    return "the control did not take " + std::string(method.Name()) + " (" + std::to_string(params.size()) +
           " arguments, comma-separated)";
  return {};
}

}  // namespace

std::string WriteProperty(Control& control, std::string_view name, std::string_view value, bool asControls) {
  // A put is looked up first; a setting method is tried only when the name has no put.
  const automation::MemberRow* put = automation::FindMember(control.Kind(), name, automation::MemberKind::Put);
  if (put == nullptr) {
    if (const automation::MemberRow* method = SettingMethod(control.Kind(), name)) {
      return CallSettingMethod(control, *method, value, asControls);
    }
    return "no property " + std::string(name) + " on this control";
  }
  // The value is read by the put's value type, with the put's own name in any error.
  ParsedValue parsed = ParseValue(put->Signature().Value, std::string(put->Name()), value, asControls);
  if (!parsed.Value) return parsed.Error;
  automation::ControlShell shell(control);
  std::array<Variant, 1> arguments{std::move(*parsed.Value)};
  if (shell.Invoke(put->Dispid, automation::kInvokePropertyPut, arguments, nullptr) != kOk)
    return "the control did not take " + std::string(put->Name()) + " (too long?)";
  return {};
}

bool IsPropertyName(ControlKind kind, std::string_view name) {
  // Checks the same two lookups as WriteProperty, so it is true exactly when WriteProperty has a
  // member to call.
  return automation::FindMember(kind, name, automation::MemberKind::Put) != nullptr || SettingMethod(kind, name) != nullptr;
}

bool IsFieldVal(ControlKind kind, std::string_view name) {
  const automation::MemberRow* put = automation::FindMember(kind, name, automation::MemberKind::Put);
  // Compared by member id, so it holds for whichever name the table maps to the FieldVal put.
  return put != nullptr && put->Id == automation::MemberId::FieldVal;
}

bool HasStructuredAppend(ControlKind kind) {
  // Looked up by id alone, whatever kind of member it is.
  return automation::FindMember(kind, automation::MemberId::SetStructuredAppend) != nullptr;
}

}  // namespace tarn::cli
