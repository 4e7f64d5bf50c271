#pragma once
// UTF-8 as the library reads it from its callers: which bytes are well-formed, and how a piece of
// caller's text is named in a sentence so that the sentence itself stays valid, readable UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The length of the well-formed character at text[at] (1 to 4), or 0 when the byte there starts
// none (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8CharacterLength(std::string_view text, size_t at);

// The place (0-based) of the first byte that starts no well-formed UTF-8 character; nothing when
// all of text is UTF-8.
std::optional<size_t> FirstInvalidUtf8(std::string_view text);

// The character at text[at] as a sentence names it: a printable character quoted as itself
// ('A', 'Ä'), a control character by its code point (U+001D), a byte that starts no UTF-8
// character by its value (\xC3).
std::string QuotedCharacter(std::string_view text, size_t at);

// Text for a sentence: printable characters as they are, every other one as QuotedCharacter
// names it, unquoted (U+0009, \xFF).
std::string PrintableText(std::string_view text);

}  // namespace tarn
