#pragma once
// What every encoder hands back for one message: the symbol, the parameters it chose, the
// property values it writes back, or why it built nothing. One shape for the four symbologies,
// so that the controls, the tool and the automation layer read every encoder alike.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/module_pattern.h"

namespace tarn {

// Why no symbol was built.
enum class EncodeFailure : uint8_t {
  None,
  MessageTooLong,             // more bytes than the encoder's message copy holds
  NoSymbolFits,               // the codewords fit no permitted size, version or layout
  VersionOutOfRange,          // QR Code Version outside 0..40
  LevelOutOfRange,            // QR Code Level outside 0..3
  MaskOutOfRange,             // QR Code Mask above 8
  ErrorCorrectionOutOfRange,  // PDF417 ErrorCorrectionLevel outside 0..8
  CompactionOutOfRange,       // PDF417 Mode outside 0..2
  SymbolModeOutOfRange,       // Hexmark Mode outside 0..4 (symbol modes 2 to 6)
  CountryCodeNotNumeric,      // Hexmark modes 2 and 3
  ServiceClassNotNumeric,     // Hexmark modes 2 and 3
  PostalCodeOutsideCodeSetA,  // Hexmark mode 3
  SymbologyOutOfRange,        // linear barcodes: Symbology outside 1..91
  MessageRejected,            // linear barcodes: the symbology cannot carry the message (Detail says why)
  EciOutOfRange,              // an ECI designator outside 0..999999, or beyond what the symbology encodes
};

// The failure as one line of plain English for an error message; empty for None.
constexpr std::string_view FailureText(EncodeFailure failure) {
  switch (failure) {
    case EncodeFailure::None: return {};
    case EncodeFailure::MessageTooLong: return "the message is longer than the encoder takes";
    case EncodeFailure::NoSymbolFits: return "no symbol fits the message";
    case EncodeFailure::VersionOutOfRange: return "Version must be 0 to 40";
    case EncodeFailure::LevelOutOfRange: return "Level must be 0 to 3";
    case EncodeFailure::MaskOutOfRange: return "Mask must be 8 or less";
    case EncodeFailure::ErrorCorrectionOutOfRange: return "ErrorCorrectionLevel must be 0 to 8";
    case EncodeFailure::CompactionOutOfRange: return "Mode must be 0 to 2";
    case EncodeFailure::SymbolModeOutOfRange: return "Mode must be 0 to 4 (symbol modes 2 to 6)";
    case EncodeFailure::CountryCodeNotNumeric: return "CountryCode must be empty or one to three decimal digits";
    case EncodeFailure::ServiceClassNotNumeric: return "ServiceClass must be empty or one to three decimal digits";
    case EncodeFailure::PostalCodeOutsideCodeSetA:
      return "A mode 3 postal code may hold only capital letters, digits, space and the punctuation of code set A";
    case EncodeFailure::SymbologyOutOfRange: return "Symbology must be 1 to 91";
    case EncodeFailure::MessageRejected: return "the symbology cannot carry the message";
    case EncodeFailure::EciOutOfRange:
      return "the ECI designator must be 0 to 999999 (PDF417: 0 to 811799), or -1 for none";
  }
  return "unknown failure";
}

// The parameters an encoder chose; a field a symbology does not have stays -1.
struct SymbolParameters {
  int32_t SizeIndex = -1;        // Data Matrix: the size table row, 0..29
  int32_t Version = -1;          // QR Code: 1..40
  int32_t Mask = -1;             // QR Code: 0..7
  int32_t ErrorCorrection = -1;  // QR Code Level 0..3; PDF417 level 0..8
  int32_t Rows = -1;             // PDF417: rows 3..90
  int32_t DataColumns = -1;      // PDF417: data codeword columns 1..30
  int32_t Mode = -1;             // Hexmark: symbol mode 2..6
};

// Property values an encoder decided while encoding, which the control stores: PDF417 reports
// its Columns and Mode always, Hexmark its Mode when a mode 2 postal code turns it into mode 3.
// They are present also when the encoding failed.
struct PropertyWriteBacks {
  std::optional<int16_t> Mode;
  std::optional<int16_t> Columns;
};

// Symbol and Codewords view the encoder's storage and stay valid until it encodes again.
struct EncodeResult {
  EncodeFailure Failure = EncodeFailure::None;
  // The module grid: Data Matrix and QR Code as drawn at Orientation 0 (QR Code turned a quarter
  // turn from the standard's orientation), PDF417 one pattern row per symbol row, Hexmark its
  // 33 x 30 grid. Empty after a failure.
  ModulePattern Symbol;
  // The final codeword sequence in symbol order (data, then error correction). Empty after a failure.
  std::span<const uint16_t> Codewords;
  SymbolParameters Chosen;
  PropertyWriteBacks WriteBacks;
  // The encoder's own words for a failure, when it has more to say than FailureText; views the
  // encoder's storage like Symbol.
  std::string_view Detail;

  bool Built() const { return Failure == EncodeFailure::None; }
  explicit operator bool() const { return Built(); }
  // The symbol, or null after a failure: the form the symbol queries take.
  const ModulePattern* Pattern() const { return Built() ? &Symbol : nullptr; }
};

constexpr EncodeResult EncodeFailed(EncodeFailure failure, PropertyWriteBacks writeBacks = {}) {
  EncodeResult result;
  result.Failure = failure;
  result.WriteBacks = writeBacks;
  return result;
}

// The failure in the most precise words available: the encoder's detail, else FailureText.
inline std::string_view FailureReason(const EncodeResult& result) {
  return result.Detail.empty() ? FailureText(result.Failure) : result.Detail;
}

}  // namespace tarn
