// The demo's own drawing of the pattern on a printer: units at the printer's resolution, runs of
// dark modules as rectangles, and the four orientations on a real PDF417 pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/logic/pattern_print.h"
#include "stackline/stackline_control.h"

namespace tarn::hosts {
namespace {

struct Pattern {
  std::vector<int16_t> Elements;
  int Rows = 0;
  int Columns = 0;
};

// The pattern of "1234" with the control's defaults, as the demo reads it through GetPatternData.
Pattern StacklinePattern() {
  Stackline control;
  EXPECT_EQ(control.PutData(u"1234"), kOk);
  int32_t size = 1;
  int16_t rows = 0, columns = 0;
  InterfaceBool result = 0;
  uint16_t probe = 0;
  (void)control.GetPatternData(&probe, &size, &rows, &columns, &result);
  std::vector<uint16_t> buffer(static_cast<size_t>(size));
  EXPECT_EQ(control.GetPatternData(buffer.data(), &size, &rows, &columns, &result), kOk);
  return {std::vector<int16_t>(buffer.begin(), buffer.end()), rows, columns};
}

PatternPrintSettings At600Dpi(int orientation) { return {orientation, 0.07f, 3.0f, 600, 600}; }

TEST(PatternPrint, UnitsComeFromTheNarrowBarAtThePrintersResolution) {
  const std::optional<PatternUnits> units = PatternPrintUnits(At600Dpi(0));
  ASSERT_TRUE(units);
  EXPECT_EQ(units->Bar, 17);  // 0.07 x 600 / 2.54 = 16.535
  EXPECT_EQ(units->Row, 51);
  // Turned, the bar runs along the page's height: the vertical resolution counts.
  EXPECT_EQ(PatternPrintUnits({1, 0.07f, 3.0f, 300, 600})->Bar, 17);
  EXPECT_EQ(PatternPrintUnits({0, 0.07f, 3.0f, 300, 600})->Bar, 8);
  EXPECT_FALSE(PatternPrintUnits({0, 0.07f, 3000.0f, 600, 600}));        // rows beyond 16 bits
}

TEST(PatternPrint, EachRunOfDarkModulesIsOneRectangle) {
  const std::vector<int16_t> pattern = {48, 49, 49, 48, 49, 48, 48, 49};  // 0110 / 1001
  const std::vector<PrintRect> rectangles = PatternRectangles(pattern, 2, 4, At600Dpi(0));
  const std::vector<PrintRect> expected = {
      {217, 350, 251, 401}, {200, 401, 217, 452}, {251, 401, 268, 452}};
  EXPECT_EQ(rectangles, expected);
  EXPECT_TRUE(PatternRectangles(pattern, 2, 4, At600Dpi(4)).empty());
  EXPECT_TRUE(PatternRectangles(pattern, 2, 4, At600Dpi(-1)).empty());
}

TEST(PatternPrint, TheStartPatternLeadsAtZeroAndEndsTheLineTurnedRound) {
  const Pattern pattern = StacklinePattern();
  ASSERT_GT(pattern.Rows, 1);
  const int32_t lineEnd = 17 * pattern.Columns;

  const std::vector<PrintRect> upright = PatternRectangles(pattern.Elements, pattern.Rows, pattern.Columns,
                                                           At600Dpi(0));
  ASSERT_FALSE(upright.empty());
  EXPECT_EQ(upright.front(), (PrintRect{200, 350, 336, 401}));  // 8 dark modules, 136 pixels
  EXPECT_EQ(upright.back().Top, 350 + (pattern.Rows - 1) * 51);

  // 180 degrees: each line reversed, the start pattern last, the bottom row first.
  const std::vector<PrintRect> reversed = PatternRectangles(pattern.Elements, pattern.Rows, pattern.Columns,
                                                            At600Dpi(2));
  EXPECT_EQ(reversed.size(), upright.size());
  const auto lastOfFirstLine = std::find_if(reversed.begin(), reversed.end(),
                                            [](const PrintRect& r) { return r.Top != 350; }) - 1;
  EXPECT_EQ(*lastOfFirstLine, (PrintRect{200 + lineEnd - 136, 350, 200 + lineEnd, 401}));

  // 90 degrees: row 0 is the first column, read from its end, so the start pattern is at its bottom.
  const std::vector<PrintRect> turned = PatternRectangles(pattern.Elements, pattern.Rows, pattern.Columns,
                                                          At600Dpi(1));
  const auto lastOfFirstColumn = std::find_if(turned.begin(), turned.end(),
                                              [](const PrintRect& r) { return r.Left != 200; }) - 1;
  EXPECT_EQ(*lastOfFirstColumn, (PrintRect{200, 350 + lineEnd - 136, 251, 350 + lineEnd}));

  // 270 degrees: the bottom row is the first column, the start pattern at its top.
  const std::vector<PrintRect> turnedBack = PatternRectangles(pattern.Elements, pattern.Rows, pattern.Columns,
                                                              At600Dpi(3));
  EXPECT_EQ(turnedBack.front(), (PrintRect{200, 350, 251, 486}));
}

}  // namespace
}  // namespace tarn::hosts
