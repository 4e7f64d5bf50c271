#include "stackline/pdf417_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "stackline/pdf417_error_correction.h"
#include "stackline/pdf417_patterns.h"

namespace tarn {
namespace {

using stackline::CodewordList;

constexpr int32_t kModeBinary = 0;
constexpr int32_t kModeText = 1;
constexpr int32_t kModeAuto = 2;

// Mode latches and the pad codeword.
constexpr int32_t kLatchText = 900;
constexpr int32_t kLatchByte = 901;
constexpr int32_t kLatchByteSix = 924;  // byte compaction whose length is a multiple of 6
constexpr int32_t kPad = 900;

// ECI codewords: 927 and the designator up to 899; 926 and two codewords up to 810899; 925 and
// the designator less 810900 up to 811799, the largest designator the symbology carries.
constexpr int32_t kEciGeneralPurpose = 926;
constexpr int32_t kEciCharacterSet = 927;
constexpr int32_t kEciUserDefined = 925;
constexpr int32_t kMaxPdf417Eci = 811799;

constexpr bool IsPdf417Eci(int32_t eci) { return eci == kNoEci || (eci >= 0 && eci <= kMaxPdf417Eci); }

void AppendEci(int32_t eci, CodewordList& out) {
  if (eci < 900) {
    out.Append(kEciCharacterSet);
    out.Append(eci);
  } else if (eci < 810900) {
    out.Append(kEciGeneralPurpose);
    out.Append(eci / 900 - 1);
    out.Append(eci % 900);
  } else {
    out.Append(kEciUserDefined);
    out.Append(eci - 810900);
  }
}

// ---- Text classes ----------------------------------------------------------------------------

enum class SubMode : uint8_t { Alpha, Lower, Mixed, Punctuation, None };

struct TextClass {
  SubMode Mode = SubMode::None;
  uint8_t Value = 0;
};

// The one sub-mode and value of every byte text compaction carries. Characters that more than
// one sub-mode offers are fixed to one of them: space and the digits are always Mixed, carriage
// return and tab always Punctuation.
constexpr std::array<TextClass, 128> BuildTextClasses() {
  std::array<TextClass, 128> table{};
  for (int32_t i = 0; i < 26; ++i) {
    table['A' + i] = {SubMode::Alpha, static_cast<uint8_t>(i)};
    table['a' + i] = {SubMode::Lower, static_cast<uint8_t>(i)};
  }
  for (int32_t i = 0; i < 10; ++i) table['0' + i] = {SubMode::Mixed, static_cast<uint8_t>(i)};
  constexpr std::string_view kMixed = "&\x01\x01,:#-.$/+%*=^\x01 ";  // values 10..26, \x01 = unused
  for (size_t i = 0; i < kMixed.size(); ++i)
    if (kMixed[i] != '\x01') table[static_cast<uint8_t>(kMixed[i])] = {SubMode::Mixed, static_cast<uint8_t>(10 + i)};
  constexpr std::string_view kPunctuation = ";<>@[\\]_`~!\r\t\x01\x01\n\x01\x01\x01\x01\"|\x01()?{}'";  // 0..28
  for (size_t i = 0; i < kPunctuation.size(); ++i)
    if (kPunctuation[i] != '\x01')
      table[static_cast<uint8_t>(kPunctuation[i])] = {SubMode::Punctuation, static_cast<uint8_t>(i)};
  return table;
}

constexpr std::array<TextClass, 128> kTextClasses = BuildTextClasses();

// A text byte: 32..126, tab, line feed or carriage return.
constexpr bool IsTextByte(uint8_t byte) { return byte < 128 && kTextClasses[byte].Mode != SubMode::None; }

// ---- Text compaction -------------------------------------------------------------------------

// The sub-mode machine and the pairing of its values into codewords 30 x h + l. A run with an
// odd number of values pads its last value with 29.
class TextCompactor {
 public:
  explicit TextCompactor(CodewordList& out) : out_(out) {}

  void Add(uint8_t byte) {
    const TextClass cls = kTextClasses[byte];
    if (base_ == SubMode::Lower && cur_ == SubMode::Alpha) cur_ = SubMode::Lower;  // Alpha shift ends
    if (cls.Mode == cur_) {
      Emit(cls.Value);
    } else if (cls.Mode == SubMode::Punctuation) {
      Emit(29);  // shift for one character
      Emit(cls.Value);
    } else if (cls.Mode == SubMode::Mixed) {
      Emit(28);
      Emit(cls.Value);
      cur_ = SubMode::Mixed;
    } else if (cls.Mode == SubMode::Lower) {
      Emit(27);
      Emit(cls.Value);
      cur_ = base_ = SubMode::Lower;
    } else {  // Alpha, read in Lower (one-character shift) or in Mixed (latch)
      if (cur_ == SubMode::Lower) {
        Emit(27);
      } else {
        Emit(28);
        base_ = SubMode::Alpha;
      }
      Emit(cls.Value);
      cur_ = SubMode::Alpha;
    }
  }

