#pragma once
// Messages given as raw bytes (the tool's --hex and standard input, the C library's byte
// messages): stored as they are, without the code page's conversion.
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

}  // namespace tarn::library
