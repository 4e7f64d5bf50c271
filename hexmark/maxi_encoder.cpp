#include "hexmark/maxi_encoder.h"

#include <algorithm>

#include "hexmark/maxi_message.h"

namespace tarn {
namespace {

bool ValidStructuredAppend(const MaxiOptions& options) {
  return options.StructuredAppend && options.SymbolCount >= 2 && options.SymbolCount <= 8 &&
         options.SymbolID >= 1 && options.SymbolID <= options.SymbolCount;
}

}  // namespace

EncodeResult MaxiEncoder::Encode(std::string_view message, const MaxiOptions& options) {
  if (options.Mode < 2 || options.Mode > 6) return EncodeFailed(EncodeFailure::SymbolModeOutOfRange);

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
    if (mode != options.Mode) writeBacks.Mode = static_cast<int16_t>(mode);
    const auto country = hexmark::CarrierNumber(carrier.Fields.CountryCode);
    if (!country) return EncodeFailed(EncodeFailure::CountryCodeNotNumeric, writeBacks);
    const auto service = hexmark::CarrierNumber(carrier.Fields.ServiceClass);
    if (!service) return EncodeFailed(EncodeFailure::ServiceClassNotNumeric, writeBacks);
    if (mode == 3 && !hexmark::PostalCodeInCodeSetA(carrier.Fields.PostalCode))
      return EncodeFailed(EncodeFailure::PostalCodeOutsideCodeSetA, writeBacks);
    primary = hexmark::PackPrimary(mode, carrier.Fields.PostalCode, *country, *service);
    text = std::span<const uint8_t>(secondary_).first(carrier.SecondaryLength);
  }

  hexmark::EncodeCodeSets(text, sequence_);
  const hexmark::StructuredAppendPosition position{ValidStructuredAppend(options), options.SymbolID, options.SymbolCount};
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
  for (int32_t row = 0; row < kHexRows; ++row) {
    for (int32_t column = 0; column < kHexColumns; ++column) {
      const int entry = HexModuleMap[row][column];
      bool dark = entry == kHexAlwaysDark;
      if (entry > 0) {
        const int bit = entry - 1;
        dark = (words_[bit / 6] >> (5 - bit % 6)) & 1;
      }
      grid_.At(row, column) = dark ? 1 : 0;
    }
  }
}

}  // namespace tarn
