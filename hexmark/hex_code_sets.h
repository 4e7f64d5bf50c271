#pragma once
// The five code sets A to E of the hexagonal symbol and the text-to-codeword stage.
#include <array>
#include <cstdint>
#include <span>

#include "core/eci.h"

namespace tarn::hexmark {

enum class CodeSet : uint8_t { A = 0, B = 1, C = 2, D = 3, E = 4 };
inline constexpr int kCodeSetCount = 5;

// Function codewords as this encoder writes them; their meaning depends on the current set.
inline constexpr uint8_t kEci = 27;           // in every set: an ECI designator follows
inline constexpr uint8_t kNumericShift = 31;  // the next five codewords hold a nine-digit number
inline constexpr uint8_t kPad = 33;
inline constexpr uint8_t kTwoShiftA = 56;     // in set B: the next two values are set A values
inline constexpr uint8_t kThreeShiftA = 57;   // in set B: the next three values are set A values
inline constexpr uint8_t kLatchAFromCde = 58; // in sets C, D, E: latch to A
inline constexpr uint8_t kShiftAOrB = 59;     // in set A: one value of B; in set B: one value of A
inline constexpr uint8_t kShiftC = 60;        // twice in a row: lock in C
inline constexpr uint8_t kShiftD = 61;        // twice in a row: lock in D
inline constexpr uint8_t kShiftE = 62;        // twice in a row: lock in E
inline constexpr uint8_t kLatch = 63;         // A -> B, B -> A, C/D/E -> B

// Symbol capacity in codewords; the code-set stage fills its sequence up to this length.
inline constexpr int kSymbolCodewords = 144;

namespace detail {

// Value of every byte in every set, -1 where the byte does not belong to the set.
using CodeSetTable = std::array<std::array<int8_t, 256>, kCodeSetCount>;

constexpr void Put(CodeSetTable& table, CodeSet set, int byte, int value) {
  table[static_cast<int>(set)][byte] = static_cast<int8_t>(value);
}

constexpr void PutRange(CodeSetTable& table, CodeSet set, int firstByte, int lastByte, int firstValue) {
  for (int byte = firstByte; byte <= lastByte; ++byte) Put(table, set, byte, firstValue + byte - firstByte);
}

constexpr CodeSetTable BuildCodeSetTable() {
  CodeSetTable table{};
  for (auto& set : table) set.fill(-1);
  // Separators FS, GS, RS keep their own value in sets A to D.
  for (CodeSet set : {CodeSet::A, CodeSet::B, CodeSet::C, CodeSet::D}) PutRange(table, set, 28, 30, 28);

  PutRange(table, CodeSet::A, 'A', 'Z', 1);
  PutRange(table, CodeSet::A, 34, 58, 34);
  Put(table, CodeSet::A, ' ', 32);

  PutRange(table, CodeSet::B, 96, 122, 0);
  constexpr std::array<uint8_t, 23> kBExtras{123, 0, 125, 126, 127, 59, 60, 61, 62, 63, 91, 92,
                                            93,  94, 95, 32,  44,  46, 47, 58, 64, 33, 124};
  for (int k = 0; k < static_cast<int>(kBExtras.size()); ++k)
    if (k != 1) Put(table, CodeSet::B, kBExtras[k], 32 + k);  // value 33 is PAD, not a byte

  PutRange(table, CodeSet::C, 192, 218, 0);
  PutRange(table, CodeSet::C, 219, 223, 32);
  constexpr std::array<uint8_t, 11> kCExtras{170, 172, 177, 178, 179, 181, 185, 186, 188, 189, 190};
  for (int k = 0; k < static_cast<int>(kCExtras.size()); ++k) Put(table, CodeSet::C, kCExtras[k], 37 + k);
  PutRange(table, CodeSet::C, 128, 137, 48);
  Put(table, CodeSet::C, ' ', 59);

  PutRange(table, CodeSet::D, 224, 250, 0);
  PutRange(table, CodeSet::D, 251, 255, 32);
  constexpr std::array<uint8_t, 10> kDExtras{161, 168, 171, 175, 176, 180, 183, 184, 187, 191};
  for (int k = 0; k < static_cast<int>(kDExtras.size()); ++k) Put(table, CodeSet::D, kDExtras[k], 37 + k);
  PutRange(table, CodeSet::D, 138, 148, 47);
  Put(table, CodeSet::D, ' ', 59);

  PutRange(table, CodeSet::E, 0, 26, 0);
  Put(table, CodeSet::E, 27, 30);
  PutRange(table, CodeSet::E, 28, 31, 32);
  constexpr std::array<uint8_t, 12> kEExtras{159, 160, 162, 163, 164, 165, 166, 167, 169, 173, 174, 182};
  for (int k = 0; k < static_cast<int>(kEExtras.size()); ++k) Put(table, CodeSet::E, kEExtras[k], 36 + k);
  PutRange(table, CodeSet::E, 149, 158, 48);
  Put(table, CodeSet::E, ' ', 59);
  return table;
}

}  // namespace detail

inline constexpr detail::CodeSetTable kCodeSetValues = detail::BuildCodeSetTable();

// The byte's value 0..63 in the set, or -1 when the byte does not belong to it.
constexpr int CodeSetValue(CodeSet set, uint8_t byte) { return kCodeSetValues[static_cast<int>(set)][byte]; }
constexpr bool InCodeSet(CodeSet set, uint8_t byte) { return CodeSetValue(set, byte) >= 0; }

// Sequence of at most kSymbolCodewords codewords written by EncodeCodeSets. Count is how many
// the text needed (it may exceed the capacity); only the first kSymbolCodewords are kept.
struct CodewordSequence {
  std::array<uint8_t, kSymbolCodewords> Words{};
  int Count = 0;

  void Push(int word) {
    if (Count < kSymbolCodewords) Words[Count] = static_cast<uint8_t>(word);
    ++Count;
  }
};

// The ECI character and the designator (0 to 999999) in six-bit codewords, the leading bits
// giving their number: 0 and 5 bits up to 31, 10 and 10 bits up to 1023, 110 and 15 bits up to
// 32767, else 1110 and 20 bits.
struct EciCodewords {
  std::array<uint8_t, 5> Words{};
  int Count = 0;
};

constexpr EciCodewords EciHeader(int32_t designator) {
  const auto sixBits = [designator](int shift) { return static_cast<uint8_t>((designator >> shift) & 63); };
  if (designator < 32) return {{kEci, sixBits(0)}, 2};
  if (designator < 1024) return {{kEci, static_cast<uint8_t>(0x20 | sixBits(6)), sixBits(0)}, 3};
  if (designator < 32768) return {{kEci, static_cast<uint8_t>(0x30 | sixBits(12)), sixBits(6), sixBits(0)}, 4};
  return {{kEci, static_cast<uint8_t>(0x38 | sixBits(18)), sixBits(12), sixBits(6), sixBits(0)}, 5};
}

// Turns text bytes into codewords with the code sets, the numeric shift and the set locks,
// examining at most the first 144 bytes, then writes one latch (63) and pads (33) up to 144
// codewords. An ECI designator (not kNoEci) is announced first, in code set A where the text
// starts. Afterwards Words holds the first 144 codewords and Count >= 144.
void EncodeCodeSets(std::span<const uint8_t> text, CodewordSequence& out, int32_t eci = kNoEci);

}  // namespace tarn::hexmark
