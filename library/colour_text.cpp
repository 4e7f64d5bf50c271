/*
 * Parses colour text into the controls' 0x00BBGGRR number. It accepts "#RRGGBB", hex after "0x",
 * or decimal, and refuses anything else or any value beyond 32 bits. All three forms go through
 * ParseNumber, which requires the whole text to be consumed.
 */
#include "library/colour_text.h"

#include <charconv>

namespace tarn::library {
namespace {

std::optional<uint32_t> ParseNumber(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // Empty text, out-of-range values and trailing characters all fail; for example, "12a" in base
  // 10 stops at "a" and is refused.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint32_t> ParseColour(std::string_view text) {
  if (text.starts_with('#')) {
    const std::string_view digits = text.substr(1);
    const std::optional<uint32_t> rgb = digits.size() == 6 ? ParseNumber(digits, 16) : std::nullopt;
    if (!rgb) return std::nullopt;
    // Red first on the web; the controls keep red in the low byte.
    return ((*rgb >> 16) & 0xFF) | (*rgb & 0xFF00) | ((*rgb & 0xFF) << 16);
  }
  // Because the size must be over 2, a bare "0x" falls through to the decimal parse and is refused
  // there.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseNumber(text.substr(2), 16);
  return ParseNumber(text, 10);
}

}  // namespace tarn::library
