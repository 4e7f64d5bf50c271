#pragma once
// Messages given as raw bytes (--hex, standard input, the C library's byte messages).
#include <optional>
#include <string>
#include <string_view>

#include "core/control.h"

namespace tarn::cli {

// Puts bytes into the message buffer unconverted, as Data and as the message the encoder reads.
// The buffer ends at the first NUL, as the controls' message buffer does. kOk, or kNothingDone
// (nothing stored) when the bytes are more than the control's Data keeps.
Status PutMessageBytes(Control& control, std::string_view bytes);

// The bytes of hex digits (either case), two a byte; false for an odd count or a non-digit.
bool ParseHex(std::string_view text, std::string& bytes);

// All of standard input as bytes, exactly as given (no newline removed); nothing when it cannot
// be read.
std::optional<std::string> ReadStandardInput();

}  // namespace tarn::cli
