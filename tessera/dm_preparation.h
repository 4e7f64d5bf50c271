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

}  // namespace tarn::tessera
