// The host's code page on Windows: the calling thread's ANSI code page, as the system converts
// text for every program of that user (characters without a mapping become its default character).
#include <windows.h>

#include "core/code_page.h"

namespace tarn {

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  const int count = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_THREAD_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, units, count, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::u16string FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int count = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), count, nullptr, 0);
  std::u16string text(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, bytes.data(), count, reinterpret_cast<wchar_t*>(text.data()), length);
  return text;
}

}  // namespace tarn
