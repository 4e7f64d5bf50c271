/*
 * Turns a message into the hexagonal symbol. The message is copied into member storage up to its
 * first NUL and prepared; in modes 2 and 3 it is split into carrier fields and secondary text. The
 * text then becomes code-set codewords, which are arranged with error correction into 144 symbol
 * codewords and spread over the 33 x 30 module grid. Two compile-time tables derived from the
 * module map reduce the layout to one copy plus one store per bit. Encode must succeed before the
 * grid, codewords or mode are read, and the next call overwrites all of them.
 */
#include "hexmark/hex_encoder.h"

#include <algorithm>
#include <array>

#include "hexmark/hex_module_map.h"
#include "hexmark/hex_message.h"

namespace tarn {
namespace {

// Structured append is used only inside these bounds, which also satisfy the assert in
// StructuredAppendCodewords; anything else encodes without it.
bool ValidStructuredAppend(const HexOptions& options) {
  return options.StructuredAppend && options.SymbolCount >= 2 && options.SymbolCount <= 8 &&
         options.SymbolID >= 1 && options.SymbolID <= options.SymbolCount;
}

constexpr size_t kHexCells = size_t{kHexRows} * kHexColumns;
constexpr size_t kCodewordBits = 6;

// The module map split in two, worked out once: the symbol with only its fixed modules (the
// orientation marks dark, the unused modules light), and the cell of every codeword bit, most
// significant first. Laying out is then one copy and one store per bit.
constexpr std::array<uint8_t, kHexCells> BuildFixedModules() {
  std::array<uint8_t, kHexCells> cells{};
  for (int32_t row = 0; row < kHexRows; ++row)
    for (int32_t column = 0; column < kHexColumns; ++column)
      cells[static_cast<size_t>(row * kHexColumns + column)] = HexModuleMap[row][column] == kHexAlwaysDark ? 1 : 0;
  return cells;
}
constexpr std::array<uint8_t, kHexCells> kFixedModules = BuildFixedModules();

using BitCells = std::array<std::array<uint16_t, kCodewordBits>, hexmark::kSymbolCodewords>;
constexpr BitCells BuildBitCells() {
  BitCells cells{};
  std::array<int, hexmark::kSymbolCodewords * kCodewordBits> seen{};
  for (int32_t row = 0; row < kHexRows; ++row) {
    for (int32_t column = 0; column < kHexColumns; ++column) {
      const int entry = HexModuleMap[row][column];
      // Entries of 0 or below are fixed modules; a positive entry is a 1-based codeword-bit
      // number, so entry 8 lands at codeword (8 - 1) / 6 = 1, bit (8 - 1) % 6 = 1.
      if (entry <= 0) continue;
      cells[static_cast<size_t>(entry - 1) / kCodewordBits][static_cast<size_t>(entry - 1) % kCodewordBits] =
          static_cast<uint16_t>(row * kHexColumns + column);
      ++seen[static_cast<size_t>(entry - 1)];
    }
  }
  // kBitCells is constexpr, so reaching this throw fails the build: a map that skips a bit or
  // gives one bit two cells cannot compile.
  for (int count : seen)
    if (count != 1) throw "every codeword bit has exactly one module";
  return cells;
}
constexpr BitCells kBitCells = BuildBitCells();

}  // namespace

EncodeResult HexEncoder::Encode(std::string_view message, const HexOptions& options) {
  if (options.Mode < 2 || options.Mode > 6) return EncodeFailed(EncodeFailure::SymbolModeOutOfRange);
  if (!IsEciOption(options.Eci)) return EncodeFailed(EncodeFailure::EciOutOfRange);

  // Reading stops at the first NUL, the end of the view or kMaxMessageBytes, whichever comes
  // first; when there is no NUL, find returns npos and min discards it.
  const size_t copied = std::min({message.find('\0'), message.size(), kMaxMessageBytes});
  std::copy_n(message.begin(), copied, message_.begin());
  // Preparation works in place on message_ and returns the new length, which the next span is
  // trimmed to.
  const size_t length = hexmark::PrepareHexMessage(std::span(message_).first(copied), options.HandleTilde);
  const auto prepared = std::span<const uint8_t>(message_).first(length);

  int mode = options.Mode;
  PropertyWriteBacks writeBacks;
  std::span<const uint8_t> text = prepared;
  hexmark::PrimaryMessage primary{};
  if (mode == 2 || mode == 3) {
    const hexmark::CarrierFields properties{options.ZipCode, options.CountryCode, options.ServiceClass};
    const auto carrier = hexmark::TakeCarrierFields(prepared, properties, secondary_);
    // The mode may change here, and that change is reported as a write-back even when a later
    // check refuses the message.
    mode = hexmark::CheckCarrierMode(mode, carrier.Fields.PostalCode);
    if (mode != options.Mode) writeBacks.Mode = static_cast<int16_t>(mode);
    const auto country = hexmark::CarrierNumber(carrier.Fields.CountryCode);
    if (!country) return EncodeFailed(EncodeFailure::CountryCodeNotNumeric, writeBacks);
    const auto service = hexmark::CarrierNumber(carrier.Fields.ServiceClass);
    if (!service) return EncodeFailed(EncodeFailure::ServiceClassNotNumeric, writeBacks);
    if (mode == 3 && !hexmark::PostalCodeInCodeSetA(carrier.Fields.PostalCode))
      return EncodeFailed(EncodeFailure::PostalCodeOutsideCodeSetA, writeBacks);
    primary = hexmark::PackPrimary(mode, carrier.Fields.PostalCode, *country, *service);
    // In modes 2 and 3 the carrier fields travel in the primary message, and only the remaining
    // text, copied into secondary_, goes through the code sets.
    text = std::span<const uint8_t>(secondary_).first(carrier.SecondaryLength);
  }

  hexmark::EncodeCodeSets(text, sequence_, options.Eci);
  const hexmark::StructuredAppendPosition position{ValidStructuredAppend(options), options.SymbolID, options.SymbolCount};
  // Takes the possibly changed mode rather than options.Mode, so a mode 2 switched to 3 is encoded
  // as mode 3.
  hexmark::AddHexErrorCorrection(mode, primary, sequence_, position, words_);
  mode_ = mode;
  LayOutModules();
  std::copy(words_.begin(), words_.end(), wideWords_.begin());

  EncodeResult result;
  // Symbol is a view of grid_, so it is valid only until the next Encode rewrites the grid.
  result.Symbol = grid_.View();
  result.Codewords = wideWords_;
  result.Chosen.Mode = mode;
  result.WriteBacks = writeBacks;
  return result;
}

void HexEncoder::LayOutModules() {
  grid_.Resize(kHexRows, kHexColumns);
  // Copying the fixed modules first sets the orientation marks and clears every other cell, so no
  // bit from a previous symbol survives.
  std::copy(kFixedModules.begin(), kFixedModules.end(), grid_.Cells.begin());
  for (size_t w = 0; w < hexmark::kSymbolCodewords; ++w) {
    const unsigned word = words_[w];
    for (size_t b = 0; b < kCodewordBits; ++b)
      grid_.Cells[kBitCells[w][b]] = static_cast<uint8_t>((word >> (kCodewordBits - 1 - b)) & 1);
  }
}

}  // namespace tarn
