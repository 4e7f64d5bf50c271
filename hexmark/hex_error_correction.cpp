/*
 * Arranges the 144 symbol codewords. Optional structured-append codewords are shifted into the
 * front of the code-set sequence. Positions 0..19 then receive the primary data and its ten
 * error-correction codewords, and positions 20..143 receive two secondary blocks interleaved
 * codeword by codeword. Each block takes every other remaining sequence codeword and gets its own
 * remainder from a 20- or 28-codeword generator. The sequence is changed in place.
 */
#include "hexmark/hex_error_correction.h"

#include <cassert>
#include <algorithm>
#include <array>
#include <cstddef>

namespace tarn::hexmark {

std::array<uint8_t, 2> StructuredAppendCodewords(const StructuredAppendPosition& position) {
  assert(!position.On || (1 <= position.SymbolID && position.SymbolID <= position.SymbolCount && position.SymbolCount <= 8));
  // The first codeword is fixed at 33; the second holds ID - 1 in its high three bits and count -
  // 1 in its low three, so symbol 2 of 3 gives 8 * 1 + 2 = 10.
  return {33, static_cast<uint8_t>((8 * (position.SymbolID - 1) + (position.SymbolCount - 1)) & 63)};
}

namespace {

constexpr int kPrimaryData = 10;
constexpr int kSecondaryStart = 20;
// Two blocks of 62 fill the 124 positions after the 20 primary ones; mode 5 has 28
// error-correction codewords and 34 data codewords per block, the other modes have 20 and 42.
constexpr int kSecondaryBlockLength = 62;  // data and error correction, in every mode

void InsertStructuredAppend(const StructuredAppendPosition& position, CodewordSequence& sequence) {
  if (!position.On) return;
  auto& words = sequence.Words;
  // Moves the sequence two places to the right to make room for the header; its last two codewords
  // are lost.
  std::copy_backward(words.begin(), words.end() - 2, words.end());
  const auto header = StructuredAppendCodewords(position);
  words[0] = header[0];
  words[1] = header[1];
}

// Fills positions 0..19: primary data and its ten error correction codewords.
int PlacePrimary(int mode, const PrimaryMessage& carrierPrimary, const CodewordSequence& sequence,
                 SymbolWords& out) {
  int next = 0;  // first sequence codeword of the secondary message
  if (mode == 2 || mode == 3) {
    std::copy(carrierPrimary.begin(), carrierPrimary.end(), out.begin());
  } else {
    out[0] = static_cast<uint8_t>(mode);
    // Outside modes 2 and 3, codeword 0 is the mode and sequence codewords 0..8 fill positions
    // 1..9, so the secondary data starts at sequence codeword 9.
    std::copy_n(sequence.Words.begin(), kPrimaryData - 1, out.begin() + 1);
    next = kPrimaryData - 1;
  }
  ReedSolomonRemainder<kGenerator10>(std::span(out).first<kPrimaryData>(),
                                     std::span(out).subspan<kPrimaryData, kPrimaryData>());
  return next;
}

// One secondary block: every other sequence codeword from `first`, then its error correction.
template <const auto& Generator>
void PlaceBlock(const CodewordSequence& sequence, int first, SymbolWords& out, int b) {
  constexpr int ecLength = static_cast<int>(std::size(Generator));
  constexpr int blockData = kSecondaryBlockLength - ecLength;
  std::array<uint8_t, kSecondaryBlockLength> block{};
  // Block b reads sequence codewords first, first + 2, and so on: with next = 9, block 0 takes 9,
  // 11, 13 and block 1 takes 10, 12, 14.
  for (int k = 0; k < blockData; ++k) block[k] = sequence.Words[first + 2 * k];
  ReedSolomonRemainder<Generator>(std::span(block).template first<blockData>(),
                                  std::span(block).template subspan<blockData, ecLength>());
  // Block codeword k goes to position 20 + 2k + b, so block 0 fills 20, 22, ..., 142 and block 1
  // fills 21, 23, ..., 143.
  for (int k = 0; k < kSecondaryBlockLength; ++k) out[kSecondaryStart + 2 * k + b] = block[k];
}

// Fills positions 20..143 with the two interleaved secondary blocks (data, then error correction).
void PlaceSecondary(int mode, const CodewordSequence& sequence, int next, SymbolWords& out) {
  for (int b = 0; b < 2; ++b) {
    if (mode == 5) {
      PlaceBlock<kGenerator28>(sequence, next + b, out, b);
    } else {
      PlaceBlock<kGenerator20>(sequence, next + b, out, b);
    }
  }
}

}  // namespace

void AddHexErrorCorrection(int mode, const PrimaryMessage& carrierPrimary, CodewordSequence& sequence,
                            const StructuredAppendPosition& position, SymbolWords& out) {
  InsertStructuredAppend(position, sequence);
  const int next = PlacePrimary(mode, carrierPrimary, sequence, out);
  PlaceSecondary(mode, sequence, next, out);
}

}  // namespace tarn::hexmark
