#pragma once
// The conversions the host windows apply to the text of their boxes and lists, with the rules of
// the form language the hosts were first written in: surrounding blanks are ignored, a number may
// carry a sign, a fraction and an exponent, the value is rounded to the nearest integer (halves to
// the even neighbour) when an integer is asked for, and anything else (empty text, letters, a value
// outside the target's range) is a failed conversion. The decimal separator is always ".", whatever
// the user's locale: the lists offer "0.07" and "3.0".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::hosts {

// The text as a number, or nothing when it is not one.
std::optional<double> ToNumber(std::string_view text);
// The text as a 16-bit or 32-bit integer, rounded halves to even; nothing outside the range.
std::optional<int16_t> ToInt16(std::string_view text);
std::optional<int32_t> ToInt32(std::string_view text);
// The text as a 32-bit float; nothing when it is not a number or is too large for one.
std::optional<float> ToSingle(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);
// The same into 16 bits; nothing when the result does not fit.
std::optional<int16_t> RoundToInt16(double value);

// "~dNNN" for each byte of the UTF-8 text, ASCII bytes included; empty for an empty text. With
// tilde processing on, the control turns the escapes back into these bytes, so the symbol carries
// the message as UTF-8 whatever the code page of the control's message buffer.
std::string ToTildeEscapes(std::string_view utf8);

}  // namespace tarn::hosts
