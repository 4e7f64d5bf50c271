/*
 * Looks rows of the format table up by enum value, tarn_format number, name and file extension,
 * and joins the names for messages. RowOf indexes by the enum's value, which the static_assert
 * keeps valid; the number and name lookups scan the rows.
 */
#include "library/image_formats.h"

#include <algorithm>

namespace tarn::library {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal also compares lengths, so "pn" does not match "png"; only A-Z are
  // folded.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// The table is looked up by position: a row out of place would give a format another's name.
constexpr bool RowsInEnumOrder() {
  for (size_t i = 0; i < std::size(kImageFormats); ++i)
    if (kImageFormats[i].Format != static_cast<ImageFormat>(i)) return false;
  return true;
}
static_assert(RowsInEnumOrder(), "kImageFormats lists the formats in ImageFormat's order");

}  // namespace

const ImageFormatRow& RowOf(ImageFormat format) { return kImageFormats[static_cast<size_t>(format)]; }

const ImageFormatRow* RowNumbered(int number) {
  for (const ImageFormatRow& row : kImageFormats)
    if (row.Number == number) return &row;
  return nullptr;
}

int HighestFormatNumber() {
  return std::ranges::max(kImageFormats, {}, &ImageFormatRow::Number).Number;
}

std::optional<ImageFormat> FormatNamed(std::string_view name) {
  for (const ImageFormatRow& row : kImageFormats)
    if (EqualsIgnoringCase(row.Name, name)) return row.Format;
  return std::nullopt;
}

std::optional<ImageFormat> FormatOfPath(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot followed later by a slash belongs to a directory, so "out.d/image" has no format, while
  // "a/b.PNG" yields Png.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  return FormatNamed(path.substr(dot + 1));
}

std::string FormatNames(std::string_view last) {
  std::string names;
  for (size_t i = 0; i < std::size(kImageFormats); ++i) {
    // The separator before the final name is `last`: given " or ", the list ends "eps or pdf".
    if (i > 0) names += i + 1 == std::size(kImageFormats) ? last : ", ";
    names += kImageFormats[i].Name;
  }
  return names;
}

}  // namespace tarn::library
