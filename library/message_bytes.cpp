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
  const size_t at = FirstUnmappable(text, kAnsiCodePage);
  if (at == std::u16string::npos) return {};
  // Counted in characters, as the user sees them: a surrogate pair is one.
  size_t position = 1;
  for (size_t i = 0; i < at; ++i)
    if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF)) ++position;
  const bool pair = at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF;
  const std::u16string_view character(text.data() + at, pair ? 2 : 1);
  const char32_t code = pair ? 0x10000 + ((static_cast<char32_t>(text[at]) - 0xD800) << 10) + (text[at + 1] - 0xDC00)
                             : text[at];
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  const char* page = kAnsiCodePage == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
  return "character " + std::to_string(position) + " '" + Utf16ToUtf8(character) + "' (" + number +
         ") is not in the code page " + page;
}

}  // namespace tarn::library
