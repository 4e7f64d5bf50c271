/*
 * Builds the symbol's 144 codewords from the primary message and the code-set sequence. An
 * optional structured-append header is first pushed into the sequence. The ten primary data words
 * then get ten check words. The secondary words are split into two interleaved blocks, each with
 * its own check words. ReedSolomonRemainder computes every set of check words by polynomial
 * division over GF(64), using a product table built at compile time.
 */
#include "hexmark/maxi_error_correction.h"

#include <cassert>
#include <algorithm>
#include <array>
#include <cstddef>

namespace tarn::hexmark {

namespace {

// Every product of GF(64), row x holding x * y for each y: 4 KB that turn each step of the
// division into a look-up in the feedback's row.
using ProductTable = std::array<std::array<uint8_t, 64>, 64>;
constexpr ProductTable BuildProducts() {
  ProductTable table{};
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 64; ++y) table[x][y] = kGf64.Multiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  return table;
}
constexpr ProductTable kProducts = BuildProducts();

}  // namespace

void ReedSolomonRemainder(std::span<const uint8_t> data, std::span<const uint8_t> generator,
                          std::span<uint8_t> ecc) {
  // n, the number of check words, must equal the generator's length.
  assert(ecc.size() == generator.size());
  const size_t n = generator.size();
  std::fill(ecc.begin(), ecc.end(), uint8_t{0});
  for (uint8_t word : data) {
    // The feedback is the next data word XORed with the leading remainder word; & 63 keeps each
    // index within 6 bits.
    const std::array<uint8_t, 64>& times = kProducts[(word ^ ecc[0]) & 63];
    // The remainder shifts one word toward the front while each place adds feedback times its
    // generator coefficient; the last place gets the product alone.
    for (size_t j = 0; j + 1 < n; ++j) ecc[j] = static_cast<uint8_t>(ecc[j + 1] ^ times[generator[j] & 63]);
    ecc[n - 1] = times[generator[n - 1] & 63];
  }
}

std::array<uint8_t, 2> StructuredAppendCodewords(const StructuredAppendPosition& position) {
  assert(!position.On || (1 <= position.SymbolID && position.SymbolID <= position.SymbolCount && position.SymbolCount <= 8));
  // The first word is always 33; the second packs position and count into 6 bits, so symbol 2 of 3
  // gives 8*1 + 2 = 10.
  return {33, static_cast<uint8_t>((8 * (position.SymbolID - 1) + (position.SymbolCount - 1)) & 63)};
}

namespace {

constexpr int kPrimaryData = 10;
constexpr int kSecondaryStart = 20;

void InsertStructuredAppend(const StructuredAppendPosition& position, CodewordSequence& sequence) {
  if (!position.On) return;
  auto& words = sequence.Words;
  // The sequence's last two words are dropped to make room for the two header words at its front.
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
    // Carrier modes take the ten packed words as they are. Other modes put the mode in word 0 and
    // the first nine sequence words after it, so the secondary message starts at sequence word 9.
    std::copy(carrierPrimary.begin(), carrierPrimary.end(), out.begin());
  } else {
    out[0] = static_cast<uint8_t>(mode);
    std::copy_n(sequence.Words.begin(), kPrimaryData - 1, out.begin() + 1);
    next = kPrimaryData - 1;
  }
  // The primary's ten check words fill positions 10..19.
  ReedSolomonRemainder(std::span(out).first(kPrimaryData), kGenerator10,
                       std::span(out).subspan(kPrimaryData, kPrimaryData));
  return next;
}

// Fills positions 20..143 with the two interleaved secondary blocks (data, then error correction).
void PlaceSecondary(int mode, const CodewordSequence& sequence, int next, SymbolWords& out) {
  const bool enhanced = mode == 5;
  // Mode 5 gives each block 34 data words and 28 check words, the other modes 42 and 20.
  const int blockData = enhanced ? 34 : 42;
  const std::span<const uint8_t> generator = enhanced ? std::span<const uint8_t>(kGenerator28)
                                                      : std::span<const uint8_t>(kGenerator20);
  const int blockLength = blockData + static_cast<int>(generator.size());  // 62 in every mode
  std::array<uint8_t, 62> block{};
  for (int b = 0; b < 2; ++b) {
    // Block b takes every second word from next + b: with next 9, block 0 reads words 9, 11, 13
    // and so on, and block 1 reads 10, 12, 14.
    for (int k = 0; k < blockData; ++k) block[k] = sequence.Words[next + 2 * k + b];
    ReedSolomonRemainder(std::span(block).first(blockData), generator,
                         std::span(block).subspan(blockData, generator.size()));
    // Block 0 goes to even offsets from 20 and block 1 to odd ones, so together they fill 20..143.
    for (int k = 0; k < blockLength; ++k) out[kSecondaryStart + 2 * k + b] = block[k];
  }
}

}  // namespace

void AddMaxiErrorCorrection(int mode, const PrimaryMessage& carrierPrimary, CodewordSequence& sequence,
                            const StructuredAppendPosition& position, SymbolWords& out) {
  // The header goes in before placement, so in modes 4 to 6 it becomes the first words after the
  // mode in the primary.
  InsertStructuredAppend(position, sequence);
  const int next = PlacePrimary(mode, carrierPrimary, sequence, out);
  PlaceSecondary(mode, sequence, next, out);
}

}  // namespace tarn::hexmark
