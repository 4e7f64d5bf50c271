#pragma once
// Message preparation for the Data Matrix control: tilde escapes and the structured append header.
#include <array>
#include <cstdint>
#include <span>

namespace tarn::tessera {

inline constexpr uint8_t kFnc1 = 232;
inline constexpr uint8_t kStructuredAppend = 233;
inline constexpr uint8_t kMacro05 = 236;
inline constexpr uint8_t kMacro06 = 237;
inline constexpr uint8_t kEci = 241;

struct TildeResult {
  int32_t Count = 0;         // resolved bytes at the start of the working copy
  bool EscapeFlag = false;   // an FNC1, macro 05 or macro 06 escape was met
};

// Resolves the escapes ~dNNN (one byte; a value outside 0 to 255 gives 255), ~1 (FNC1), ~5 and ~6
// (macro 05/06, kept only as the first output byte) in place over the working copy of a message.
// A tilde is literal when fewer than four bytes follow it or when the next byte names no escape
// (that byte may then start an escape of its own). Bytes after the returned count are left as
// they were; the count never exceeds message.size().
TildeResult ResolveTildes(std::span<uint8_t> message);

// The four header codewords: 233, the sequence indicator (id - 1) x 16 + (17 - count), and the
// file identification 1, 1. Arguments as SetStructuredAppend accepts them (1 <= id <= count,
// count 2 to 16).
constexpr std::array<uint16_t, 4> StructuredAppendHeader(int32_t symbolId, int32_t symbolCount) {
  return {kStructuredAppend, static_cast<uint16_t>((symbolId - 1) * 16 + (17 - symbolCount)), 1, 1};
}

// The ECI codeword and the designator (0 to 999999) in one to three codewords: d + 1 up to 126;
// up to 16382 the pair (d - 127) / 254 + 128, (d - 127) % 254 + 1; above, with e = d - 16383,
// e / 64516 + 192, (e / 254) % 254 + 1, e % 254 + 1.
struct EciCodewords {
  std::array<uint16_t, 4> Words{};
  int32_t Count = 0;
};

constexpr EciCodewords EciHeader(int32_t designator) {
  const auto word = [](int32_t value) { return static_cast<uint16_t>(value); };
  if (designator <= 126) return {{kEci, word(designator + 1)}, 2};
  if (designator <= 16382) {
    const int32_t e = designator - 127;
    return {{kEci, word(e / 254 + 128), word(e % 254 + 1)}, 3};
  }
  const int32_t e = designator - 16383;
  return {{kEci, word(e / 64516 + 192), word((e / 254) % 254 + 1), word(e % 254 + 1)}, 4};
}

}  // namespace tarn::tessera
