/*
 * Encodes one Data Matrix symbol using storage held by the encoder. Encode copies and prepares the
 * message. EncodeData writes the header and data codewords into stream_. ChooseSymbolSize picks a
 * size-table row, and BuildSymbol pads the stream, adds Reed-Solomon codewords, interleaves them
 * and fills grid_. The placement matrix and the layout depend only on the size index recorded in
 * placedSizeIndex_, so they are rebuilt only when the size changes.
 */
#include "tessera/dm_encoder.h"

#include <cassert>

#include "tessera/dm_encodation.h"

namespace tarn::tessera {

namespace {
constexpr uint16_t kFirstPad = 129;
constexpr int32_t kMinBase256PaintIndex = 4;  // 18 x 18

// 253-state pad randomisation of the pad codeword at 1-based position p.
constexpr uint16_t RandomisedPad(int32_t position) {
  // r runs from 1 to 253. For position 5: 149 × 5 = 745, 745 % 253 = 239, so r = 240 and v = 369,
  // which wraps to 369 − 254 = 115.
  const int32_t r = ((149 * position) % 253) + 1;
  const int32_t v = kFirstPad + r;
  return static_cast<uint16_t>(v > 254 ? v - 254 : v);
}
}  // namespace

int32_t ChooseSymbolSize(int32_t count, int32_t preferredIndex, bool paintPath, int32_t mode) {
  int32_t start = 0;
  // The preferred row is used as a starting point only if it already holds count. For count 20
  // with preferred row 3 (12 data codewords), the scan starts at row 0 and stops at row 5 (22).
  if (preferredIndex >= 0 && preferredIndex < kDmSizeCount && kDmSizeTable[preferredIndex].DataCodewords >= count)
    start = preferredIndex;
  int32_t chosen = -1;
  for (int32_t i = start; i < kDmSizeCount; ++i) {
    if (kDmSizeTable[i].DataCodewords >= count) {
      chosen = i;
      break;
    }
  }
  const bool base256 = mode == static_cast<int32_t>(DmScheme::Base256);
  // A small Base256 choice is raised to row 4. For example, 3 codewords first pick row 0 and then
  // draw at 18 x 18. Rows at or above 4, including every rectangular row, are left unchanged.
  if (paintPath && base256 && chosen >= 0 && chosen < kMinBase256PaintIndex) chosen = kMinBase256PaintIndex;
  return chosen;
}

void PadToCapacity(CodewordStream& stream, int32_t dataCodewords) {
  assert(stream.Count() <= dataCodewords && dataCodewords <= 1558);
  const int32_t count = stream.Count();
  // The first free position gets 129, and each later one gets the randomised pad of its 1-based
  // position i + 1.
  for (int32_t i = count; i < dataCodewords; ++i) stream[i] = i == count ? kFirstPad : RandomisedPad(i + 1);
  stream.SetCount(dataCodewords);
}

}  // namespace tarn::tessera

namespace tarn {

// The stages of one Data Matrix encoding.
using tessera::AddReedSolomon;
using tessera::AssembleSymbol;
using tessera::ChooseSymbolSize;
using tessera::DmScheme;
using tessera::DmSize;
using tessera::EncodeGs1;
using tessera::EncodeAscii;
using tessera::EncodeWithMode;
using tessera::InterleaveBlocks;
using tessera::kDmSizeTable;
using tessera::LayOutSymbol;
using tessera::PadToCapacity;
using tessera::PlaceCodewords;
using tessera::ResolveTildes;
using tessera::StructuredAppendHeader;
using tessera::TildeResult;

EncodeResult DmEncoder::Encode(std::string_view message, const DmEncodeOptions& options) {
  return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.data()), message.size()), options);
}

