/*
 * Converts text between UTF-16, UTF-8 and Windows-1252 in portable code. UTF-16 to UTF-8 joins
 * each valid surrogate pair into one code point and writes U+FFFD for a lone surrogate. UTF-8 to
 * UTF-16 decodes one sequence at a time and turns each bad byte into U+FFFD. Windows-1252 keeps
 * units below 0x80 and 0xA0 to 0xFF as they are, maps 0x80 to 0x9F through the table, and writes
 * '?' for anything else. FirstUnmappable uses the same rules as ToAnsi to find the first character
 * that ToAnsi would lose.
 */
#include "core/code_page.h"

#include <array>
#include <cstdint>

namespace tarn {
namespace {

// Windows-1252 bytes 0x80-0x9F; the unassigned bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Searches all 32 entries in turn. Any other unit becomes '?', so a lost character and a real
// question mark give the same byte.
char EncodeWindows1252(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (size_t i = 0; i < kWindows1252High.size(); ++i)
    if (kWindows1252High[i] == unit) return static_cast<char>(0x80 + i);
  return '?';
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // For example, U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    // For example, U+1F600 minus 0x10000 is 0xF600, which gives 0xD800+0x3D = 0xD83D, then
    // 0xDC00+0x200 = 0xDE00.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  }
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input yields U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto lead = static_cast<uint8_t>(text[i]);
  int length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off at the end uses up only its lead byte, so the bytes after it are decoded
  // again from the start.
  if (i + length > text.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // The minimum check rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Only the
  // lead byte is skipped; each continuation byte then reaches the lead check and becomes its own
  // U+FFFD.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += length;
  return code;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // A unit outside the surrogates takes at most 3 UTF-8 bytes, and a pair takes 4 bytes for its
  // two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
  return out;
}

std::string ToAnsi(std::u16string_view text, CodePage page) {
  if (page == CodePage::Utf8) return Utf16ToUtf8(text);
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) out += EncodeWindows1252(unit);
  return out;
}

std::optional<UnmappableCharacter> FirstUnmappable(std::u16string_view text, CodePage page) {
  // Counts characters from 1; a surrogate pair counts as one position, because the extra ++i below
  // does not advance position.
  size_t position = 1;
  for (size_t i = 0; i < text.size(); ++i, ++position) {
    const char16_t unit = text[i];
    const bool pair = IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    const bool maps = page == CodePage::Utf8 ? pair || !(IsHighSurrogate(unit) || IsLowSurrogate(unit))
                                             : unit == u'?' || EncodeWindows1252(unit) != '?';
    if (!maps) {
      const char32_t code = pair ? 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00) : unit;
      return UnmappableCharacter{position, code, text.substr(i, pair ? 2 : 1)};
    }
    if (pair) ++i;
  }
  return std::nullopt;
}

std::u16string FromAnsi(std::string_view bytes, CodePage page) {
  if (page == CodePage::Utf8) return Utf8ToUtf16(bytes);
  std::u16string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const auto value = static_cast<uint8_t>(byte);
    // The inverse of EncodeWindows1252: only bytes 0x80 to 0x9F go through the table.
    out += (value >= 0x80 && value < 0xA0) ? kWindows1252High[value - 0x80] : static_cast<char16_t>(value);
  }
  return out;
}

}  // namespace tarn
