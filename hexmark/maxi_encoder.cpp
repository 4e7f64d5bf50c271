#include "hexmark/maxi_encoder.h"

#include <algorithm>

#include "hexmark/maxi_message.h"

namespace tarn {
namespace {

bool ValidStructuredAppend(const MaxiOptions& options) {
  return options.StructuredAppend && options.SymbolCount >= 2 && options.SymbolCount <= 8 &&
         options.SymbolID >= 1 && options.SymbolID <= options.SymbolCount;
}

MaxiEncodeResult Refuse(std::string_view reason) { return {false, reason}; }

}  // namespace

MaxiEncodeResult MaxiEncoder::Encode(std::string_view message, MaxiOptions& options) {
  if (options.Mode < 2 || options.Mode > 6) return Refuse("Mode must be 0 to 4 (symbol modes 2 to 6)");

  const size_t copied = std::min({message.find('\0'), message.size(), kMaxMessageBytes});
  std::copy_n(message.begin(), copied, message_.begin());
  const size_t length = maxi::PrepareMaxiMessage(std::span(message_).first(copied), options.HandleTilde);
  const auto prepared = std::span<const uint8_t>(message_).first(length);

  int mode = options.Mode;
  std::span<const uint8_t> text = prepared;
  maxi::PrimaryMessage primary{};
  if (mode == 2 || mode == 3) {
    const maxi::CarrierFields properties{options.ZipCode, options.CountryCode, options.ServiceClass};
    const auto carrier = maxi::TakeCarrierFields(prepared, properties, secondary_);
    mode = maxi::CheckCarrierMode(mode, carrier.Fields.PostalCode);
    options.Mode = static_cast<int16_t>(mode);
    const auto country = maxi::CarrierNumber(carrier.Fields.CountryCode);
    if (!country) return Refuse("CountryCode must be empty or one to three decimal digits");
    const auto service = maxi::CarrierNumber(carrier.Fields.ServiceClass);
    if (!service) return Refuse("ServiceClass must be empty or one to three decimal digits");
    if (mode == 3 && !maxi::PostalCodeInCodeSetA(carrier.Fields.PostalCode))
      return Refuse("A mode 3 postal code may hold only capital letters, digits, space and the punctuation of code set A");
    primary = maxi::PackPrimary(mode, carrier.Fields.PostalCode, *country, *service);
    text = std::span<const uint8_t>(secondary_).first(carrier.SecondaryLength);
  }

  maxi::EncodeCodeSets(text, sequence_);
  const maxi::StructuredAppendPosition position{ValidStructuredAppend(options), options.SymbolID, options.SymbolCount};
  maxi::AddMaxiErrorCorrection(mode, primary, sequence_, position, words_);
  mode_ = mode;
  LayOutModules();
  return {true, {}};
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
