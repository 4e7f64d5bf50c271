/*
 * Turns a message given as code-page text, raw bytes, Unicode text or a GS1 element string into
 * the bytes a control stores, with the GS1 flag and, for Unicode, an ECI. MessageOf picks the
 * form's converter, TakeMessage checks the resulting length against the control's limit, and
 * StoreMessage writes it; PutMessage runs both and stores nothing when either refuses.
 */
#include "library/message_intake.h"

#include <cstdio>
#include <string>

#include "automation/automation_status.h"
#include "core/code_page.h"
#include "core/eci.h"
#include "core/gs1_element_string.h"
#include "core/utf8.h"
#include "library/gs1_message.h"
#include "library/symbologies.h"

namespace tarn::library {
namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

Error BadInput(std::string sentence) { return {automation::kInvalidArgument, std::move(sentence)}; }

// The message as the controls' NUL-terminated buffer holds it.
std::string UpToNul(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// With asControls set, no character is refused here and the text goes through ToAnsi as given;
// without it, the first character the code page lacks refuses the message.
Result<Message> TextMessage(std::string_view utf8, bool asControls) {
  if (!asControls) {
    if (const std::optional<std::string> lost = UnmappedCharacter(utf8))
      return BadInput("the message's " + *lost + ": give it as bytes, or as Unicode text");
  }
  // The NUL cut comes after the conversion, so it applies to the code-page bytes.
  return Message{UpToNul(ToAnsi(Utf8ToUtf16(utf8))), false, std::nullopt};
}

Result<Message> UnicodeMessage(ControlKind kind, std::string_view utf8) {
  if (std::optional<Error> refused = EciRefusal(kind)) return std::move(*refused);
  // All of the input is checked, even bytes past a NUL that the stored message drops.
  if (const std::optional<size_t> at = FirstInvalidUtf8(utf8)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<uint8_t>(utf8[*at])));
    return BadInput("the message is not UTF-8: byte " + std::to_string(*at + 1) + " (" + byte +
                    ") begins no well-formed character");
  }
  std::string bytes = UpToNul(utf8);
  // The ECI is judged on the bytes kept: "é" (0xC3 0xA9) gets kEciUtf8, "abc" kNoEci, which clears
  // an earlier designator once stored.
  const int32_t eci = IsAscii(bytes) ? kNoEci : kEciUtf8;
  return Message{std::move(bytes), false, eci};
}

Result<Message> Gs1Message(const Control& control, std::string_view elementString) {
  std::string bytes;
  // The element string ends at its first NUL, as every message does.
  if (std::string problem = gs1::ParseElementString(UpToNul(elementString), bytes); !problem.empty())
    return BadInput("the GS1 element string: " + problem);
  // The parsed bytes, not the element string, are what Gs1Refusal judges and what is stored; the
  // Gs1 flag is set and no ECI is carried.
  if (std::string refusal = Gs1Refusal(control, bytes); !refusal.empty()) return BadInput(std::move(refusal));
  return Message{std::move(bytes), true, std::nullopt};
}

Result<Message> MessageOf(const Control& control, const MessageInput& input) {
  switch (input.Form) {
    case MessageForm::Text: return TextMessage(input.Value, input.AsControls);
    case MessageForm::Bytes: return Message{UpToNul(input.Value), false, std::nullopt};
    case MessageForm::Unicode: return UnicodeMessage(control.Kind(), input.Value);
    case MessageForm::Gs1: return Gs1Message(control, input.Value);
  }
  // Reached only for a Form value outside the four named cases.
  return BadInput("no such form of message");
}

}  // namespace

Result<Message> TakeMessage(const Control& control, const MessageInput& input) {
  Result<Message> message = MessageOf(control, input);
  if (!message) return message;
  const int32_t most = control.Rules().Limits.DataBytes;
  // The limit applies to the bytes as converted or parsed, whose length can differ from the
  // input's: "... does not take a message this long: 120 bytes, at most 100".
  if (static_cast<int64_t>(message->Bytes.size()) > most)
    return Error{kNothingDone, "the " + std::string(SymbologyOf(control.Kind()).Name) +
                                   " control does not take a message this long: " +
                                   std::to_string(message->Bytes.size()) + " bytes, at most " + std::to_string(most)};
  return message;
}

void StoreMessage(Control& control, const Message& message) {
  ControlState& state = control.MutableState();
  state.Data = message.Bytes;
  state.Message = message.Bytes;
  state.Encoding.Gs1 = message.Gs1;
  // Only a Unicode message carries an ECI; text, bytes and GS1 messages leave the designator
  // already set as it was.
  if (message.Eci) state.Encoding.Eci = *message.Eci;
  state.SaveMark = true;  // a new message is a change to save, as after a write of Data
}

Error PutMessage(Control& control, const MessageInput& input) {
  Result<Message> message = TakeMessage(control, input);
  if (!message) return message.error();
  StoreMessage(control, *message);
  return {};
}

Status PutMessageBytes(Control& control, std::string_view bytes) {
  // Only the status survives; the refusal's sentence is dropped.
  return PutMessage(control, {MessageForm::Bytes, bytes}).Code;
}

std::optional<std::string> UnmappedCharacter(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  const std::optional<UnmappableCharacter> lost = FirstUnmappable(text, kAnsiCodePage);
  if (!lost) return std::nullopt;
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(lost->Code));
  const char* page = kAnsiCodePage == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
  return "character " + std::to_string(lost->Position) + " '" + Utf16ToUtf8(lost->Units) + "' (" + number +
         ") is not in the code page " + page;
}

Error UnmappedText(std::string_view property, std::string_view utf8) {
  if (const std::optional<std::string> lost = UnmappedCharacter(utf8)) return BadInput(std::string(property) + ": " + *lost);
  return {};
}

std::optional<Error> EciRefusal(ControlKind kind) {
  // Follows the symbology table's Eci flag, and the refusal lists the names of every symbology
  // where it is set.
  if (SymbologyOf(kind).Eci) return std::nullopt;
  return Error{kNotImplemented, "ECI is not offered by the " + std::string(SymbologyOf(kind).Name) + " control (only " +
                                    NamesWhere([](const Symbology& s) { return s.Eci; }) + ")"};
}


Error SetEci(Control& control, int32_t designator) {
  if (std::optional<Error> refused = EciRefusal(control.Kind())) return std::move(*refused);
  // The designator is written only after both checks pass, so a refusal changes nothing.
  if (!IsEciOption(designator))
    return BadInput("the ECI designator " + std::to_string(designator) + " is out of range: 0 to " +
                    std::to_string(kMaxEciDesignator) + ", or -1 for none");
  control.MutableState().Encoding.Eci = designator;
  return {};
}

}  // namespace tarn::library
