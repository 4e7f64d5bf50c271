#pragma once
// Conversion between the host's UTF-16 text and the build's ANSI code page, in which messages,
// carrier fields and file names are held.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

enum class CodePage { Windows1252 = 1252, Utf8 = 65001 };

// Chosen per build (CMake option TARN_CODE_PAGE).
inline constexpr CodePage kAnsiCodePage = static_cast<CodePage>(TARN_CODE_PAGE);
static_assert(kAnsiCodePage == CodePage::Windows1252 || kAnsiCodePage == CodePage::Utf8,
              "TARN_CODE_PAGE must be 1252 or 65001");

// The most bytes one UTF-16 unit can take in the code page (a BMP character in UTF-8 takes 3).
constexpr int MaxBytesPerUnit(CodePage page) { return page == CodePage::Utf8 ? 3 : 1; }

// UTF-16 to the code page. A character without a mapping becomes the code page's default
// character: "?" in Windows-1252 (one per UTF-16 unit), U+FFFD for an unpaired surrogate in UTF-8.
std::string ToAnsi(std::u16string_view text, CodePage page);

// The first character of text that the code page has no byte for (ToAnsi would put its default
// character there): its place counted in characters from 1 (a surrogate pair is one), its code
// point and its UTF-16 units. Nothing when every character converts.
struct UnmappableCharacter {
  size_t Position;
  char32_t Code;
  std::u16string_view Units;
};
std::optional<UnmappableCharacter> FirstUnmappable(std::u16string_view text, CodePage page);

// The code page to UTF-16. Windows-1252 maps every byte (its five unassigned bytes to the C1
// controls of the same value, so any byte string survives a round trip); invalid UTF-8 becomes U+FFFD.
std::u16string FromAnsi(std::string_view bytes, CodePage page);

// The host's text in the ANSI code page the controls hold it in: on Windows the calling
// thread's code page, read at run time, since the controls run inside the host's process
// (ansi_host_windows.cpp); elsewhere the build's kAnsiCodePage.
std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view bytes);

// Conveniences for UTF-8 text from the command line and tests.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace tarn
