#include "hexmark/hex_code_sets.h"

#include <cstddef>

namespace tarn::hexmark {
namespace {

// Cursor over the text: i is the next byte; at most the first 144 bytes are ever looked at.
struct TextCursor {
  std::span<const uint8_t> Text;
  size_t I = 0;

  size_t Remaining() const { return Text.size() - I; }
  uint8_t Byte() const { return Text[I]; }
  // At least k bytes remain and bytes i .. i + k - 1 all belong to the set.
  bool NextIn(CodeSet set, size_t k) const {
    if (Remaining() < k) return false;
    for (size_t n = 0; n < k; ++n)
      if (!InCodeSet(set, Text[I + n])) return false;
    return true;
  }
  bool NextNineDigits() const {
    if (Remaining() < 9) return false;
    for (size_t n = 0; n < 9; ++n)
      if (Text[I + n] < '0' || Text[I + n] > '9') return false;
    return true;
  }
};

constexpr uint8_t ShiftFor(CodeSet set) {
  return set == CodeSet::C ? kShiftC : set == CodeSet::D ? kShiftD : kShiftE;
}

constexpr std::array<CodeSet, 3> kExtendedSets{CodeSet::C, CodeSet::D, CodeSet::E};

// Rule 1: NS and the nine-digit number as 30 bits in five codewords, most significant first.
void EncodeNumericShift(TextCursor& cursor, CodewordSequence& out) {
  uint32_t number = 0;
  for (size_t n = 0; n < 9; ++n) number = number * 10 + (cursor.Text[cursor.I + n] - '0');
  out.Push(kNumericShift);
  for (int shift = 24; shift >= 0; shift -= 6) out.Push(static_cast<int>((number >> shift) & 63));
  cursor.I += 9;
}

// Rule 2 (current set B); returns false when byte i is in neither A nor B.
bool EncodeFromB(TextCursor& cursor, CodeSet& current, CodewordSequence& out) {
  const uint8_t byte = cursor.Byte();
  if (InCodeSet(CodeSet::B, byte)) {
    out.Push(CodeSetValue(CodeSet::B, byte));
    cursor.I += 1;
  } else if (cursor.NextIn(CodeSet::A, 4)) {
    out.Push(kLatch);
    out.Push(CodeSetValue(CodeSet::A, byte));
    current = CodeSet::A;
    cursor.I += 1;
  } else if (cursor.NextIn(CodeSet::A, 3) || cursor.NextIn(CodeSet::A, 2)) {
    const size_t run = cursor.NextIn(CodeSet::A, 3) ? 3 : 2;
    out.Push(run == 3 ? kThreeShiftA : kTwoShiftA);
    for (size_t n = 0; n < run; ++n) out.Push(CodeSetValue(CodeSet::A, cursor.Text[cursor.I + n]));
    cursor.I += run;
  } else if (InCodeSet(CodeSet::A, byte)) {
    out.Push(kShiftAOrB);
    out.Push(CodeSetValue(CodeSet::A, byte));
    cursor.I += 1;
  } else {
    return false;
  }
  return true;
}

// Rule 3 (current set A); returns false when byte i is in neither A nor B.
bool EncodeFromA(TextCursor& cursor, CodeSet& current, CodewordSequence& out) {
  const uint8_t byte = cursor.Byte();
  if (InCodeSet(CodeSet::A, byte)) {
    out.Push(CodeSetValue(CodeSet::A, byte));
  } else if (cursor.NextIn(CodeSet::B, 2)) {
    out.Push(kLatch);
    out.Push(CodeSetValue(CodeSet::B, byte));
    current = CodeSet::B;
  } else if (InCodeSet(CodeSet::B, byte)) {
    out.Push(kShiftAOrB);
    out.Push(CodeSetValue(CodeSet::B, byte));
  } else {
    return false;
  }
  cursor.I += 1;
  return true;
}

// Rule 4 (current set A or B, byte i in neither): lock into C, D or E when four bytes of that
// set follow, otherwise shift for the one byte.
void EncodeExtendedFromAOrB(TextCursor& cursor, CodeSet& current, CodewordSequence& out) {
  const uint8_t byte = cursor.Byte();
  for (CodeSet set : kExtendedSets) {
    if (cursor.NextIn(set, 4)) {
      out.Push(ShiftFor(set));
      out.Push(ShiftFor(set));
      out.Push(CodeSetValue(set, byte));
      current = set;
      cursor.I += 1;
      return;
    }
  }
  for (CodeSet set : kExtendedSets) {
    if (InCodeSet(set, byte)) {
      out.Push(ShiftFor(set));
      out.Push(CodeSetValue(set, byte));
      break;
    }
  }
  cursor.I += 1;
}

// Rule 5.3: two bytes of one extended set ahead lock into it (unless already there).
bool LockExtended(const TextCursor& cursor, CodeSet& current, CodewordSequence& out) {
  for (CodeSet set : kExtendedSets) {
    if (!cursor.NextIn(set, 2)) continue;
    if (current != set) {
      out.Push(ShiftFor(set));
      out.Push(ShiftFor(set));
    }
    out.Push(CodeSetValue(set, cursor.Byte()));
    current = set;
    return true;
  }
  return false;
}

// Rule 5 (current set C, D or E).
void EncodeFromExtended(TextCursor& cursor, CodeSet& current, CodewordSequence& out) {
  const uint8_t byte = cursor.Byte();
  if (InCodeSet(CodeSet::A, byte)) {
    out.Push(kLatchAFromCde);
    out.Push(CodeSetValue(CodeSet::A, byte));
    current = CodeSet::A;
  } else if (InCodeSet(CodeSet::B, byte)) {
    out.Push(kLatch);
    out.Push(CodeSetValue(CodeSet::B, byte));
    current = CodeSet::B;
  } else if (!LockExtended(cursor, current, out)) {
    for (CodeSet set : kExtendedSets) {
      if (InCodeSet(set, byte)) {
        if (current != set) out.Push(ShiftFor(set));
        out.Push(CodeSetValue(set, byte));
        break;
      }
    }
  }
  cursor.I += 1;
}

}  // namespace

void EncodeCodeSets(std::span<const uint8_t> text, CodewordSequence& out, int32_t eci) {
  out.Count = 0;
  if (eci != kNoEci) {
    const EciCodewords header = EciHeader(eci);
    for (int i = 0; i < header.Count; ++i) out.Push(header.Words[static_cast<size_t>(i)]);
  }
  TextCursor cursor{text, 0};
  CodeSet current = CodeSet::A;
  while (cursor.I < text.size() && cursor.I < static_cast<size_t>(kSymbolCodewords)) {
    if (cursor.NextNineDigits()) {
      EncodeNumericShift(cursor, out);
    } else if (current == CodeSet::B || current == CodeSet::A) {
      const bool done = current == CodeSet::B ? EncodeFromB(cursor, current, out)
                                              : EncodeFromA(cursor, current, out);
      if (!done) EncodeExtendedFromAOrB(cursor, current, out);
    } else {
      EncodeFromExtended(cursor, current, out);
    }
  }
  out.Push(kLatch);
  while (out.Count < kSymbolCodewords) out.Push(kPad);
}

}  // namespace tarn::hexmark
