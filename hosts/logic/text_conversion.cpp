/*
 * Parses box text into numbers under a fixed grammar and encodes bytes as tilde escapes. ToNumber
 * trims blanks and checks the whole text with IsNumberSyntax. Only then does it hand a copy to
 * strtod, and it refuses infinite results. The integer and float readers build on ToNumber,
 * rounding through RoundHalfEven and checking the range in RoundToInteger.
 */
#include "hosts/logic/text_conversion.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tarn::hosts {
namespace {

// Only space and tab count as blanks, so a trailing newline makes the text fail the syntax check.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Consumes a run of digits; returns how many there were.
size_t SkipDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

// [sign] digits [. digits] [e|E [sign] digits], with at least one digit in the mantissa.
bool IsNumberSyntax(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  // The digit counts before and after the point are added, so "5.", ".5" and "5.5" pass while "."
  // alone fails.
  size_t digits = SkipDigits(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += SkipDigits(text, at);
  }
  if (digits == 0) return false;
  // An exponent marker must be followed by digits, so "1e" and "1e+" fail.
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (SkipDigits(text, at) == 0) return false;
  }
  // Anything left over, such as "1,5" or "12abc", rejects the whole text.
  return at == text.size();
}

template <typename Integer>
std::optional<Integer> RoundToInteger(double value) {
  const double rounded = RoundHalfEven(value);
  // The range test is negated as a whole so that a NaN, which fails every comparison, is rejected
  // as well.
  if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Integer>::max()))) {
    return std::nullopt;
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::optional<double> ToNumber(std::string_view text) {
  const std::string_view number = Trimmed(text);
  if (!IsNumberSyntax(number)) return std::nullopt;
  // strtod reads the same syntax; the copy gives it the terminating NUL. The "C" locale keeps "."
  // as the separator.
  const std::string copy(number);
  const double value = std::strtod(copy.c_str(), nullptr);
  // An overflow such as "1e400" makes strtod return infinity, which is refused here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  // fraction is never negative because floor is at most value: -2.5 gives a floor of -3 and a
  // fraction of 0.5.
  if (fraction < 0.5) return floor;
  if (fraction > 0.5) return floor + 1;
  // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, because
  // fmod(-3, 2) is -1.
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<int16_t> RoundToInt16(double value) { return RoundToInteger<int16_t>(value); }

std::optional<int16_t> ToInt16(std::string_view text) {
  const std::optional<double> value = ToNumber(text);
  return value ? RoundToInteger<int16_t>(*value) : std::nullopt;
}

std::optional<int32_t> ToInt32(std::string_view text) {
  const std::optional<double> value = ToNumber(text);
  return value ? RoundToInteger<int32_t>(*value) : std::nullopt;
}

std::optional<float> ToSingle(std::string_view text) {
  const std::optional<double> value = ToNumber(text);
  // Values beyond float's largest finite value are refused rather than cast.
  if (!value || std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*value);
}

std::string ToTildeEscapes(std::string_view utf8) {
  std::string escapes;
  // Each byte takes five characters: "~d" plus three digits.
  escapes.reserve(utf8.size() * 5);
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    escapes += "~d";
    // There are always three digits, padded with zeros: byte 65 becomes "~d065" and byte 200
    // becomes "~d200".
    escapes += static_cast<char>('0' + byte / 100);
    escapes += static_cast<char>('0' + byte / 10 % 10);
    escapes += static_cast<char>('0' + byte % 10);
  }
  return escapes;
}

}  // namespace tarn::hosts
