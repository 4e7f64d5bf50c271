#pragma once
// HexEncoder: the hexagonal symbol (modes 2 to 6) from a message, as 144 codewords and as a
// 33 x 30 module grid. Pure computation over fixed storage; nothing is allocated per call.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/encode_result.h"
#include "core/module_pattern.h"
#include "hexmark/hex_module_map.h"
#include "hexmark/hex_code_sets.h"
#include "hexmark/hex_error_correction.h"

namespace tarn {

// The control's settings that the encoder reads.
struct HexOptions {
  // Stored mode value: the interface value + 2, so 2..6 name modes 2 to 6 (4 initially).
  // Encode writes 3 back when a mode 2 postal code holds a non-digit.
  int16_t Mode = 4;
  bool HandleTilde = false;
  // Carrier fields of modes 2 and 3. With a non-empty ZipCode all three are used as given;
  // otherwise they are read from the message. CountryCode and ServiceClass must be empty
  // (counts as 0) or one to three decimal digits.
  std::string_view ZipCode{};
  std::string_view CountryCode{};
  std::string_view ServiceClass{};
  // Structured append is used when on and 1 <= SymbolID <= SymbolCount, 2 <= SymbolCount <= 8
  // (the control accepts nothing else); any other combination encodes without it.
  bool StructuredAppend = false;
  int16_t SymbolID = 1;
  int16_t SymbolCount = 2;
  // ECI designator 0..999999 announced at the start of the text (after structured append), or
  // kNoEci; other values are refused.
  int32_t Eci = kNoEci;
};

class HexEncoder {
 public:
  // Longest message read: the encoder copy holds 1022 bytes including the terminator.
  static constexpr size_t kMaxMessageBytes = 1021;

  // Builds the symbol from message bytes up to the first NUL (at most kMaxMessageBytes are read):
  // the 33 x 30 grid and the 144 codewords in symbol order. Refuses (after which the accessors
  // must not be read) when options.Mode is outside 2..6 or options.Eci out of range, when a country code or class of service
  // (of modes 2 and 3) is not empty or one to three digits, or when a mode 3 postal code holds a
  // byte outside code set A. Writes Mode 3 back for a mode 2 postal code with a non-digit (also
  // when a refusal follows). Text beyond the mode's capacity is cut.
  EncodeResult Encode(std::string_view message, const HexOptions& options);

  // The 144 codewords in symbol order; valid after a successful Encode.
  std::span<const uint8_t, hexmark::kSymbolCodewords> SymbolWords() const { return words_; }
  // 33 rows x 30 columns, 1 = dark (the 13 always-dark modules included); valid after a
  // successful Encode and until the next one.
  ModulePattern Modules() const { return grid_.View(); }
  // The mode the last successful Encode used (2..6).
  int Mode() const { return mode_; }

 private:
  void LayOutModules();

  std::array<uint8_t, kMaxMessageBytes> message_{};
  std::array<uint8_t, kMaxMessageBytes> secondary_{};
  hexmark::CodewordSequence sequence_{};
  hexmark::SymbolWords words_{};
  std::array<uint16_t, hexmark::kSymbolCodewords> wideWords_{};
  ModuleGrid<kHexRows * kHexColumns> grid_{};
  int mode_ = 0;
};

}  // namespace tarn
