#include "core/utf8.h"

#include <cstdint>
#include <cstdio>

namespace tarn {
namespace {

// The lead bytes of the multi-byte forms: the bits that mark them, the form's length and the
// least code point it may carry (a smaller one is an overlong form).
struct Utf8Lead {
  uint8_t Mask;
  uint8_t Marker;
  size_t Length;
  uint32_t Least;
};
constexpr Utf8Lead kUtf8Leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The code point of the well-formed character of `length` bytes at text[at].
uint32_t CodePoint(std::string_view text, size_t at, size_t length) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
  if (length == 1) return byte(0);
  uint32_t code = byte(0) & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (byte(k) & 0x3Fu);
  return code;
}

// C0 and C1 controls and DEL: characters a reader cannot see.
bool IsControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// How a character that cannot stand as itself is named, and its byte length.
struct Named {
  std::string Text;
  size_t Length;
};

Named NameCharacter(std::string_view text, size_t at) {
  char name[16];
  const size_t length = Utf8CharacterLength(text, at);
  if (length == 0) {
    std::snprintf(name, sizeof name, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[at])));
    return {name, 1};
  }
  const uint32_t code = CodePoint(text, at, length);
  if (IsControl(code)) {
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return {name, length};
  }
  return {std::string(text.substr(at, length)), length};
}

}  // namespace

size_t Utf8CharacterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
  if (byte(0) < 0x80) return 1;
  for (const Utf8Lead& lead : kUtf8Leads) {
    if ((byte(0) & lead.Mask) != lead.Marker) continue;
    if (text.size() - at < lead.Length) return 0;
    uint32_t code = byte(0) & static_cast<uint8_t>(~lead.Mask);
    for (size_t k = 1; k < lead.Length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return 0;
      code = (code << 6) | (byte(k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lead.Least || code > 0x10FFFF || surrogate ? 0 : lead.Length;
  }
  return 0;
}

std::optional<size_t> FirstInvalidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8CharacterLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

std::string QuotedCharacter(std::string_view text, size_t at) {
  const Named named = NameCharacter(text, at);
  const bool asItself = named.Text.size() == named.Length && named.Text == text.substr(at, named.Length);
  return asItself ? "'" + named.Text + "'" : named.Text;
}

std::string PrintableText(std::string_view text) {
  std::string printable;
  for (size_t at = 0; at < text.size();) {
    const Named named = NameCharacter(text, at);
    printable += named.Text;
    at += named.Length;
  }
  return printable;
}

}  // namespace tarn
