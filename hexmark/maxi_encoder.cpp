/*
 * Encodes a message into the fixed hexagonal module grid. Encode copies the message into a member
 * buffer and resolves its escapes. For modes 2 and 3 it splits off and checks the carrier fields
 * and packs them into the primary codewords. The remaining text becomes code-set codewords, error
 * correction fills every symbol codeword, and LayOutModules sets each grid cell from a table built
 * at compile time. The buffers, codewords and grid are members, reused by each call.
 */
#include "hexmark/maxi_encoder.h"

#include <algorithm>
#include <array>

#include "hexmark/hex_module_map.h"
#include "hexmark/maxi_message.h"

namespace tarn {
namespace {

bool ValidStructuredAppend(const MaxiOptions& options) {
  // Structured append counts only with 2 to 8 symbols and an ID from 1 to the count; otherwise it
  // is dropped without refusing the message.
  return options.StructuredAppend && options.SymbolCount >= 2 && options.SymbolCount <= 8 &&
         options.SymbolID >= 1 && options.SymbolID <= options.SymbolCount;
}

// Where each module's darkness comes from, worked out once from the module map: a codeword and
// the shift of its bit, or a fixed value.
struct ModuleSource {
  uint8_t Word = 0;
  uint8_t Shift = 0;
  uint8_t Fixed = 0;  // 0 from the codeword, 1 always light, 2 always dark
};
using ModuleSources = std::array<ModuleSource, kHexRows * kHexColumns>;
constexpr ModuleSources BuildModuleSources() {
  ModuleSources sources{};
  for (int32_t row = 0; row < kHexRows; ++row) {
    for (int32_t column = 0; column < kHexColumns; ++column) {
      const int entry = HexModuleMap[row][column];
      ModuleSource& source = sources[static_cast<size_t>(row * kHexColumns + column)];
      if (entry > 0) {
        // Map entries number the bits from 1: entry 7 is bit 5 of codeword 1, and entry 12 is bit
        // 0 of codeword 1.
        source.Word = static_cast<uint8_t>((entry - 1) / 6);
        source.Shift = static_cast<uint8_t>(5 - (entry - 1) % 6);
      } else {
        // Entries of 0 or below are fixed cells; kHexAlwaysDark gives 2 and any other value gives
        // 1, so Fixed - 1 is the cell value later.
        source.Fixed = entry == kHexAlwaysDark ? 2 : 1;
      }
    }
  }
  return sources;
}
constexpr ModuleSources kModuleSources = BuildModuleSources();

}  // namespace

EncodeResult MaxiEncoder::Encode(std::string_view message, const MaxiOptions& options) {
  // Modes outside 2..6 are refused before anything is copied.
  if (options.Mode < 2 || options.Mode > 6) return EncodeFailed(EncodeFailure::SymbolModeOutOfRange);

  // The message ends at its first NUL byte and is capped at kMaxMessageBytes; when there is no
  // NUL, find returns npos, which min discards.
  const size_t copied = std::min({message.find('\0'), message.size(), kMaxMessageBytes});
  std::copy_n(message.begin(), copied, message_.begin());
  const size_t length = hexmark::PrepareMaxiMessage(std::span(message_).first(copied), options.HandleTilde);
  const auto prepared = std::span<const uint8_t>(message_).first(length);

  int mode = options.Mode;
  PropertyWriteBacks writeBacks;
  std::span<const uint8_t> text = prepared;
  hexmark::PrimaryMessage primary{};
  if (mode == 2 || mode == 3) {
    const hexmark::CarrierFields properties{options.ZipCode, options.CountryCode, options.ServiceClass};
    const auto carrier = hexmark::TakeCarrierFields(prepared, properties, secondary_);
    mode = hexmark::CheckCarrierMode(mode, carrier.Fields.PostalCode);
    // The changed mode travels with the failures below too, so it is reported even when a later
    // check refuses the message.
    if (mode != options.Mode) writeBacks.Mode = static_cast<int16_t>(mode);
    const auto country = hexmark::CarrierNumber(carrier.Fields.CountryCode);
    if (!country) return EncodeFailed(EncodeFailure::CountryCodeNotNumeric, writeBacks);
    const auto service = hexmark::CarrierNumber(carrier.Fields.ServiceClass);
    if (!service) return EncodeFailed(EncodeFailure::ServiceClassNotNumeric, writeBacks);
    if (mode == 3 && !hexmark::PostalCodeInCodeSetA(carrier.Fields.PostalCode))
      return EncodeFailed(EncodeFailure::PostalCodeOutsideCodeSetA, writeBacks);
    primary = hexmark::PackPrimary(mode, carrier.Fields.PostalCode, *country, *service);
    // In carrier modes only the secondary text goes to the code sets, because the fields are
    // already in the primary codewords.
    text = std::span<const uint8_t>(secondary_).first(carrier.SecondaryLength);
  }

  hexmark::EncodeCodeSets(text, sequence_);
  const hexmark::StructuredAppendPosition position{ValidStructuredAppend(options), options.SymbolID, options.SymbolCount};
  // The possibly adjusted mode also chooses how the codewords and their error correction are laid
  // out.
  hexmark::AddMaxiErrorCorrection(mode, primary, sequence_, position, words_);
  mode_ = mode;
  LayOutModules();
  std::copy(words_.begin(), words_.end(), wideWords_.begin());

  EncodeResult result;
  result.Symbol = grid_.View();
  result.Codewords = wideWords_;
  result.Chosen.Mode = mode;
  result.WriteBacks = writeBacks;
  return result;
}

void MaxiEncoder::LayOutModules() {
  grid_.Resize(kHexRows, kHexColumns);
  for (size_t i = 0; i < kModuleSources.size(); ++i) {
    const ModuleSource& source = kModuleSources[i];
    // Each cell is either its fixed value or one bit of its codeword, so words_ must be complete
    // before this runs.
    const int dark = source.Fixed != 0 ? source.Fixed - 1 : (words_[source.Word] >> source.Shift) & 1;
    grid_.Cells[i] = static_cast<uint8_t>(dark);
  }
}

}  // namespace tarn
