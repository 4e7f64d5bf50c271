#pragma once
// DmEncoder: the Data Matrix ECC 200 symbol encoder of the Tessera control. A pure computation over
// fixed working storage kept inside the instance: Encode allocates nothing and knows nothing of
// drawing. One instance serves one control; calls must not overlap.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/control_state.h"
#include "core/eci.h"
#include "core/encode_result.h"
#include "core/module_pattern.h"
#include "tessera/dm_codeword_stream.h"
#include "tessera/dm_placement.h"
#include "tessera/dm_preparation.h"
#include "tessera/dm_reed_solomon.h"
#include "tessera/dm_size_table.h"

namespace tarn::tessera {

// Choice of a size for count codewords (header included): the first row, in table order, that
// holds them, scanning from the preferred row when that one holds them and from row 0 otherwise;
// -1 when none does. On the paint path Base256 (mode 4) never draws a size below 18 x 18.
int32_t ChooseSymbolSize(int32_t count, int32_t preferredIndex, bool paintPath, int32_t mode);

// Fills positions count to dataCodewords - 1 of the stream: 129 first, then the 253-state
// randomised pad of each 1-based position. count <= dataCodewords <= 1558.
void PadToCapacity(CodewordStream& stream, int32_t dataCodewords);

}  // namespace tarn::tessera

namespace tarn {

// Everything one Encode needs besides the message.
struct DmEncodeOptions {
  // Mode property: 0 Auto, 1 ASCII, 2 C40, 3 Text, 4 Base256; any other value encodes as Auto
  // (and is not Base256 for the paint path's 18 x 18 rule).
  int16_t Mode = 0;
  // Preferred size: a DmSizeTable row 0 to 29 (PreferredFormat - 1); -1 or any value outside
  // 0 to 29 chooses automatically.
  int16_t SizeIndex = tessera::kDmAutomaticSize;
  bool HandleTilde = false;
  // As stored by the control's SetStructuredAppend (On implies valid numbers).
  StructuredAppendState StructuredAppend;
  // True for a host paint and for the exports: an FNC1 or macro escape then forces ASCII for the
  // whole message, and Mode 4 draws at least 18 x 18.
  bool PaintPath = false;
  // GS1 element data: FNC1 in first position, each GS byte (0x1D) an FNC1 separator.
  bool Gs1 = false;
  // False only for GetPatternData, which never carries the structured append header.
  bool WithStructuredAppend = true;
  // ECI designator 0 to 999999 announced before the data (after a structured append header),
  // or kNoEci; any other value fails with EciOutOfRange.
  int32_t Eci = kNoEci;
};

class DmEncoder {
 public:
  // User-provided, so that creating an encoder does not zero its whole working storage first
  // (value-initialisation would): the members below say what starts cleared.
  DmEncoder() noexcept {}

  // The encoder's message copy holds 2000 bytes including the terminator.
  static constexpr int32_t kMessageCapacity = 2000;
  static constexpr int32_t kMaxMessageBytes = kMessageCapacity - 1;

  // Encodes the message: its bytes up to the first NUL, or all of message when it holds none.
  // Fails with MessageTooLong for more than 1999 bytes, with EciOutOfRange for an Eci option out
  // of range and with NoSymbolFits when the codewords
  // fit no permitted size. The caller's bytes are never changed; tilde escapes are resolved in the
  // encoder's own copy. The result's Codewords are the padded data codewords in order, then the
  // interleaved error correction codewords; Chosen.SizeIndex is the DmSizeTable row.
  EncodeResult Encode(std::span<const uint8_t> message, const DmEncodeOptions& options);
  EncodeResult Encode(std::string_view message, const DmEncodeOptions& options);

  // How many of the last successful Encode's codewords are data codewords (header and padding
  // included); 0 after a failed Encode.
  int32_t DataCodewordCount() const;

 private:
  // Copies the message and resolves escapes; returns the byte count to encode and the escape flag,
  // or nullopt for an over-long message.
  std::optional<tessera::TildeResult> PrepareMessage(std::span<const uint8_t> message, bool handleTilde);
  void EncodeData(int32_t count, bool escapeFlag, const DmEncodeOptions& options);
  EncodeResult BuildSymbol(int32_t sizeIndex);

  std::array<uint8_t, kMessageCapacity> message_{};
  tessera::CodewordStream stream_;
  tessera::DmBlocks blocks_{};
  tessera::DmProductRows productRows_;
  tessera::DmMappingMatrix matrix_;
  tessera::DmSymbolLayout layout_;
  int32_t placedSizeIndex_ = -1;  // the size whose placement matrix_ and layout_ hold, -1 for none
  tessera::DmSymbolGrid grid_;
  int32_t dataCodewords_ = 0;
};

}  // namespace tarn
