#include "cli/listing.h"

#include <cstdio>

#include "library/image_files.h"
#include "library/property_listing.h"
#include "library/symbologies.h"
#include "linear/linear_symbologies.h"

namespace tarn::cli {
namespace {

// Names are padded to this width so that the descriptions line up.
constexpr size_t kNameColumn = 22;
constexpr size_t kSymbologyColumn = 12;

std::string Padded(std::string_view name, size_t width) {
  std::string text(name);
  text.append(text.size() < width ? width - text.size() : 1, ' ');
  return text;
}

// The list's entry names keep the trailing blanks of the host's list box.
std::string_view Trimmed(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// "Version 0-4, Level 0-3": a method's parameter names with their values, which the listing gives
// in parameter order after the names ("Version, Level: 0-4, 0-3").
std::string MethodArguments(std::string_view values) {
  const size_t colon = values.find(": ");
  if (colon == std::string_view::npos) return std::string(values);
  std::string_view names = values.substr(0, colon);
  std::string_view ranges = values.substr(colon + 2);
  std::string text;
  while (!names.empty()) {
    const size_t nameEnd = names.find(", ");
    const size_t rangeEnd = ranges.find(", ");
    if (!text.empty()) text += ", ";
    text += std::string(names.substr(0, nameEnd)) + " " + std::string(ranges.substr(0, rangeEnd));
    names = nameEnd == std::string_view::npos ? std::string_view() : names.substr(nameEnd + 2);
    ranges = rangeEnd == std::string_view::npos ? std::string_view() : ranges.substr(rangeEnd + 2);
  }
  return text;
}

// Two lines: the name, the type with its unit and values and the initial value; the meaning.
std::string PropertyLines(const library::PropertyInfo& info) {
  std::string line = Padded(info.Name, kNameColumn) + info.Type;
  if (!info.Unit.empty()) line += " (" + info.Unit + ")";
  const std::string values = info.SettingMethod ? MethodArguments(info.Values) : info.Values;
  if (!values.empty()) line += " " + values;
  if (!info.SettingMethod) line += "; initial " + info.Initial;
  return line + "\n" + std::string(kNameColumn, ' ') + info.Meaning + "\n";
}

}  // namespace

std::string SymbologyListing() {
  std::string text = "Symbologies:\n";
  for (const library::Symbology& symbology : library::kSymbologies)
    text += "  " + Padded(symbology.Name, kSymbologyColumn) + std::string(symbology.Title) + "\n";
  text += "\nLinear symbologies (tarn ... linear --set Symbology=N):\n";
  for (const linear::LinearEntry& entry : linear::kEntries) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d  ", entry.Number);
    text += number + std::string(Trimmed(entry.Name)) + "\n";
  }
  text += "\nImage formats (tarn save --format): " + library::FormatNames() + "\n";
  return text;
}

std::optional<std::string> PropertyListing(std::string_view symbology) {
  const library::Symbology* known = library::FindSymbology(symbology);
  if (known == nullptr) return std::nullopt;
  std::string properties, methods;
  for (const library::PropertyInfo& info : library::ListProperties(known->Kind))
    (info.SettingMethod ? methods : properties) += PropertyLines(info);
  std::string text = "Properties of " + std::string(symbology) + " (--set NAME=VALUE):\n" + properties;
  if (!methods.empty()) text += "\nMethods --set calls (--set NAME=A,B):\n" + methods;
  return text;
}

}  // namespace tarn::cli
