#pragma once
// The PDF417 symbol encoder: message bytes to codewords (text and byte compaction), rows and
// columns, error correction over GF(929), and the rows of bars and spaces.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/eci.h"
#include "core/encode_result.h"
#include "core/module_pattern.h"

namespace tarn {

// The symbology options of the PDF417 control, as stored in its state. Encode returns write-backs
// for Columns and Mode (see Pdf417Encoder::Encode).
struct Pdf417Options {
  // Resolve "~dNNN" escapes into single bytes.
  bool HandleTilde = false;
  // 0..8; the symbol carries 2^(level + 1) error correction codewords. Other values fail.
  int16_t ErrorCorrectionLevel = 2;
  // 0 byte compaction ("Binary"), 1 text compaction ("Text"), 2 text with byte runs ("Auto").
  // Other values fail.
  int16_t Mode = 0;
  // Wanted number of data codeword columns 1..30.
  int16_t Columns = 3;
  // Least number of rows; values above 90 count as 90.
  int16_t Rows = 0;
  // Truncated rows: no right row indicator and no stop pattern, one bar and one space module instead.
  bool TruncateSymbol = false;
  // ECI designator announced at the start of the data: 0..811799 (the symbology's reach), or
  // kNoEci. Other values fail with EciOutOfRange.
  int32_t Eci = kNoEci;
};

// Encodes one symbol at a time into fixed storage kept inside the instance (about 100 KB: keep
// it inside the owning control rather than on a small stack). Encode allocates nothing.
namespace stackline {

// A codeword list that never overflows: past its capacity it only counts, so that the layout of an
// over-long message is that of the whole message (any list that long fails the 928 limit anyway).
struct CodewordList {
  static constexpr int32_t kCapacity = 928;
  std::array<uint16_t, kCapacity> Items{};
  int32_t Count = 0;
  void Append(int32_t value) {
    if (Count < kCapacity) Items[static_cast<size_t>(Count)] = static_cast<uint16_t>(value);
    ++Count;
  }
};

}  // namespace stackline

class Pdf417Encoder {
 public:
  // Bytes of the message buffer before its terminator; longer input is cut at this length.
  static constexpr int32_t kMaxMessageBytes = 14999;
  static constexpr int32_t kMaxCodewords = 928;
  static constexpr int32_t kMinRows = 3;
  static constexpr int32_t kMaxRows = 90;
  static constexpr int32_t kMaxColumns = 30;
  // Widest row: start 17, two row indicators and 30 codewords of 17, stop 18 modules.
  static constexpr int32_t kMaxRowModules = 17 * kMaxColumns + 69;
  // Most elements in a row: 8 per 17-module pattern, 9 in the stop pattern.
  static constexpr int32_t kMaxRowElements = 8 * (kMaxColumns + 3) + 9;

  // Encodes the message bytes up to the first NUL (or the end of the view). Writes back (in the
  // result, also when the encoding fails) Mode, which becomes 2 when Mode 1 meets a byte text
  // compaction cannot carry, and Columns, which outside 1..30 becomes 3 and is raised while the
  // symbol would need more than 90 rows (up to 31 on failure). Fails, with an empty symbol
  // (0 rows, 0 columns), when ErrorCorrectionLevel is outside 0..8, Mode outside 0..2 or Eci out
  // of range, or when
  // the symbol needs more than 30 columns or more than 928 codewords (NoSymbolFits).
  EncodeResult Encode(std::string_view message, const Pdf417Options& options);

  // The message bytes after the tilde step, as compacted by the last Encode.
  std::span<const uint8_t> PreparedMessage() const {
    return std::span<const uint8_t>(message_.data(), static_cast<size_t>(length_));
  }
  // Rows R (3..90) and data codeword columns C (1..30) of the last successful Encode, 0 after a failure.
  int32_t RowCount() const { return rows_; }
  int32_t DataColumns() const { return columns_; }
  // Error correction level 0..8 of the last successful Encode.
  int32_t EcLevel() const { return ecLevel_; }
  bool Truncated() const { return truncated_; }
  // Codewords the message needed in the last Encode (length descriptor, data, error correction,
  // no padding); also set when the encoding failed for want of room.
  int32_t CodewordsNeeded() const { return needed_; }

  // The R x C codewords, row by row: length descriptor, data, padding, error correction.
  std::span<const uint16_t> Codewords() const {
    return std::span<const uint16_t>(codewords_.Items.data(), static_cast<size_t>(rows_ * columns_));
  }
  // Modules in one row: 17 x C + 69, or 17 x C + 36 when truncated; 0 after a failure.
  int32_t RowModules() const { return rowModules_; }
  // Element widths in modules (1..8) of one row 0..R-1, alternating bar and space, bar first.
  std::span<const uint8_t> RowElements(int32_t row) const {
    return std::span<const uint8_t>(elements_.data() + static_cast<size_t>(row) * kMaxRowElements,
                                    static_cast<size_t>(rowElementCount_));
  }
  // R x RowModules() modules, one pattern row per symbol row, dark for bar modules. Valid until
  // the next Encode.
  ModulePattern Modules() const { return modules_.View(); }

 private:
  void PrepareMessage(std::string_view message, bool handleTilde);
  bool ChooseLayout(int32_t needed, int32_t minimumRows, int16_t& columns);
  void PadAndDescribe(int32_t ecCount);
  void AppendErrorCorrection(int32_t ecCount);
  void BuildRows();
  void BuildModules();
  void Clear();

  std::array<uint8_t, kMaxMessageBytes> message_{};
  int32_t length_ = 0;
  stackline::CodewordList codewords_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t ecLevel_ = 0;
  int32_t needed_ = 0;
  bool truncated_ = false;
  int32_t rowModules_ = 0;
  int32_t rowElementCount_ = 0;
  std::array<uint8_t, static_cast<size_t>(kMaxRows) * kMaxRowElements> elements_{};
  ModuleGrid<kMaxRows * kMaxRowModules> modules_;
};

}  // namespace tarn
