#pragma once
// The codeword stream of one encoding: data codewords as encodation appends them, later the
// whole final stream (data followed by interleaved error correction).
#include <array>
#include <cassert>
#include <cstdint>
#include <span>

#include "tessera/dm_size_table.h"

namespace tarn::tessera {

class CodewordStream {
 public:
  // Empties the stream and clears the overflow mark.
  void Clear() {
    count_ = 0;
    overflowed_ = false;
  }

  // Appends one data codeword (0 to 255; a Base256 length field for an over-long field may carry
  // 256, which can never fit a symbol anyway). Beyond the largest symbol's 1558 data codewords the
  // codeword is dropped and the stream is marked as overflowed: such a message has no symbol, and
  // encodation may stop as soon as it sees the mark.
  void Append(int32_t codeword) {
    if (count_ >= kDmMaxDataCodewords) {
      overflowed_ = true;
      return;
    }
    codewords_[count_++] = static_cast<uint16_t>(codeword);
  }

  bool Overflowed() const { return overflowed_; }
  // Codewords held, 0 to 2178 (more than 1558 only after error correction has been added).
  int32_t Count() const { return count_; }
  // 1-based position in the stream that the next appended codeword takes.
  int32_t NextPosition() const { return count_ + 1; }

  uint16_t operator[](int32_t index) const { return codewords_[index]; }
  uint16_t& operator[](int32_t index) { return codewords_[index]; }

  // Sets the count directly; used by padding and error correction, which write whole ranges.
  // count must be at most 2178.
  void SetCount(int32_t count) {
    assert(count >= 0 && count <= 2178);
    count_ = count;
  }

  std::span<const uint16_t> View() const { return {codewords_.data(), static_cast<size_t>(count_)}; }

 private:
  std::array<uint16_t, kDmMaxCodewords> codewords_{};
  int32_t count_ = 0;
  bool overflowed_ = false;
};

}  // namespace tarn::tessera
