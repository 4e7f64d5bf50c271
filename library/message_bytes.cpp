/*
 * Stores raw bytes and UTF-8 text as a control's message and sets the ECI designator the encoder
 * announces. PutUnicodeMessage checks in a fixed order (the control offers ECI, the bytes are
 * well-formed UTF-8, they fit), then stores them through PutMessageBytes and picks the ECI from
 * what was stored, so a refusal leaves the state as it was. Utf8CharacterLength reads one
 * character against the lead-byte table and backs FirstInvalidUtf8.
 */
#include "library/message_bytes.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "automation/automation_status.h"
#include "core/code_page.h"
#include "core/eci.h"

namespace tarn::library {

Status PutMessageBytes(Control& control, std::string_view bytes) {
  // Only the bytes before the first NUL count, both for the length check and for what is stored.
  const std::string_view message = bytes.substr(0, bytes.find('\0'));
  // The size is widened to int64_t so it compares as a signed number with the limit; on refusal
  // neither Data nor Message changes.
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
  // %04X pads to at least four hex digits: U+00E9, but U+1F600 in full.
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(lost->Code));
  const char* page = kAnsiCodePage == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
  return "character " + std::to_string(lost->Position) + " '" + Utf16ToUtf8(lost->Units) + "' (" + number +
         ") is not in the code page " + page;
}

bool OffersEci(ControlKind kind) { return kind != ControlKind::Linear; }

namespace {

Refusal NoEciOnThisControl() {
  return {kNotImplemented, "ECI is not offered by the linear control (only datamatrix, qrcode, pdf417 and hexmark)"};
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

// The lead bytes of the multi-byte forms: the bits that mark them, the form's length and the
// least code point it may carry (a smaller one is an overlong form).
struct Utf8Lead {
  uint8_t Mask;
  uint8_t Marker;
  size_t Length;
  uint32_t Least;
};
// Each row matches a lead of 110, 1110 or 11110 in its high bits; a continuation byte, or a byte
// from 0xF8 up, matches none and gives 0.
constexpr Utf8Lead kUtf8Leads[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The length of the well-formed character at text[i], or 0.
size_t Utf8CharacterLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[i + k]); };
  if (byte(0) < 0x80) return 1;
  for (const Utf8Lead& lead : kUtf8Leads) {
    if ((byte(0) & lead.Mask) != lead.Marker) continue;
    // A form cut short by the end of text is ill-formed: "\xE6" alone gives 0.
    if (text.size() - i < lead.Length) return 0;
    uint32_t code = byte(0) & static_cast<uint8_t>(~lead.Mask);
    for (size_t k = 1; k < lead.Length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return 0;
      code = (code << 6) | (byte(k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // 0xC3 0xA9 gives code 0xE9, at least 0x80, so length 2; the overlong 0xC0 0x80 gives code 0,
    // below 0x80, so 0.
    return code < lead.Least || code > 0x10FFFF || surrogate ? 0 : lead.Length;
  }
  return 0;
}

}  // namespace

Refusal SetEci(Control& control, int32_t designator) {
  if (!OffersEci(control.Kind())) return NoEciOnThisControl();
  if (!IsEciOption(designator))
    return {automation::kInvalidArgument, "the ECI designator " + std::to_string(designator) +
                                              " is out of range: 0 to " + std::to_string(kMaxEciDesignator) +
                                              ", or -1 for none"};
  control.MutableState().Encoding.Eci = designator;
  return {};
}

std::optional<size_t> FirstInvalidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8CharacterLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::nullopt;
}

Refusal PutUnicodeMessage(Control& control, std::string_view utf8) {
  if (!OffersEci(control.Kind())) return NoEciOnThisControl();
  if (const std::optional<size_t> at = FirstInvalidUtf8(utf8)) {
    char byte[8];
    // The byte is reported 1-based: "a\xFF" gives byte 2 (0xFF).
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<uint8_t>(utf8[*at])));
    return {automation::kInvalidArgument,
            "the text is not UTF-8: byte " + std::to_string(*at + 1) + " (" + byte + ") begins no well-formed character"};
  }
  if (PutMessageBytes(control, utf8) != kOk) return {kNothingDone, "the control does not take a message this long"};
  // The ECI follows the message as stored, cut at its NUL; a refusal above returns before this
  // line, so it leaves the ECI unchanged too.
  control.MutableState().Encoding.Eci = IsAscii(control.State().Message) ? kNoEci : kEciUtf8;
  return {};
}

}  // namespace tarn::library
