#include "library/message_bytes.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/code_page.h"

namespace tarn::library {

Status PutMessageBytes(Control& control, std::string_view bytes) {
  const std::string_view message = bytes.substr(0, bytes.find('\0'));
  if (static_cast<int64_t>(message.size()) > control.Rules().Limits.DataBytes) return kNothingDone;
  control.MutableState().Data = std::string(message);
  control.MutableState().Message = std::string(message);
  return kOk;
}

std::string UnconvertibleCharacter(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  const std::optional<UnmappableCharacter> lost = FirstUnmappable(text, kAnsiCodePage);
  if (!lost) return {};
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(lost->Code));
  const char* page = kAnsiCodePage == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
  return "character " + std::to_string(lost->Position) + " '" + Utf16ToUtf8(lost->Units) + "' (" + number +
         ") is not in the code page " + page;
}

}  // namespace tarn::library
