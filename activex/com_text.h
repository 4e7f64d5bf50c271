#pragma once
// Text between the platform's BSTR / wide strings and the shell's UTF-16 strings. wchar_t is a
// UTF-16 unit on this platform, so the conversions only reinterpret the units.
#include <oleauto.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace tarn::automation::com {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::u16string_view View(const wchar_t* text, size_t length) {
  return {reinterpret_cast<const char16_t*>(text), length};
}

// A BSTR's units; the null BSTR reads as the empty text.
inline std::u16string FromBstr(BSTR text) {
  return text == nullptr ? std::u16string() : std::u16string(View(text, SysStringLen(text)));
}

// A new BSTR (null when memory runs out).
inline BSTR ToBstr(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
}

inline std::wstring ToWide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

}  // namespace tarn::automation::com
