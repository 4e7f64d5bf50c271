/*
 * Checks DrawSquareModules, DrawBorder, PaintModulePixels and RenderModulePixels by the pixels
 * they leave on a RasterSurface, the calls a LogSurface records, or the sizes they return.
 * Square-module drawings are compared with colour bounds, with a module-by-module reference drawn
 * through a forwarding surface, and with the same pattern turned in software by AsDisplayed and
 * drawn upright. Border styles and module-size cases run from parameter tables, each case naming
 * what it shows.
 */
#include "render/square_modules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/raster_surface.h"
#include "tests/render/render_test_support.h"

namespace tarn {
namespace {

using testing::FinderPattern;
using testing::LogSurface;
using testing::OwnedPattern;
using testing::SingleDarkModule;

// Bar and background colours differ from the raster's white and black, so BoundsOf can pick out
// each; kWhite is what pixels nothing painted still hold, as the overflow test expects.
constexpr uint32_t kBar = 0x102030;
constexpr uint32_t kBack = 0xE0F0D0;
constexpr uint32_t kWhite = RasterSurface::kWhite;

struct PixelBounds {
  // The bounds start inverted, so a colour that never occurs leaves them at the extremes and
  // unequal to any real rectangle.
  int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;  // half-open
  friend bool operator==(const PixelBounds&, const PixelBounds&) = default;
};

PixelBounds BoundsOf(const RasterSurface& raster, uint32_t colour) {
  PixelBounds b;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    for (int32_t x = 0; x < raster.Width(); ++x) {
      if (raster.Pixel(x, y) != colour) continue;
      // Bounds are half-open: a single matching pixel at (5, 5) gives {5, 5, 6, 6}.
      b = {std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1), std::max(b.Bottom, y + 1)};
    }
  }
  return b;
}

RasterSurface Draw(const OwnedPattern& pattern, int32_t rasterSize, const DrawingBox& box, int32_t p,
                   int16_t orientation, int16_t border = kBorderNone) {
  RasterSurface raster(rasterSize, rasterSize);
  const ModulePattern view = pattern.View();
  // A false return is reported, but the raster is still handed back so the pixel checks run too.
  EXPECT_TRUE(DrawSquareModules(raster, &view, box, p, kBar, kBack, orientation, border));
  return raster;
}

// The pattern as it appears on the surface after the turn of `orientation`.
OwnedPattern AsDisplayed(const OwnedPattern& p, int16_t orientation) {
  const bool quarter = orientation == 1 || orientation == 3;
  OwnedPattern d{quarter ? p.Columns : p.Rows, quarter ? p.Rows : p.Columns, std::vector<uint8_t>(p.Cells.size())};
  for (int32_t r = 0; r < p.Rows; ++r) {
    for (int32_t c = 0; c < p.Columns; ++c) {
      int32_t dr = r, dc = c;
      // For a 6 x 10 pattern the displayed one is 10 x 6 and cell (0, 0) lands at (9, 0), its
      // bottom-left.
      if (orientation == 1) dr = p.Columns - 1 - c, dc = r;            // top row -> left column
      if (orientation == 2) dr = p.Rows - 1 - r, dc = p.Columns - 1 - c;
      // Cell (0, 0) of a 6 x 10 pattern lands at (0, 5), the top-right of the 10 x 6 result.
      if (orientation == 3) dr = c, dc = p.Rows - 1 - r;               // top row -> right column
      d.Cells[static_cast<size_t>(dr) * d.Columns + dc] = p.Cells[static_cast<size_t>(r) * p.Columns + c];
    }
  }
  return d;
}

