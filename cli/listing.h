#pragma once
// What the tool can draw, as text: `tarn list` (the symbologies, the linear control's entries and
// the image formats) and `tarn properties SYMBOLOGY --list` (every property --set writes).
#include <optional>
#include <string>
#include <string_view>

namespace tarn::cli {

std::string SymbologyListing();

// Nothing for an unknown symbology.
std::optional<std::string> PropertyListing(std::string_view symbology);

}  // namespace tarn::cli
