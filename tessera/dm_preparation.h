#pragma once
// Message preparation for the Data Matrix control: tilde escapes and the structured append header.
#include <array>
#include <cstdint>
#include <span>

#include "core/status.h"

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
// A tilde starts an escape only when at least four more bytes follow it; otherwise, and before any
// other byte, it is literal. Bytes after the returned count are left as they were.
TildeResult ResolveTildes(std::span<uint8_t> message);

// Structured append as set by SetStructuredAppend. Not persisted; survives every property write.
struct DmStructuredAppend {
  bool On = false;
  int16_t SymbolId = 0;     // 1 to SymbolCount while On
  int16_t SymbolCount = 0;  // 2 to 16 while On
};

// The SetStructuredAppend rule: on only for allowSA exactly -1 (true), 2 <= count <= 16 and
// 1 <= id <= count, then the numbers are stored; any other call switches it off and keeps them.
void SetStructuredAppend(DmStructuredAppend& state, InterfaceBool allowSA, int16_t symbolId, int16_t symbolCount);

// The four header codewords: 233, the sequence indicator (id - 1) x 16 + (17 - count), and the
// file identification 1, 1. Arguments as accepted by SetStructuredAppend.
constexpr std::array<uint16_t, 4> StructuredAppendHeader(int32_t symbolId, int32_t symbolCount) {
  return {kStructuredAppend, static_cast<uint16_t>((symbolId - 1) * 16 + (17 - symbolCount)), 1, 1};
}

}  // namespace tarn::tessera
