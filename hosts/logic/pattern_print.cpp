/*
 * Turns the control's module pattern into filled printer rectangles for the host-drawn print.
 * PatternPrintUnits turns the narrow bar width into a bar unit in pixels and scales that by the Y
 * to X ratio into a row unit. PatternRectangles then lays out one printed line per row, one row
 * unit apart from the pattern origin. For each line, AddLine reads the modules through
 * PrintedCell's orientation mapping and merges neighbouring dark modules into single rectangles.
 */
#include "hosts/logic/pattern_print.h"

#include "hosts/logic/text_conversion.h"

namespace tarn::hosts {
namespace {

// The character codes of '1' and '0'; any other element is skipped without moving along the line.
constexpr int16_t kDark = 49;
constexpr int16_t kLight = 48;
constexpr double kCentimetresPerInch = 2.54;

// The element shown at printed line i, position j (both from 1), or 0 for an unknown orientation.
int16_t PrintedCell(std::span<const int16_t> pattern, int rows, int columns, int orientation, int i, int j) {
  int row = 0, column = 0;
  switch (orientation) {
    // Each case maps printed (i, j) back into the row-major pattern: 1 mirrors columns, 2 mirrors
    // both and 3 mirrors rows. With 2 rows and 5 columns, orientation 2 reads printed (1,1) from
    // row 1, column 4, which is index 9, the last element.
    case 0: row = i - 1, column = j - 1; break;
    case 1: row = i - 1, column = columns - j; break;
    case 2: row = rows - i, column = columns - j; break;
    case 3: row = rows - i, column = j - 1; break;
    default: return 0;
  }
  const size_t index = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
  // An index past the end of a short span reads as 0, so nothing is drawn for it.
  return index < pattern.size() ? pattern[index] : int16_t{0};
}

// One printed line: runs of dark cells along it, each a rectangle `across` pixels deep.
void AddLine(std::vector<PrintRect>& out, std::span<const int16_t> pattern, int rows, int columns, int orientation,
             int line, int32_t lineStart, int32_t along0, int32_t bar, int32_t across, bool vertical) {
  int32_t along = along0;
  int32_t run = 0;
  // A run of `run` dark modules becomes one rectangle `bar * run` long. On vertical lines x is
  // fixed by lineStart and the run goes down the page.
  const auto emit = [&] {
    if (vertical) {
      out.push_back({lineStart, along, lineStart + across, along + bar * run});
    } else {
      out.push_back({along, lineStart, along + bar * run, lineStart + across});
    }
  };
  for (int j = 1; j <= columns; ++j) {
    const int16_t cell = PrintedCell(pattern, rows, columns, orientation, line, j);
    if (cell == kDark) {
      ++run;
    } else if (cell == kLight) {
      if (run > 0) {
        emit();
        // Steps past the run just drawn and past the light module that ended it.
        along += bar * run + bar;
        run = 0;
      } else {
        along += bar;
      }
    }
  }
  // A run that reaches the end of the line has no light module after it to close it.
  if (run > 0) emit();
}

}  // namespace

std::optional<PatternUnits> PatternPrintUnits(const PatternPrintSettings& settings) {
  // Indices 1 and 3 turn the symbol, so the bars run along the page's height and the vertical
  // resolution sets the bar unit.
  const bool vertical = settings.OrientationIndex == 1 || settings.OrientationIndex == 3;
  const int dpi = vertical ? settings.DpiY : settings.DpiX;
  const std::optional<int16_t> bar =
      RoundToInt16(static_cast<double>(settings.NarrowBarWidth) * dpi / kCentimetresPerInch);
  if (!bar) return std::nullopt;
  // The row unit scales the bar unit after rounding, so a ratio of 3.0 with a bar of 9 gives 27.
  const std::optional<int16_t> row = RoundToInt16(static_cast<double>(settings.Y2XRatio) * *bar);
  if (!row) return std::nullopt;
  return PatternUnits{*bar, *row};
}

std::vector<PrintRect> PatternRectangles(std::span<const int16_t> pattern, int rows, int columns,
                                         const PatternPrintSettings& settings) {
  std::vector<PrintRect> rectangles;
  const std::optional<PatternUnits> units = PatternPrintUnits(settings);
  // Units that do not fit in 16 bits give an empty list.
  if (!units) return rectangles;
  const bool vertical = settings.OrientationIndex == 1 || settings.OrientationIndex == 3;
  for (int i = 1; i <= rows; ++i) {
    if (vertical) {
      // Vertical lines step rightwards from kPatternOriginX and horizontal lines step downwards
      // from kPatternOriginY, each one row unit deep.
      AddLine(rectangles, pattern, rows, columns, settings.OrientationIndex, i, kPatternOriginX + (i - 1) * units->Row,
              kPatternOriginY, units->Bar, units->Row, true);
    } else {
      AddLine(rectangles, pattern, rows, columns, settings.OrientationIndex, i, kPatternOriginY + (i - 1) * units->Row,
              kPatternOriginX, units->Bar, units->Row, false);
    }
  }
  return rectangles;
}

}  // namespace tarn::hosts
