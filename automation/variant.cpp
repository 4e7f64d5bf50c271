/*
 * Implements the readers of Variant and ChangeType. Same-type conversions copy through ByValue,
 * which also turns a by-reference variant into a by-value one; conversions to text go through
 * ToText. Every other conversion first builds a Number, either an exact integer or a double, in
 * NumberOf, parsing text when needed. ToInteger or ToReal then narrows that Number into the target
 * with range checks.
 */
#include "automation/variant.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "automation/automation_status.h"

namespace tarn::automation {

// A by-reference variant holds one of the two integer pointers the factories create (I2Ref, I4Ref,
// BoolRef); any other payload yields 0.
int64_t Variant::Integer() const {
  if (byRef_) {
    if (auto* p = std::get_if<int16_t*>(&payload_)) return **p;
    if (auto* p = std::get_if<int32_t*>(&payload_)) return **p;
    return 0;
  }
  if (auto* p = std::get_if<int64_t>(&payload_)) return *p;
  return 0;
}

// Only R4Ref stores a float pointer, so that branch is the by-reference read; by-value R4 and R8
// both store a double.
double Variant::Real() const {
  if (auto* p = std::get_if<float*>(&payload_)) return **p;
  if (auto* p = std::get_if<double>(&payload_)) return *p;
  return 0;
}

// Both branches copy the text; the by-value null string comes back as std::nullopt.
std::optional<std::u16string> Variant::TextOrNull() const {
  if (auto* p = std::get_if<std::u16string*>(&payload_)) return **p;
  if (auto* p = std::get_if<TextValue>(&payload_)) return *p;
  return std::nullopt;
}

namespace {

// A value on its way between two types: an exact integer or a real number.
struct Number {
  bool IsReal = false;
  int64_t Integer = 0;
  double Real = 0;
};

struct IntegerRange {
  int64_t Min;
  int64_t Max;
};

constexpr IntegerRange RangeOf(VarType type) {
  switch (type) {
    case VarType::I2: return {std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
    case VarType::UI2: return {0, std::numeric_limits<uint16_t>::max()};
    case VarType::I4: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case VarType::UI4: return {0, std::numeric_limits<uint32_t>::max()};
    default: return {0, 0};
  }
}

// Bool counts as an integer here, so a boolean feeds ToInteger and ToReal with its stored bits (-1
// for true).
constexpr bool IsIntegerType(VarType type) {
  return type == VarType::I2 || type == VarType::UI2 || type == VarType::I4 || type == VarType::UI4 ||
         type == VarType::Bool;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// word must be lower-case ASCII; only A to Z in text are folded, so other letters compare exactly.
bool EqualsIgnoringCase(std::u16string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(word[i])) return false;
  }
  return true;
}

// Digits and signs are ASCII; anything else means the text is not a number.
std::optional<std::string> NarrowAscii(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

std::optional<Number> ParseHex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint32_t value = 0;
  // For an unsigned target from_chars takes no sign or prefix, and a leftover character fails the
  // end check, so "&H1G" is not a number.
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Up to four digits read as a 16-bit value and eight as a 32-bit one, sign included ("&HFFFF" is -1).
  const int64_t signedValue = digits.size() <= 4 ? int64_t{static_cast<int16_t>(value)}
                                                 : int64_t{static_cast<int32_t>(value)};
  return Number{false, signedValue, 0};
}

// Parsed in the precision of the target so that a float's shortest text reads back as that float.
template <typename Real>
std::optional<Number> ParseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign is removed first because from_chars does not take a leading '+'; the first-character
  // check also rejects inf and nan, which from_chars would read.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  Real value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (end != text.data() + text.size()) return std::nullopt;
  double real = value;
  // An out-of-range result becomes infinity, which ToInteger and ToReal report as kOverflow.
  if (error == std::errc::result_out_of_range) real = std::numeric_limits<double>::infinity();
  else if (error != std::errc()) return std::nullopt;
  return Number{true, 0, negative ? -real : real};
}

std::optional<Number> ParseNumber(std::u16string_view text, VarType to) {
  auto narrow = NarrowAscii(Trimmed(text));
  if (!narrow) return std::nullopt;
  std::string_view view = *narrow;
  // The size check needs a digit after "&H"; a bare "&H" falls to the decimal parser, which
  // refuses it.
  if (view.size() > 2 && view[0] == '&' && (view[1] == 'H' || view[1] == 'h')) return ParseHex(view.substr(2));
  return to == VarType::R4 ? ParseDecimal<float>(view) : ParseDecimal<double>(view);
}

std::optional<Number> NumberOf(const Variant& value, VarType to) {
  // Empty converts as the integer 0: 0 for numbers, false for Bool.
  if (value.Type() == VarType::Empty) return Number{};
  if (IsIntegerType(value.Type())) return Number{false, value.Integer(), 0};
  if (value.Type() == VarType::R4 || value.Type() == VarType::R8) return Number{true, 0, value.Real()};
  if (value.Type() == VarType::Text) {
    const std::u16string text = value.TextOrNull().value_or(u"");
    // The words are accepted only for a Bool target; "True" to I4 fails in ParseNumber and ends as
    // kTypeMismatch.
    if (to == VarType::Bool) {
      if (EqualsIgnoringCase(Trimmed(text), "true")) return Number{false, -1, 0};
      if (EqualsIgnoringCase(Trimmed(text), "false")) return Number{false, 0, 0};
    }
    return ParseNumber(text, to);
  }
  return std::nullopt;
}

// Round half to even, the platform's rule for every float-to-integer conversion.
double RoundHalfEven(double value) {
  // 2.5 has floor 2, fraction 0.5 and an even floor, so 2; 3.5 gives 4; -2.5 has floor -3, which
  // is odd, so -2.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

Status ToInteger(const Number& number, VarType to, Variant* out) {
  int64_t integer = number.Integer;
  if (number.IsReal) {
    // A real becomes a boolean by comparison with zero before any rounding, so 0.4 converts to
    // true.
    if (to == VarType::Bool) {
      *out = Variant::Bool(number.Real != 0);
      return kOk;
    }
    if (!std::isfinite(number.Real)) return kOverflow;
    const double rounded = RoundHalfEven(number.Real);
    // Checked against the target's own range while still a double: every integer target fits in
    // 32 bits, so its bounds are exact doubles, and a value past them (up to 1.8e308) never reaches
    // the conversion to int64_t, which is undefined beyond about 9.22e18.
    const IntegerRange range = RangeOf(to);
    if (rounded < static_cast<double>(range.Min) || rounded > static_cast<double>(range.Max)) return kOverflow;
    integer = static_cast<int64_t>(rounded);
  }
  if (to == VarType::Bool) {
    *out = Variant::Bool(integer != 0);
    return kOk;
  }
  // Integers from integer sources and hex text are checked here: 40000 to I2 is kOverflow, and
  // "&HFFFF", read as -1, to UI2 is too.
  const IntegerRange range = RangeOf(to);
  if (integer < range.Min || integer > range.Max) return kOverflow;
  switch (to) {
    case VarType::I2: *out = Variant::I2(static_cast<int16_t>(integer)); break;
    case VarType::UI2: *out = Variant::UI2(static_cast<uint16_t>(integer)); break;
    case VarType::I4: *out = Variant::I4(static_cast<int32_t>(integer)); break;
    default: *out = Variant::UI4(static_cast<uint32_t>(integer)); break;
  }
  return kOk;
}

Status ToReal(const Number& number, VarType to, Variant* out) {
  const double value = number.IsReal ? number.Real : static_cast<double>(number.Integer);
  if (to == VarType::R8) {
    if (std::isinf(value)) return kOverflow;
    *out = Variant::R8(value);
    return kOk;
  }
  // An R4 target refuses magnitudes above the largest float, such as 1e39, instead of letting them
  // become infinity.
  if (std::isinf(value) || std::fabs(value) > std::numeric_limits<float>::max()) return kOverflow;
  *out = Variant::R4(static_cast<float>(value));
  return kOk;
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Shortest text of `digits` significant digits: "0.07", "3", "1.5E+20".
std::u16string RealText(double value, int digits) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  if (error != std::errc()) return u"";
  std::string text(buffer, end);
  // The platform writes exponents as "E+20" / "E-05" (upper case, at least two digits).
  const size_t e = text.find('e');
  // to_chars already writes a signed exponent of at least two digits, so only the letter changes
  // case: 1.5e+20 becomes 1.5E+20.
  if (e != std::string::npos) text[e] = 'E';
  return Widen(text);
}

Status ToText(const Variant& value, Variant* out) {
  switch (value.Type()) {
    case VarType::Empty: *out = Variant::Text(u""); return kOk;
    case VarType::Text: *out = Variant::Text(value.TextOrNull().value_or(u"")); return kOk;
    // Any non-zero bits print as True, not only -1.
    case VarType::Bool: *out = Variant::Text(value.Integer() != 0 ? u"True" : u"False"); return kOk;
    case VarType::R4: *out = Variant::Text(RealText(value.Real(), 7)); return kOk;
    case VarType::R8: *out = Variant::Text(RealText(value.Real(), 15)); return kOk;
    case VarType::Picture: return kTypeMismatch;
    default: *out = Variant::Text(Widen(std::to_string(value.Integer()))); return kOk;
  }
}

// The by-value copy of a variant whose type is already the target.
Variant ByValue(const Variant& value) {
  // Reading through Integer, Real and TextOrNull turns a by-reference variant into a by-value one
  // of the same type.
  switch (value.Type()) {
    case VarType::I2: return Variant::I2(static_cast<int16_t>(value.Integer()));
    case VarType::UI2: return Variant::UI2(static_cast<uint16_t>(value.Integer()));
    case VarType::I4: return Variant::I4(static_cast<int32_t>(value.Integer()));
    case VarType::UI4: return Variant::UI4(static_cast<uint32_t>(value.Integer()));
    // BoolBits rather than Bool keeps bits such as 1 that are neither -1 nor 0.
    case VarType::Bool: return Variant::BoolBits(static_cast<int16_t>(value.Integer()));
    case VarType::R4: return Variant::R4(static_cast<float>(value.Real()));
    case VarType::R8: return Variant::R8(value.Real());
    case VarType::Text: {
      auto text = value.TextOrNull();
      return text ? Variant::Text(std::move(*text)) : Variant::NullText();
    }
    default: return value;
  }
}

}  // namespace

Status ChangeType(const Variant& value, VarType to, Variant* out) {
  // Empty is left out so that Empty to Empty fails below, and a by-reference picture is left out
  // so that it fails in the picture branch.
  if (value.Type() == to && to != VarType::Empty && !(to == VarType::Picture && value.IsByRef())) {
    *out = ByValue(value);
    return kOk;
  }
  // Tested before Picture and Empty, so every source except a picture can become text.
  if (to == VarType::Text) return ToText(value, out);
  if (to == VarType::Picture) {
    if (value.Type() != VarType::Picture || value.IsByRef()) return kTypeMismatch;
    *out = value;
    return kOk;
  }
  if (to == VarType::Empty) return kTypeMismatch;
  // From here the target is numeric or Bool; a picture source gets no Number and fails.
  const std::optional<Number> number = NumberOf(value, to);
  if (!number) return kTypeMismatch;
  if (to == VarType::R4 || to == VarType::R8) return ToReal(*number, to, out);
  return ToInteger(*number, to, out);
}

}  // namespace tarn::automation
