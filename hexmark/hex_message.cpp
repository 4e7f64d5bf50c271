/*
 * Turns the raw message into the parts the hexagonal symbol needs. PrepareHexMessage shrinks tilde
 * escapes in place. For modes 2 and 3, TakeCarrierFields splits off the postal code, country code
 * and class of service and copies the remaining secondary text into a separate buffer.
 * CheckCarrierMode, CarrierNumber and PostalCodeInCodeSetA check those fields, and PackPrimary
 * packs them into the ten primary codewords. The field views point into the message or the
 * properties, so those must stay alive until packing is done.
 */
#include "hexmark/hex_message.h"

#include <cassert>
#include <algorithm>

#include "hexmark/hex_code_sets.h"

namespace tarn::hexmark {

size_t PrepareHexMessage(std::span<uint8_t> message, bool handleTilde) {
  if (!handleTilde) return message.size();
  size_t out = 0;
  size_t i = 0;
  while (i < message.size()) {
    // The length test keeps i+4 inside the span; a '~' too near the end, or not followed by d or
    // D, is copied as an ordinary byte.
    const bool escape = message[i] == '~' && message.size() - i >= 5 && (message[i + 1] == 'd' || message[i + 1] == 'D');
    if (!escape) {
      // out never passes i, so writing in place never overwrites a byte not yet read.
      message[out++] = message[i++];
      continue;
    }
    // Example: "~d065" gives 100*0 + 10*6 + 5 = 65; "~d300" gives 300, which the next line turns
    // into 0.
    const int value = 100 * (message[i + 2] - '0') + 10 * (message[i + 3] - '0') + (message[i + 4] - '0');
    message[out++] = value >= 256 ? uint8_t{0} : static_cast<uint8_t>(value & 0xFF);
    i += 5;
  }
  return out;
}

namespace {

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The header counts only when the whole nine bytes are present and the first seven match; the last
// two bytes are not checked.
bool StartsWithHeader(std::span<const uint8_t> message) {
  return message.size() >= kCarrierHeaderLength &&
         AsText(message.first(kCarrierHeaderStart.size())) == kCarrierHeaderStart;
}

}  // namespace

CarrierMessage TakeCarrierFields(std::span<const uint8_t> message, const CarrierFields& properties,
                                 std::span<uint8_t> secondary) {
  assert(secondary.size() >= message.size());
  // Fields given as properties win, and then the message itself holds no fields.
  if (!properties.PostalCode.empty()) {
    std::copy(message.begin(), message.end(), secondary.begin());
    return {properties, message.size()};
  }
  const size_t header = StartsWithHeader(message) ? kCarrierHeaderLength : 0;
  std::copy_n(message.begin(), header, secondary.begin());

  std::array<std::string_view, 3> fields{};
  size_t start = header;
  for (auto& field : fields) {
    const auto separator = std::find(message.begin() + static_cast<ptrdiff_t>(start), message.end(), kGroupSeparator);
    const size_t end = static_cast<size_t>(separator - message.begin());
    field = AsText(message.subspan(start, end - start));
    // With fewer than three separators, the fields not yet found stay empty and the secondary text
    // is the header alone; "12345", GS, "840" gives postal code "12345", country "840" and an
    // empty class of service.
    if (separator == message.end()) return {{fields[0], fields[1], fields[2]}, header};
    start = end + 1;
  }
  // Everything after the third separator, further separators included, follows the header in the
  // secondary text.
  const auto tail = message.subspan(start);
  std::copy(tail.begin(), tail.end(), secondary.begin() + static_cast<ptrdiff_t>(header));
  return {{fields[0], fields[1], fields[2]}, header + tail.size()};
}

int CheckCarrierMode(int mode, std::string_view postalCode) {
  if (mode != 2) return mode;
  const bool digits = std::all_of(postalCode.begin(), postalCode.end(), [](char c) { return c >= '0' && c <= '9'; });
  // An empty postal code counts as all digits and keeps mode 2.
  return digits ? 2 : 3;
}

std::optional<int> CarrierNumber(std::string_view field) {
  // Refusing more than three characters before parsing keeps the value at most 999.
  if (field.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool PostalCodeInCodeSetA(std::string_view postalCode) {
  return std::all_of(postalCode.begin(), postalCode.end(),
                     [](char c) { return InCodeSet(CodeSet::A, static_cast<uint8_t>(c)); });
}

namespace {

// Accumulates the 60 carrier bits, most significant first.
struct BitString {
  uint64_t Bits = 0;
  int Length = 0;
  void Append(uint64_t value, int width) {
    // The mask keeps only the low width bits of value. Example: Append(5, 4) then Append(3, 2)
    // leaves Bits at 0b010111 = 23.
    Bits = (Bits << width) | (value & ((uint64_t{1} << width) - 1));
    Length += width;
  }
};

}  // namespace

PrimaryMessage PackPrimary(int mode, std::string_view postalCode, int country, int service) {
  BitString bits;
  bits.Append(static_cast<uint64_t>(service), 10);
  bits.Append(static_cast<uint64_t>(country), 10);
  if (mode == 2) {
    const std::string_view digits = postalCode.substr(0, 9);
    uint64_t value = 0;
    for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
    // The digit count is stored in 6 bits so that leading zeros survive; nine digits are at most
    // 999999999, which fits in 30 bits.
    bits.Append(digits.size(), 6);
    bits.Append(value, 30);
    bits.Append(2, 4);
  } else {
    for (size_t k = 0; k < 6; ++k) {
      // A postal code shorter than six is padded with spaces, so mode 3 also fills exactly 36
      // bits.
      const uint8_t byte = k < postalCode.size() ? static_cast<uint8_t>(postalCode[k]) : uint8_t{' '};
      bits.Append(static_cast<uint64_t>(CodeSetValue(CodeSet::A, byte)), 6);
    }
    bits.Append(3, 4);
  }
  // The first 6-bit group is codeword 9, the last (holding the mode) codeword 0.
  PrimaryMessage primary{};
  // Group g takes bits 59-6g down to 54-6g. Group 0, the top six bits of the service class, goes
  // to codeword 9; group 9, the mode and the postal code's last two bits, goes to codeword 0.
  for (int group = 0; group < 10; ++group)
    primary[9 - group] = static_cast<uint8_t>((bits.Bits >> (54 - 6 * group)) & 63);
  return primary;
}

}  // namespace tarn::hexmark