// Paints on a raster one rectangle per module: the surface's own FillModules, which the rasters replace.
class ModuleByModule final : public DrawSurface {
 public:
  explicit ModuleByModule(RasterSurface& raster) : raster_(raster) {}
  int32_t HorizontalResolution() const override { return 96; }
  int32_t VerticalResolution() const override { return 96; }
  void FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) override { raster_.FillRectangle(l, t, r, b, c); }
  void MoveTo(int32_t x, int32_t y) override { raster_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { raster_.LineTo(x, y); }
  // Ellipses and polygons paint nothing here, so any such call during a square-module drawing
  // would show up as a difference from the banded raster.
  void FillEllipse(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override {}
  void FillPolygon(std::span<const Point>, uint32_t, uint32_t) override {}
  void SetPixel(int32_t x, int32_t y, uint32_t c) override { raster_.SetPixel(x, y, c); }

 private:
  RasterSurface& raster_;
};

// Rasters fill a band of pixel rows per pattern line; the pixels must be those of one rectangle per
// module, in every orientation, at every module size, with the symbol hanging over any edge.
TEST(SquareModules, RasterBandsLightThePixelsOfOneRectangleAModule) {
  // Unequal sides make a swapped axis change the symbol's shape.
  OwnedPattern pattern{13, 17, std::vector<uint8_t>(13 * 17)};
  uint32_t seed = 12345;
  for (uint8_t& cell : pattern.Cells) {
    // A fixed linear congruential sequence gives the same pattern on every run; a cell is dark
    // when (seed >> 16) % 3 is not 0, about two cells in three.
    seed = seed * 1103515245u + 12345u;
    cell = (seed >> 16) % 3 != 0;
  }
  const ModulePattern view = pattern.View();
  // Boxes at the origin, at negative offsets, inside the raster, and one 200 wide at x = -40, all
  // against a 57 x 43 raster, so the symbol is cut off on different sides.
  const DrawingBox boxes[] = {{0, 0, 60, 50}, {-9, -7, 60, 50}, {20, 15, 60, 50}, {-40, 30, 200, 20}};
  for (const DrawingBox& box : boxes) {
    for (int32_t p : {1, 2, 3, 8}) {
      for (int16_t orientation = 0; orientation < 4; ++orientation) {
        // Both rasters start alike; bands is drawn by RasterSurface itself, modules through the
        // forwarding surface.
        RasterSurface bands(57, 43), modules(57, 43);
        ModuleByModule oneByOne(modules);
        ASSERT_TRUE(DrawSquareModules(bands, &view, box, p, kBar, kBack, orientation, kBorderNone));
        ASSERT_TRUE(DrawSquareModules(oneByOne, &view, box, p, kBar, kBack, orientation, kBorderNone));
        EXPECT_EQ(bands.Pixels(), modules.Pixels())
            << "box at " << box.X0 << "," << box.Y0 << ", " << p << " px, orientation " << orientation;
      }
    }
  }
}

TEST(SquareModules, CentresTheSymbolAndFillsTheRestOfTheBox) {
  const OwnedPattern pattern = FinderPattern();
  // A 10 x 10 pattern at 3 px spans 30 px, leaving (100 - 30) / 2 = 35 px on each side.
  const RasterSurface raster = Draw(pattern, 100, DrawingBox{0, 0, 100, 100}, 3, 0);
  EXPECT_EQ(BoundsOf(raster, kBar), (PixelBounds{35, 35, 65, 65}));
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      const bool inSymbol = x >= 35 && x < 65 && y >= 35 && y < 65;
      const bool dark = inSymbol && pattern.View().IsDark((y - 35) / 3, (x - 35) / 3);
      ASSERT_EQ(raster.Pixel(x, y), dark ? kBar : kBack) << x << "," << y;
    }
  }
}

struct PlacementCase {
  int16_t orientation;
  int32_t left, top;
};

