#pragma once
// Encodation: message bytes to Data Matrix data codewords with the ASCII, C40, Text and Base256
// schemes, one scheme per message (Mode 1 to 4) or the control's own automatic selection (Mode 0).
// X12 and EDIFACT are never produced.
#include <array>
#include <cstdint>
#include <span>

#include "tessera/dm_codeword_stream.h"

namespace tarn::tessera {

// Values of the Mode property and the schemes the look-ahead can pick.
enum class DmScheme : int16_t { Auto = 0, Ascii = 1, C40 = 2, Text = 3, Base256 = 4 };

inline constexpr uint16_t kLatchC40 = 230;
inline constexpr uint16_t kLatchBase256 = 231;
inline constexpr uint16_t kUpperShift = 235;
inline constexpr uint16_t kLatchText = 239;
inline constexpr uint16_t kUnlatch = 254;

// The one to four C40 values of a byte.
struct C40Values {
  uint8_t Count = 0;
  std::array<uint8_t, 4> Values{};
};

namespace detail {
constexpr C40Values BasicC40Values(int32_t byte) {
  if (byte < 32) return {2, {0, static_cast<uint8_t>(byte)}};
  if (byte == 32) return {1, {3}};
  if (byte < 48) return {2, {1, static_cast<uint8_t>(byte - 33)}};
  if (byte < 58) return {1, {static_cast<uint8_t>(byte - 44)}};
  if (byte < 65) return {2, {1, static_cast<uint8_t>(byte - 43)}};
  if (byte < 91) return {1, {static_cast<uint8_t>(byte - 51)}};
  if (byte < 96) return {2, {1, static_cast<uint8_t>(byte - 69)}};
  return {2, {2, static_cast<uint8_t>(byte - 96)}};
}

constexpr std::array<C40Values, 256> BuildC40Table() {
  std::array<C40Values, 256> table{};
  for (int32_t byte = 0; byte < 256; ++byte) {
    if (byte < 128) {
      table[byte] = BasicC40Values(byte);
      continue;
    }
    // Bytes 128 to 255: shift 2, upper shift, then the values of byte - 128.
    const C40Values low = BasicC40Values(byte - 128);
    C40Values v{static_cast<uint8_t>(2 + low.Count), {1, 30}};
    for (int32_t k = 0; k < low.Count; ++k) v.Values[2 + k] = low.Values[k];
    table[byte] = v;
  }
  return table;
}
}  // namespace detail

// C40 values of every byte 0 to 255 (the C40 character set of ISO/IEC 16022).
inline constexpr std::array<C40Values, 256> kC40Table = detail::BuildC40Table();

// The byte whose C40 values are its Text values: letters of the basic range swap case, also in
// the upper half (where the swap applies to the low seven bits).
constexpr uint8_t TextCaseSwap(uint8_t byte) {
  const int32_t low = byte & 0x7F;
  if (low >= 65 && low <= 90) return static_cast<uint8_t>(byte + 32);
  if (low >= 97 && low <= 122) return static_cast<uint8_t>(byte - 32);
  return byte;
}

constexpr bool IsDigit(uint8_t byte) { return byte >= 48 && byte <= 57; }

// Base256 randomisation of value v (0 to 256) at 1-based stream position p (255-state algorithm).
constexpr int32_t Randomise255(int32_t value, int32_t position) {
  const int32_t r = ((149 * position) % 255) + 1;
  const int32_t v = value + r;
  return v > 255 ? v - 256 : v;
}

// ASCII codewords of one run: digit pairs, the function values 232/234/236/237 passed through,
// other bytes as byte + 1 or upper shift + (byte - 127). The run's last byte is always a single
// byte (never half of a pair, never a function value).
void EncodeAscii(std::span<const uint8_t> run, CodewordStream& stream);

// C40 (text = false) or Text (text = true) codewords of one run: the latch when asked, the value
// triplets, then always the unlatch; one leftover value makes the run's last byte follow in ASCII.
void EncodeC40Text(std::span<const uint8_t> run, bool text, bool latch, CodewordStream& stream);

// One Base256 field starting at message[start] (start < message.size()): 231, the length field and
// the bytes, randomised by stream position. Without lookAhead the field runs to the end of the
// message; with it, it ends before the first position from which LookAhead leaves Base256.
// Returns the position after the field's last byte.
int32_t EncodeBase256(std::span<const uint8_t> message, int32_t start, bool lookAhead, CodewordStream& stream);

// The scheme to use from message[start] on, when current (Ascii, C40, Text or Base256) is in force.
// start may be at or past the end of the message.
DmScheme LookAhead(std::span<const uint8_t> message, DmScheme current, int32_t start);

// Automatic selection for the whole message, starting in ASCII.
void EncodeAuto(std::span<const uint8_t> message, CodewordStream& stream);

// The whole message by the scheme the Mode property names (0 Auto, 1 ASCII, 2 C40, 3 Text,
// 4 Base256); any other value selects automatically. An empty message in Base256 appends nothing.
void EncodeWithMode(std::span<const uint8_t> message, int32_t mode, CodewordStream& stream);

// GS1 data: FNC1 in first position, then the fields between GS bytes, each encoded as the Mode says
// (as EncodeWithMode does) and each GS byte as an FNC1 codeword. Every scheme's run here ends in
// ASCII, where FNC1 is a codeword of its own; empty fields add nothing.
void EncodeGs1(std::span<const uint8_t> message, int32_t mode, CodewordStream& stream);

}  // namespace tarn::tessera
