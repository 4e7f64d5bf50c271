#pragma once
// Message assembly of the hexagonal symbol: tilde escapes, the structured carrier message of
// modes 2 and 3 and its packing into the ten primary data codewords.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "hexmark/hex_error_correction.h"

namespace tarn::hexmark {

// Resolves tilde escapes in place when handleTilde is set and returns the new length. "~d" or
// "~D" with at least four bytes after the '~' becomes one byte: 100*(b1-'0') + 10*(b2-'0') +
// (b3-'0') read from the three bytes after the letter as unsigned values; 256 and above give
// 0, negative values keep their low 8 bits. Every other byte is copied unchanged.
size_t PrepareHexMessage(std::span<uint8_t> message, bool handleTilde);

// The three fields of the structured carrier message, as bytes.
struct CarrierFields {
  std::string_view PostalCode;
  std::string_view CountryCode;
  std::string_view ServiceClass;
};

// The seven bytes that open a structured carrier message header inside the message; two
// further bytes of any value complete the nine-byte header.
inline constexpr std::string_view kCarrierHeaderStart{"[)>\x1e" "01\x1d", 7};
inline constexpr size_t kCarrierHeaderLength = 9;
inline constexpr uint8_t kGroupSeparator = 29;

struct CarrierMessage {
  CarrierFields Fields;     // views into the properties or into the message
  size_t SecondaryLength;   // bytes written to the secondary text
};

// Modes 2 and 3. With a non-empty properties.PostalCode the fields are the properties and the
// whole message is the secondary text. Otherwise the fields are read from the message: after
// the optional nine-byte header, up to the first, second and third GS; the secondary text is the
// header followed by everything after the third GS (the header alone when there is no third GS).
// secondary must hold at least message.size() bytes and must not overlap message.
CarrierMessage TakeCarrierFields(std::span<const uint8_t> message, const CarrierFields& properties,
                                 std::span<uint8_t> secondary);

// The mode actually used: mode 2 becomes 3 when the postal code holds any non-digit.
int CheckCarrierMode(int mode, std::string_view postalCode);

// A country code or class of service as a number: empty counts as 0, one to three decimal
// digits give their value 0..999, anything else gives no value.
std::optional<int> CarrierNumber(std::string_view field);

// True when every byte of the postal code belongs to code set A (mode 3 requirement).
bool PostalCodeInCodeSetA(std::string_view postalCode);

// Packs the carrier message of mode 2 or 3 into the ten primary data codewords (60 bits: class
// of service in 10, country code in 10, then the postal code and the mode bits). Mode 2 takes
// the postal code's first 9 bytes, which must be digits; mode 3 its first 6 bytes, filled with
// spaces, which must be in code set A. country and service are 0..999.
PrimaryMessage PackPrimary(int mode, std::string_view postalCode, int country, int service);

}  // namespace tarn::hexmark