// One dark module (0, 0) of a 6 x 10 pattern in a 101 x 99 box at (7, 5), p = 3: odd remainders
// on both axes, so every truncation and every sign of the placement table shows.
TEST(SquareModules, PlacesTheFirstModulePerOrientation) {
  const OwnedPattern pattern = SingleDarkModule(6, 10, 0, 0);
  // Six rows by ten columns at 3 px are 30 wide and 18 tall upright, 18 by 30 turned. Orientation
  // 0: 35 = (101 - 30) / 2, 40 = (99 - 18) / 2. Orientation 1: 41 = (101 - 18) / 2, 62 = 99 - (99
  // - 30) / 2 - 3. Orientation 2: 63 = 101 - 35 - 3, 55 = 40 + 18 - 3. Orientation 3: 56 = 41 + 18
  // - 3, 34 = (99 - 30) / 2.
  for (const PlacementCase& c : {PlacementCase{0, 7 + 35, 5 + 40}, PlacementCase{1, 7 + 41, 5 + 62},
                                 PlacementCase{2, 7 + 63, 5 + 55}, PlacementCase{3, 7 + 56, 5 + 34}}) {
    const RasterSurface raster = Draw(pattern, 120, DrawingBox{7, 5, 101, 99}, 3, c.orientation);
    EXPECT_EQ(BoundsOf(raster, kBar), (PixelBounds{c.left, c.top, c.left + 3, c.top + 3}))
        << "orientation " << c.orientation;
  }
}

TEST(SquareModules, QuarterTurnPutsTheTopLeftModuleAtTheBottomLeft) {
  const OwnedPattern pattern = SingleDarkModule(10, 10, 0, 0);
  const RasterSurface raster = Draw(pattern, 100, DrawingBox{0, 0, 100, 100}, 3, 1);
  // Cell (0, 0) moves to displayed row 9, 35 + 9 * 3 = 62 from the top, and stays in the first
  // column at x = 35.
  EXPECT_EQ(BoundsOf(raster, kBar), (PixelBounds{35, 62, 38, 65}));
}

// With even remainders the turned drawing is exactly the turned pattern drawn upright.
TEST(SquareModules, OrientationTurnsTheWholeSymbol) {
  // In the 100 x 100 box the remainders are 100 - 30 = 70 and 100 - 18 = 82, so measuring a margin
  // from either edge gives the same pixels.
  const OwnedPattern pattern = FinderPattern(6, 10);
  for (int16_t orientation = 1; orientation <= 3; ++orientation) {
    const RasterSurface turned = Draw(pattern, 100, DrawingBox{0, 0, 100, 100}, 3, orientation);
    const RasterSurface upright = Draw(AsDisplayed(pattern, orientation), 100, DrawingBox{0, 0, 100, 100}, 3, 0);
    EXPECT_EQ(turned.Pixels(), upright.Pixels()) << "orientation " << orientation;
  }
}

TEST(SquareModules, SymbolLargerThanTheBoxOverflowsUnclipped) {
  const OwnedPattern pattern = FinderPattern();
  // A 20 x 20 box at (10, 10): margins -5, the symbol spans 5 to 34.
  const RasterSurface raster = Draw(pattern, 40, DrawingBox{10, 10, 20, 20}, 3, 0);
  EXPECT_EQ(BoundsOf(raster, kBar), (PixelBounds{5, 5, 35, 35}));
  // The background covers only the box, 10 to 30, while the bars overhang it on every side.
  EXPECT_EQ(BoundsOf(raster, kBack), (PixelBounds{10, 10, 30, 30}));
  EXPECT_EQ(raster.Pixel(30, 8), kWhite);  // a light module outside the box: not filled
}

TEST(SquareModules, UnknownOrientationDrawsBackgroundAndBorderOnly) {
  const OwnedPattern pattern = FinderPattern();
  const ModulePattern view = pattern.View();
  LogSurface log;
  // Orientation 7 is none of 0 to 3, so the log holds the background fill and the solid border but
  // no module.
  EXPECT_TRUE(DrawSquareModules(log, &view, DrawingBox{0, 0, 50, 40}, 3, kBar, kBack, 7, kBorderSolid));
  // The right and bottom edges are drawn at x = 49 and y = 39, the last pixels inside the 50 x 40
  // box, while the line end points reach 50 and 40.
  EXPECT_EQ(log.Log, (std::vector<std::string>{"fill 0 0 50 40 e0f0d0", "move 0 0", "line 50 0", "move 49 0",
                                               "line 49 40", "move 50 39", "line 0 39", "move 0 40", "line 0 0"}));
}

