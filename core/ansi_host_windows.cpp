// The host's code page on Windows: the calling thread's ANSI code page, as the system converts
// text for every program of that user. A character the page lacks becomes the page's default
// character "?", never a look-alike: the system's best-fit mapping would turn Ω into "O" and a
// full-width solidus into "/", so a message would encode differently here than in the portable
// conversion (code_page.cpp) and in the tool.
#include <windows.h>

#include "core/code_page.h"

namespace tarn {
namespace {

// Pages such as UTF-8 take neither flags nor a default character (their conversion has no
// best-fit step to turn off); the system refuses the call with ERROR_INVALID_FLAGS or
// ERROR_INVALID_PARAMETER, and the plain conversion is theirs.
int ConvertToCodePage(const wchar_t* units, int count, char* bytes, int length) {
  const int converted =
      WideCharToMultiByte(CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS, units, count, bytes, length, "?", nullptr);
  if (converted != 0) return converted;
  const DWORD error = GetLastError();
  if (error != ERROR_INVALID_FLAGS && error != ERROR_INVALID_PARAMETER) return 0;
  return WideCharToMultiByte(CP_THREAD_ACP, 0, units, count, bytes, length, nullptr, nullptr);
}

}  // namespace

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int count = static_cast<int>(text.size());
  const int length = ConvertToCodePage(units, count, nullptr, 0);
  std::string bytes(static_cast<size_t>(length), '\0');
  ConvertToCodePage(units, count, bytes.data(), length);
  return bytes;
}

// The reverse has no look-alikes to avoid: every byte of the page reads back as the character it
// was written from (Windows-1252's five unassigned bytes as the C1 controls of the same value).
std::u16string FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), count, nullptr, 0);
  std::u16string text(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), count, reinterpret_cast<wchar_t*>(text.data()), length);
  return text;
}

}  // namespace tarn