  // Ends the run: pads an odd value count and returns to Alpha, as after a latch to text.
  void Finish() {
    if (pending_ >= 0) Emit(29);
    cur_ = base_ = SubMode::Alpha;
  }

 private:
  void Emit(int32_t value) {
    if (pending_ < 0) {
      pending_ = value;
    } else {
      out_.Append(30 * pending_ + value);
      pending_ = -1;
    }
  }

  CodewordList& out_;
  SubMode cur_ = SubMode::Alpha;
  SubMode base_ = SubMode::Alpha;
  int32_t pending_ = -1;
};

// ---- Byte compaction -------------------------------------------------------------------------

// The latch, then every full group of six bytes as five base-900 digits and each remaining byte
// as its own codeword.
void AppendByteRun(std::span<const uint8_t> bytes, CodewordList& out) {
  const auto length = static_cast<int32_t>(bytes.size());
  out.Append(length % 6 == 0 ? kLatchByteSix : kLatchByte);
  int32_t i = 0;
  for (; i + 5 < length; i += 6) {
    uint64_t value = 0;
    for (int32_t j = 0; j < 6; ++j) value = value * 256 + bytes[static_cast<size_t>(i + j)];
    std::array<int32_t, 5> digits{};
    for (int32_t j = 4; j >= 0; --j) {
      digits[static_cast<size_t>(j)] = static_cast<int32_t>(value % 900);
      value /= 900;
    }
    for (const int32_t digit : digits) out.Append(digit);
  }
  for (; i < length; ++i) out.Append(bytes[static_cast<size_t>(i)]);
}

// ---- Strategies ------------------------------------------------------------------------------

void CompactBinary(std::span<const uint8_t> message, CodewordList& out) { AppendByteRun(message, out); }

void CompactText(std::span<const uint8_t> message, CodewordList& out) {
  TextCompactor text(out);
  for (const uint8_t byte : message) text.Add(byte);
  text.Finish();
}

// Maximal runs of text bytes in text compaction; maximal runs of other bytes in byte compaction,
// each framed by its latch and a latch back to text (also at the end of the message).
void CompactAuto(std::span<const uint8_t> message, CodewordList& out) {
  TextCompactor text(out);
  size_t i = 0;
  while (i < message.size()) {
    size_t end = i;
    if (IsTextByte(message[i])) {
      while (end < message.size() && IsTextByte(message[end])) text.Add(message[end++]);
      text.Finish();
    } else {
      while (end < message.size() && !IsTextByte(message[end])) ++end;
      AppendByteRun(message.subspan(i, end - i), out);
      out.Append(kLatchText);
    }
    i = end;
  }
}

bool AllTextBytes(std::span<const uint8_t> message) { return std::all_of(message.begin(), message.end(), IsTextByte); }

// ---- Row patterns ----------------------------------------------------------------------------

using Widths8 = std::array<uint8_t, 8>;

// Element widths of every codeword pattern, read off the 17-bit patterns as runs of equal bits.
constexpr std::array<std::array<Widths8, 929>, 3> BuildClusterWidths() {
  std::array<std::array<Widths8, 929>, 3> table{};
  for (size_t cluster = 0; cluster < 3; ++cluster)
    for (size_t value = 0; value < 929; ++value) {
      const uint32_t pattern = kPdf417ClusterPatterns[cluster][value];
      Widths8& widths = table[cluster][value];
      size_t element = 0;
      uint32_t previous = 1;
      for (int32_t bit = 16; bit >= 0; --bit) {
        const uint32_t current = (pattern >> bit) & 1u;
        if (current != previous && element < 7) ++element;
        previous = current;
        ++widths[element];
      }
    }
  return table;
}

constexpr std::array<std::array<Widths8, 929>, 3> kClusterWidths = BuildClusterWidths();

constexpr std::array<uint8_t, 8> kStartWidths = {8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<uint8_t, 9> kStopWidths = {7, 1, 1, 3, 1, 1, 1, 2, 1};
constexpr std::array<uint8_t, 2> kTruncatedEndWidths = {1, 1};

}  // namespace

void Pdf417Encoder::Clear() {
  length_ = 0;
  codewords_.Count = 0;
  rows_ = columns_ = ecLevel_ = needed_ = 0;
  truncated_ = false;
  rowModules_ = rowElementCount_ = 0;
  modules_.Resize(0, 0);
}

EncodeResult Pdf417Encoder::Encode(std::string_view message, const Pdf417Options& options) {
  Clear();
  PrepareMessage(message, options.HandleTilde);
  const std::span<const uint8_t> prepared(message_.data(), static_cast<size_t>(length_));

  // ChooseStrategy: "Text" gives way to "Auto" for good when a byte needs byte compaction.
  int16_t mode = options.Mode;
  if (mode == kModeText && !AllTextBytes(prepared)) mode = kModeAuto;
  // Column check.
  int16_t columns = options.Columns;
  if (columns < 1 || columns > kMaxColumns) columns = 3;
  PropertyWriteBacks writeBacks{mode, columns};
  const int32_t level = options.ErrorCorrectionLevel;
  if (level < 0 || level > kPdf417MaxEcLevel) return EncodeFailed(EncodeFailure::ErrorCorrectionOutOfRange, writeBacks);
  if (!IsPdf417Eci(options.Eci)) return EncodeFailed(EncodeFailure::EciOutOfRange, writeBacks);

  codewords_.Count = 1;  // index 0 is the length descriptor, written once the size is known
  if (options.Eci != kNoEci) AppendEci(options.Eci, codewords_);
  switch (mode) {
    case kModeBinary: CompactBinary(prepared, codewords_); break;
    case kModeText: CompactText(prepared, codewords_); break;
    case kModeAuto: CompactAuto(prepared, codewords_); break;
    default: return EncodeFailed(EncodeFailure::CompactionOutOfRange, writeBacks);
  }
  const int32_t ecCount = Pdf417EcCount(level);
  needed_ = codewords_.Count + ecCount;
  const bool laidOut = ChooseLayout(needed_, options.Rows, columns);
  writeBacks.Columns = columns;
  if (!laidOut) return EncodeFailed(EncodeFailure::NoSymbolFits, writeBacks);

  ecLevel_ = level;
  truncated_ = options.TruncateSymbol;
  PadAndDescribe(ecCount);
  AppendErrorCorrection(ecCount);
  BuildRows();
  BuildModules();

  EncodeResult result;
  result.Symbol = Modules();
  result.Codewords = Codewords();
  result.Chosen.Rows = rows_;
  result.Chosen.DataColumns = columns_;
  result.Chosen.ErrorCorrection = level;
  result.WriteBacks = writeBacks;
  return result;
}

// Copies the bytes before the terminator; with tilde handling, "~d" or "~D" and three more bytes
// become the single byte 100 x b2 + 10 x b3 + b4 (each less 48, read as signed bytes), 255 when
// that falls outside 0..255. Any other tilde is an ordinary character.
void Pdf417Encoder::PrepareMessage(std::string_view message, bool handleTilde) {
  const size_t terminator = message.find('\0');
  if (terminator != std::string_view::npos) message = message.substr(0, terminator);
  message = message.substr(0, static_cast<size_t>(kMaxMessageBytes));
  const auto n = static_cast<int32_t>(message.size());
  const auto signedAt = [&](int32_t i) { return static_cast<int32_t>(static_cast<int8_t>(message[static_cast<size_t>(i)])); };

  int32_t out = 0;
  for (int32_t i = 0; i < n;) {
    const char byte = message[static_cast<size_t>(i)];
    const bool escape = handleTilde && byte == '~' && i < n - 4 &&
                        (message[static_cast<size_t>(i + 1)] == 'd' || message[static_cast<size_t>(i + 1)] == 'D');
    if (escape) {
      int32_t value = 100 * (signedAt(i + 2) - 48) + 10 * (signedAt(i + 3) - 48) + (signedAt(i + 4) - 48);
      if (value < 0 || value > 255) value = 255;
      message_[static_cast<size_t>(out++)] = static_cast<uint8_t>(value);
      i += 5;
    } else {
      message_[static_cast<size_t>(out++)] = static_cast<uint8_t>(byte);
      ++i;
    }
  }
  length_ = out;
}

// Rows from the wanted columns; more columns (written back) while more than 90 rows would be
// needed; then the Rows property as a lower bound, itself held to 90 so the row indicators stay
// in range.
bool Pdf417Encoder::ChooseLayout(int32_t needed, int32_t minimumRows, int16_t& columnsProperty) {
  int32_t columns = columnsProperty;
  int32_t rows = 0;
  for (;;) {
    rows = std::max(kMinRows, (needed + columns - 1) / columns);
    if (rows <= kMaxRows) break;
    ++columns;
    columnsProperty = static_cast<int16_t>(columns);
    if (columns > kMaxColumns) return false;
  }
  if (minimumRows > rows) rows = std::min(minimumRows, kMaxRows);
  if (rows * columns > kMaxCodewords) return false;
  rows_ = rows;
  columns_ = columns;
  return true;
}

// The data region fills N - k codewords: the length descriptor N - k, the data, then pad codewords.
void Pdf417Encoder::PadAndDescribe(int32_t ecCount) {
  const int32_t dataRegion = rows_ * columns_ - ecCount;
  while (codewords_.Count < dataRegion) codewords_.Append(kPad);
  codewords_.Items[0] = static_cast<uint16_t>(dataRegion);
}

void Pdf417Encoder::AppendErrorCorrection(int32_t ecCount) {
  const auto dataRegion = static_cast<size_t>(codewords_.Count);
  ComputePdf417ErrorCorrection(std::span<const uint16_t>(codewords_.Items.data(), dataRegion), ecLevel_,
                               std::span<uint16_t>(codewords_.Items.data() + dataRegion, static_cast<size_t>(ecCount)));
  codewords_.Count += ecCount;
}

// Each row: start pattern, left row indicator, C codewords, then the right row indicator and the
// stop pattern, or one bar and one space module in a truncated symbol. Rows cycle through the
// clusters 0, 3, 6; the indicators spread R, C and the level over each group of three rows.
void Pdf417Encoder::BuildRows() {
  rowModules_ = 17 * columns_ + (truncated_ ? 36 : 69);
  rowElementCount_ = 8 * columns_ + (truncated_ ? 18 : 33);
  const int32_t rowInfo = (rows_ - 1) / 3;
  const int32_t levelInfo = 3 * ecLevel_ + (rows_ - 1) % 3;
  const int32_t columnInfo = columns_ - 1;

  for (int32_t r = 0; r < rows_; ++r) {
    uint8_t* out = elements_.data() + static_cast<size_t>(r) * kMaxRowElements;
    const auto append = [&out](std::span<const uint8_t> widths) { out = std::copy(widths.begin(), widths.end(), out); };
    const auto& cluster = kClusterWidths[static_cast<size_t>(r % 3)];
    const auto appendCodeword = [&](int32_t value) { append(cluster[static_cast<size_t>(value)]); };

    const int32_t q = 30 * (r / 3);
    int32_t left = 0;
    int32_t right = 0;
    switch (r % 3) {
      case 0: left = q + rowInfo; right = q + columnInfo; break;
      case 1: left = q + levelInfo; right = q + rowInfo; break;
      default: left = q + columnInfo; right = q + levelInfo; break;
    }
    append(kStartWidths);
    appendCodeword(left);
    for (int32_t c = 0; c < columns_; ++c) appendCodeword(codewords_.Items[static_cast<size_t>(r * columns_ + c)]);
    if (truncated_) {
      append(kTruncatedEndWidths);
    } else {
      appendCodeword(right);
      append(kStopWidths);
    }
  }
}

// Bars and spaces are 1 to 6 modules wide: each element stores 8 bytes of its colour at once and
// moves on by its width, the next element overwriting the rest. Near the end of the storage, where
// 8 bytes would run past it, the modules are stored one by one.
void Pdf417Encoder::BuildModules() {
  modules_.Resize(rows_, rowModules_);
  constexpr std::array<uint8_t, 8> kLight{0, 0, 0, 0, 0, 0, 0, 0};
  constexpr std::array<uint8_t, 8> kDark{1, 1, 1, 1, 1, 1, 1, 1};
  uint8_t* const storageEnd = modules_.Cells.data() + modules_.Cells.size();
  for (int32_t r = 0; r < rows_; ++r) {
    uint8_t* cell = &modules_.At(r, 0);
    bool dark = true;
    for (const uint8_t width : RowElements(r)) {
      if (width <= 8 && storageEnd - cell >= 8) {
        std::memcpy(cell, dark ? kDark.data() : kLight.data(), 8);
        cell += width;
      } else {
        cell = std::fill_n(cell, width, static_cast<uint8_t>(dark ? 1 : 0));
      }
      dark = !dark;
    }
  }
}

}  // namespace tarn
