#pragma once
// Colours as users write them: the controls' number 0x00BBGGRR (decimal or 0x-hex), or the web's
// #RRGGBB with red first. The tool's --set and property files and the C library's text setter all
// read colours here.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarn::library {

// The colour number of text, or nothing when it is neither a whole number from 0 to 0xFFFFFFFF
// (decimal, or hex after "0x") nor "#" and six hex digits.
std::optional<uint32_t> ParseColour(std::string_view text);

}  // namespace tarn::library