TEST(SquareModules, NoSymbolDrawsNothingAtAll) {
  LogSurface log;
  // A null pattern returns false before anything is drawn, not even the background that an unknown
  // orientation still gets.
  EXPECT_FALSE(DrawSquareModules(log, nullptr, DrawingBox{0, 0, 50, 40}, 3, kBar, kBack, 0, kBorderDashed));
  EXPECT_TRUE(log.Log.empty());
}

// Turns a window of the raster into '#' for black and '.' for any other colour, so a failing
// border prints as a picture.
std::vector<std::string> BlackPicture(const RasterSurface& raster, int32_t x0, int32_t y0, int32_t w, int32_t h) {
  std::vector<std::string> rows;
  for (int32_t y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int32_t x = x0; x < x0 + w; ++x) row += raster.Pixel(x, y) == RasterSurface::kBlack ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

struct BorderCase {
  const char* name;
  DrawingBox box;
  int16_t style;
  std::vector<std::string> expected;  // the box's pixels, '#' black
  std::vector<Point> outside = {};    // black pixels beside the box
};

class Border : public ::testing::TestWithParam<BorderCase> {};

TEST_P(Border, DrawsTheBoxEdgesWithTheCurrentPen) {
  const BorderCase& c = GetParam();
  RasterSurface raster(40, 40);
  DrawBorder(raster, c.box, c.style);
  EXPECT_EQ(BlackPicture(raster, c.box.X0, c.box.Y0, c.box.Width, c.box.Height), c.expected);
  int32_t black = 0;
  // Counting every black pixel on the raster shows that nothing black lies beyond the expected
  // picture and the listed outside points.
  for (uint32_t p : raster.Pixels()) black += p == RasterSurface::kBlack;
  int32_t expectedBlack = static_cast<int32_t>(c.outside.size());
  for (const std::string& row : c.expected) expectedBlack += static_cast<int32_t>(std::count(row.begin(), row.end(), '#'));
  EXPECT_EQ(black, expectedBlack);
  for (const Point& p : c.outside) EXPECT_EQ(raster.Pixel(p.X, p.Y), RasterSurface::kBlack) << p.X << "," << p.Y;
}

// Shared by two cases at different origins, showing that the dashes are laid out from the box's
// corner, not from the surface's origin.
const std::vector<std::string> kDashedTwelveByEight{"####....###.", "............", "............", "............",
                                                    "#..........#", "#..........#", "#..........#", "####....###."};

INSTANTIATE_TEST_SUITE_P(
    Cases, Border,
    ::testing::Values(
        // The bottom edge starts at X0 + W and the left edge at Y0 + H: one pixel each beside the box.
        BorderCase{"Solid", {2, 3, 6, 4}, kBorderSolid, {"######", "#....#", "#....#", "######"}, {{8, 6}, {2, 7}}},
        // W / 4 = 3 is odd: the second dash is cut at x = 11 (exclusive), the vertical edges start with a gap.
        BorderCase{"DashedOddSteps", {0, 0, 12, 8}, kBorderDashed, kDashedTwelveByEight},
        BorderCase{"DashedAtAnOrigin", {10, 20, 12, 8}, kBorderDashed, kDashedTwelveByEight},
        // W / 4 = 4 is even: the last dash stretches to the corner and the vertical edges start with a dash.
        BorderCase{"DashedEvenSteps", {3, 1, 16, 8}, kBorderDashed,
                   {"####....########", "#..............#", "#..............#", "#..............#",
                    "#..............#", "#..............#", "#..............#", "####....#######."}},
        BorderCase{"None", {0, 0, 4, 2}, kBorderNone, {"....", "...."}},
        BorderCase{"UnknownStyle", {0, 0, 4, 2}, 3, {"....", "...."}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct ModuleSizeCase {
  const char* name;
  FixedDevice screen, target;
  DrawingBox box;
  int16_t orientation;
  float moduleSize;
  int32_t expected;
};

class PaintModuleSize : public ::testing::TestWithParam<ModuleSizeCase> {};

TEST_P(PaintModuleSize, FollowsTheScreenWithTheHighResolutionFactor) {
  const ModuleSizeCase& c = GetParam();
  // The 7 is passed in as the current size; the ZeroSizeKeepsPrevious case expects it back when
  // the module size is 0.
  EXPECT_EQ(PaintModulePixels(7, c.moduleSize, c.screen, c.target, c.box, c.orientation), c.expected);
}

const FixedDevice kScreen{96, 96};

// Each case changes one input: a 600 dpi target raises the 3 px screen result to 40 while 200 dpi
// does not; a 1200 x 1200 box does the same only when both sides are large; a zero target takes
// the 300 dpi screen; with unequal axes the result depends on the orientation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintModuleSize,
    ::testing::Values(
        ModuleSizeCase{"Screen", kScreen, kScreen, {0, 0, 100, 100}, 0, 0.07f, 3},
        ModuleSizeCase{"Printer600", kScreen, {600, 600}, {0, 0, 100, 100}, 0, 0.07f, 40},
        ModuleSizeCase{"Printer200IsNotHigh", kScreen, {200, 200}, {0, 0, 100, 100}, 0, 0.07f, 3},
        ModuleSizeCase{"LargeBox", kScreen, kScreen, {0, 0, 1200, 1200}, 0, 0.07f, 40},
        ModuleSizeCase{"LargeBoxNeedsBothSides", kScreen, kScreen, {0, 0, 1200, 1000}, 0, 0.07f, 3},
        ModuleSizeCase{"TargetZeroTakesScreen", {300, 300}, {0, 0}, {0, 0, 100, 100}, 0, 0.07f, 124},
        ModuleSizeCase{"VerticalAxisAtQuarterTurn", {96, 200}, {96, 600}, {0, 0, 100, 100}, 1, 0.07f, 83},
        ModuleSizeCase{"HorizontalAxisUpright", {96, 200}, {96, 600}, {0, 0, 100, 100}, 2, 0.07f, 3},
        ModuleSizeCase{"ZeroSizeKeepsPrevious", kScreen, {600, 600}, {0, 0, 100, 100}, 0, 0.0f, 7}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RenderModuleSize, UsesTheTargetAndFallsBackOnlyForDataMatrix) {
  const FixedDevice blind(0, 0), printer(300, 600);
  EXPECT_EQ(RenderModulePixels(7, 0.07f, kScreen, kScreen, 0, ScreenFallback::kNone), 3);
  // With a target that reports no resolution, the screen is used only under kWhenZero; under kNone
  // the result is 0.
  EXPECT_EQ(RenderModulePixels(7, 0.07f, blind, kScreen, 0, ScreenFallback::kWhenZero), 3);
  EXPECT_EQ(RenderModulePixels(7, 0.07f, blind, kScreen, 0, ScreenFallback::kNone), 0);
  EXPECT_EQ(RenderModulePixels(7, 0.07f, printer, kScreen, 2, ScreenFallback::kNone), 8);   // 300 dpi
  EXPECT_EQ(RenderModulePixels(7, 0.07f, printer, kScreen, 3, ScreenFallback::kNone), 17);  // 600 dpi
  // A zero module size returns the 7 passed in, whatever the devices.
  EXPECT_EQ(RenderModulePixels(7, 0.0f, printer, kScreen, 0, ScreenFallback::kNone), 7);
}

}  // namespace
}  // namespace tarn
