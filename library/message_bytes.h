#pragma once
// Messages given as raw bytes (the tool's --hex and standard input, the C library's byte
// messages): stored as they are, without the code page's conversion. Also how the encoder reads
// them: an ECI designator, and Unicode text kept as UTF-8 under ECI 26.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/control.h"

namespace tarn::library {

// Puts bytes into the message buffer unconverted, as Data and as the message the encoder reads.
// The buffer ends at the first NUL, as the controls' message buffer does. kOk, or kNothingDone
// (nothing stored) when the bytes are more than the control's Data keeps.
Status PutMessageBytes(Control& control, std::string_view bytes);

// Why text given as UTF-8 would not reach the control intact: "character 3 '日' (U+65E5) is not
// in the code page Windows-1252" for the first character the control's code page lacks (a byte
// that is no UTF-8 counts as U+FFFD), or "" when every character converts.
std::string UnconvertibleCharacter(std::string_view utf8);

// A request the control did not take: kNotImplemented (the control has no ECI), kInvalidArgument
// (a designator out of range, text that is no UTF-8) or kNothingDone (a message longer than the
// control keeps), with the reason in words; Code kOk when it was taken.
struct Refusal {
  Status Code = kOk;
  std::string Reason;
  explicit operator bool() const { return Code != kOk; }
};

// Whether the control's encoder announces an ECI designator: the four 2D symbologies do, the
// linear control does not.
bool OffersEci(ControlKind kind);

// Sets the ECI designator the encoder announces before the message: 0 to 999999, or -1 for none.
// Nothing changes when refused.
Refusal SetEci(Control& control, int32_t designator);

// The place (0-based) of the first byte that starts no well-formed UTF-8 character (overlong
// forms, surrogates and code points above U+10FFFF are not); nothing when all of text is UTF-8.
std::optional<size_t> FirstInvalidUtf8(std::string_view text);

// Unicode text: its UTF-8 bytes go into the message unconverted, announced by ECI 26 when any
// byte is 0x80 or above; text that is pure ASCII reads alike in every interpretation and gets no
// designator (the ECI is cleared). Refused, with nothing changed, on a control without ECI, for
// bytes that are no UTF-8 and for more bytes than the control keeps.
Refusal PutUnicodeMessage(Control& control, std::string_view utf8);

}  // namespace tarn::library
