#pragma once
// GS1 element strings: "[AI]data" text as people write it, checked against the GS1 application
// identifiers, into the message bytes the GS1 symbols carry (AIs and data run together, a GS byte
// where a variable-length field ends before another element), and back into the bracketed form.
#include <string>
#include <string_view>

namespace tarn::gs1 {

// The FNC1 separator as the message holds it.
inline constexpr char kGroupSeparator = '\x1D';

// Parses an element string such as "[01]09501101530003[17]251231[10]ABC123" into message bytes.
// Returns "" and sets message, or the reason in words naming the AI ("AI (17): 6 digits
// expected, 5 given"; "unknown AI (99x)") and leaves message unchanged. Checks that every AI is
// known, each field's length and character set, the GS1 check digits and the dates.
std::string ParseElementString(std::string_view elementString, std::string& message);

// The bracketed form of message bytes that ParseElementString produced (a GS byte ends a
// variable-length field), or "" when the bytes do not split into known AIs.
std::string BracketedForm(std::string_view message);

// The GS1 mod-10 check digit (0 to 9) of digits, the check digit itself left out.
int CheckDigit(std::string_view digits);

}  // namespace tarn::gs1
