#pragma once
// GS1 element strings as the tool and the C library give them: checked, then stored as the
// control's message with the GS1 flag, which tells the encoder to put FNC1 in first position and
// read each GS byte as an FNC1 separator.
#include <string>
#include <string_view>

#include "core/control.h"

namespace tarn::library {

// Why the control, as it is set now, cannot carry GS1 element data message (GS bytes between
// fields): PDF417 and Hexmark never do; the linear control only on its GS1 entries, and the
// DataBar entries other than Expanded only a lone AI (01); a composite's secondary message given as
// an element string ("[...") must be a valid one. "" when it can.
std::string Gs1Refusal(const Control& control, std::string_view message);

// Parses elementString ("[01]09501101530003[10]AB12") into message bytes and checks that the
// control carries them: "" with message set, or the reason in words ("AI (01): the check digit is
// 3, not 4").
std::string Gs1Message(const Control& control, std::string_view elementString, std::string& message);

// Stores message bytes of Gs1Message as Data and as the message the encoder reads, with the GS1
// flag on. kOk, or kNothingDone (nothing changed) when they are more than the control's Data keeps.
Status PutGs1Message(Control& control, std::string_view message);

}  // namespace tarn::library
