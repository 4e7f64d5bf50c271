#pragma once
// The demo's fourth way of printing: the host draws the symbol itself from the control's pattern
// (one element per module, '1' dark, '0' light), one filled rectangle per run of dark modules, with
// a bar unit from the narrow bar width at the printer's resolution and a row unit from the Y to X
// ratio. Orientation is the window's list index; at 90 and 270 degrees the rows become columns.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarn::hosts {

struct PrintRect {
  int32_t Left, Top, Right, Bottom;
  bool operator==(const PrintRect&) const = default;
};

struct PatternPrintSettings {
  int OrientationIndex = 0;
  float NarrowBarWidth = 0;  // centimetres, as the control reports it
  float Y2XRatio = 0;
  int DpiX = 0;
  int DpiY = 0;
};

// Where the caption and the symbol go on the page, in printer pixels.
inline constexpr int32_t kPatternCaptionX = 100, kPatternCaptionY = 100;
inline constexpr int32_t kPatternOriginX = 200, kPatternOriginY = 350;

// The bar unit and row unit in printer pixels (16-bit, halves to even); nothing when they do not fit.
struct PatternUnits {
  int16_t Bar;
  int16_t Row;
};
std::optional<PatternUnits> PatternPrintUnits(const PatternPrintSettings& settings);

// The rectangles of a pattern of `rows` x `columns` elements (48 or 49), row-major from the top
// row and the start pattern. An orientation index outside 0 to 3 yields no rectangle.
std::vector<PrintRect> PatternRectangles(std::span<const int16_t> pattern, int rows, int columns,
                                         const PatternPrintSettings& settings);

}  // namespace tarn::hosts
