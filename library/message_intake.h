#pragma once
// The one way a message enters a control outside the COM interfaces: text, bytes, Unicode text or
// a GS1 element string in; the bytes the control keeps and how its encoder reads them out, or one
// refusal. The tool, its batches, the C library and so Python all take messages through here, so
// they give one verdict and one sentence for the same input. A refused message changes nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/control.h"
#include "core/error.h"

namespace tarn::library {

// How a message is given.
enum class MessageForm : uint8_t {
  Text,     // UTF-8 text, converted to the control's code page as a write of Data converts it
  Bytes,    // bytes taken as they are (the tool's --hex and standard input, the C library's bytes)
  Unicode,  // UTF-8 text kept as UTF-8, announced by ECI 26 unless it is plain ASCII
  Gs1,      // a GS1 element string, "[01]09501101530003[10]AB12"
};

struct MessageInput {
  MessageForm Form = MessageForm::Text;
  std::string_view Value;
  // Text only: a character outside the code page becomes the code page's default character, as
  // the controls store it, instead of a refusal (the tool's --force draws what the controls draw).
  bool AsControls = false;
};

// A message as the control keeps it: its bytes (ending before the first NUL, as the controls'
// NUL-terminated buffer does) and how the encoder reads them.
struct Message {
  std::string Bytes;
  bool Gs1 = false;
  // The ECI designator the message itself decides (Unicode text: 26, or none for ASCII); nothing
  // leaves the control's designator as it is.
  std::optional<int32_t> Eci;
};

// What the input becomes for this control as it is set now, or why the control cannot carry it.
// Reads the control only.
Result<Message> TakeMessage(const Control& control, const MessageInput& input);

// Stores a taken message as Data and as the message the encoder reads, with its GS1 flag and ECI.
void StoreMessage(Control& control, const Message& message);

// TakeMessage, then StoreMessage: the refusal, with the control as it was, or success.
Error PutMessage(Control& control, const MessageInput& input);

// Bytes as they are: PutMessage's status alone, for the callers that only feed bytes.
Status PutMessageBytes(Control& control, std::string_view bytes);

// Why UTF-8 text would not reach the control intact, as the end of a sentence: "character 3 '日'
// (U+65E5) is not in the code page Windows-1252" for the first character the code page lacks (a
// byte that is no UTF-8 counts as U+FFFD); nothing when every character converts.
std::optional<std::string> UnmappedCharacter(std::string_view utf8);

// A text property's value refused when the code page cannot hold it: "ZipCode: character 1 ..."
// (kInvalidArgument), or success.
Error UnmappedText(std::string_view property, std::string_view utf8);

// Why the control takes no ECI designator (and so no Unicode text): its encoder announces none.
// Nothing when it does.
std::optional<Error> EciRefusal(ControlKind kind);

// Sets the ECI designator the encoder announces before the message: 0 to 999999, or -1 for none.
// Nothing changes when refused.
Error SetEci(Control& control, int32_t designator);

}  // namespace tarn::library