EncodeResult DmEncoder::Encode(std::span<const uint8_t> message, const DmEncodeOptions& options) {
  // This is cleared before any early return, so DataCodewordCount reports 0 after every failure.
  dataCodewords_ = 0;
  if (!IsEciOption(options.Eci)) return EncodeFailed(EncodeFailure::EciOutOfRange);
  const std::optional<TildeResult> prepared = PrepareMessage(message, options.HandleTilde);
  if (!prepared) return EncodeFailed(EncodeFailure::MessageTooLong);
  EncodeData(prepared->Count, prepared->EscapeFlag, options);
  // An overflowed stream fails here before a size is chosen, because its count no longer reflects
  // the full message.
  if (stream_.Overflowed()) return EncodeFailed(EncodeFailure::NoSymbolFits);
  const int32_t sizeIndex = ChooseSymbolSize(stream_.Count(), options.SizeIndex, options.PaintPath, options.Mode);
  if (sizeIndex < 0) return EncodeFailed(EncodeFailure::NoSymbolFits);
  return BuildSymbol(sizeIndex);
}

std::optional<TildeResult> DmEncoder::PrepareMessage(std::span<const uint8_t> message, bool handleTilde) {
  int32_t length = 0;
  for (const uint8_t byte : message) {
    // A NUL ends the message. The 2000th non-NUL byte fails because message_ keeps room for the
    // terminator.
    if (byte == 0) break;
    if (length == kMaxMessageBytes) return std::nullopt;
    message_[length++] = byte;
  }
  if (!handleTilde) return TildeResult{length, false};
  return ResolveTildes(std::span<uint8_t>(message_.data(), static_cast<size_t>(length)));
}

void DmEncoder::EncodeData(int32_t count, bool escapeFlag, const DmEncodeOptions& options) {
  stream_.Clear();
  // The structured append header comes first, then any ECI header, then the data. Callers that
  // leave WithStructuredAppend false never get the header.
  if (options.StructuredAppend.On && options.WithStructuredAppend)
    for (const uint16_t codeword : StructuredAppendHeader(options.StructuredAppend.SymbolID,
                                                          options.StructuredAppend.SymbolCount))
      stream_.Append(codeword);
  if (options.Eci != kNoEci) {
    const tessera::EciCodewords eci = tessera::EciHeader(options.Eci);
    for (int32_t i = 0; i < eci.Count; ++i) stream_.Append(eci.Words[static_cast<size_t>(i)]);
  }
  const std::span<const uint8_t> bytes(message_.data(), static_cast<size_t>(count));
  // On the paint path an FNC1 or macro escape makes the message one ASCII run, so the function
  // values reach the symbol as function codewords whatever the Mode.
  if (options.Gs1)
    EncodeGs1(bytes, options.PaintPath && escapeFlag ? static_cast<int32_t>(DmScheme::Ascii) : options.Mode, stream_);
  else if (options.PaintPath && escapeFlag)
    EncodeAscii(bytes, stream_);
  else
    EncodeWithMode(bytes, options.Mode, stream_);
}

EncodeResult DmEncoder::BuildSymbol(int32_t sizeIndex) {
  const DmSize& size = kDmSizeTable[sizeIndex];
  // Padding must come first, because AddReedSolomon reads exactly size.DataCodewords stream
  // positions.
  PadToCapacity(stream_, size.DataCodewords);
  AddReedSolomon(size, stream_, blocks_, productRows_);
  // After interleaving, stream_ holds the padded data and the error correction codewords in final
  // order, which AssembleSymbol maps to bits.
  InterleaveBlocks(size, blocks_, stream_);
  // The placement depends on the size alone: a symbol of the size placed last reuses it.
  if (placedSizeIndex_ != sizeIndex) {
    PlaceCodewords(matrix_, size.MappingRows, size.MappingColumns);
    LayOutSymbol(size, matrix_, layout_);
    placedSizeIndex_ = sizeIndex;
  }
  AssembleSymbol(layout_, stream_.View(), grid_);
  // This is set only after a symbol is built, matching the reset at the start of Encode.
  dataCodewords_ = size.DataCodewords;
  EncodeResult result;
  result.Symbol = grid_.View();
  result.Codewords = stream_.View();
  result.Chosen.SizeIndex = sizeIndex;
  return result;
}

int32_t DmEncoder::DataCodewordCount() const { return dataCodewords_; }

}  // namespace tarn
