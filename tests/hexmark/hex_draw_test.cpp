// Geometry of the hexagonal symbol and its drawing calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hexmark/hex_draw.h"
#include "hexmark/hex_geometry.h"
#include "hexmark/hex_encoder.h"
#include "tests/hexmark/hex_test_surface.h"

namespace tarn {
namespace {

using testing::RecordingSurface;
using testing::TestRaster;
using Kind = RecordingSurface::Kind;

// Each row agrees with Width = 30 × W and Height = 32 × P + H, e.g. 30 × 5 = 150 and 32 × 4 + 5 =
// 133 at 96 dpi, and with a centre at Cx = 14 × W + W / 2, Cy = 16 × P + H / 2 (72 and 66 at 96
// dpi). Ratio 2 at 96 dpi doubles S from 134 to 268.
TEST(HexGeometry, SizesAtSeveralResolutionsAndRatios) {
  struct Case {
    int32_t R;
    float Ratio;
    int32_t S, W, H, P, Gap, Cx, Cy, Width, Height;
    std::array<int32_t, 6> Radii;
  };
  const Case cases[] = {
      {96, 1.0f, 134, 5, 5, 4, 1, 72, 66, 150, 133, {3, 6, 10, 14, 17, 21}},
      {300, 1.0f, 420, 15, 17, 12, 2, 217, 200, 450, 401, {9, 20, 31, 43, 54, 65}},
      {600, 1.0f, 840, 29, 33, 25, 4, 420, 416, 870, 833, {17, 40, 62, 85, 108, 130}},
      {96, 2.0f, 268, 9, 10, 8, 1, 130, 133, 270, 266, {5, 13, 20, 27, 34, 41}},
  };
  for (const Case& c : cases) {
    const HexGeometry g = ComputeHexGeometry(c.R, c.Ratio);
    EXPECT_EQ(g.S, c.S) << c.R;
    EXPECT_EQ(g.W, c.W) << c.R;
    EXPECT_EQ(g.H, c.H) << c.R;
    EXPECT_EQ(g.P, c.P) << c.R;
    EXPECT_EQ(g.Gap, c.Gap) << c.R;
    EXPECT_EQ(g.Cx, c.Cx) << c.R;
    EXPECT_EQ(g.Cy, c.Cy) << c.R;
    EXPECT_EQ(g.Width(), c.Width) << c.R;
    EXPECT_EQ(g.Height(), c.Height) << c.R;
    EXPECT_EQ(g.Radii, c.Radii) << c.R;
  }
}

// Zero, negative and NaN inputs give an Empty geometry with Height 0. INT32_MAX at ratio 3 is
// capped so that S equals kMaxHexScaledResolution and the height stays positive.
TEST(HexGeometry, DegenerateInputsGiveAnEmptyOrBoundedGeometry) {
  EXPECT_TRUE(ComputeHexGeometry(0, 1.0f).Empty());
  EXPECT_EQ(ComputeHexGeometry(0, 1.0f).Height(), 0);
  EXPECT_TRUE(ComputeHexGeometry(-5, 1.0f).Empty());
  EXPECT_TRUE(ComputeHexGeometry(96, std::numeric_limits<float>::quiet_NaN()).Empty());
  const HexGeometry huge = ComputeHexGeometry(INT32_MAX, 3.0f);
  EXPECT_EQ(huge.S, kMaxHexScaledResolution);
  EXPECT_GT(huge.Height(), 0);
  const HexGeometry tiny = ComputeHexGeometry(1, 1.0f);  // S = 1: one-pixel modules
  EXPECT_EQ(tiny.W, 1);
}

TEST(HexGeometry, ModuleCornersAndMask) {
  const HexGeometry g96 = ComputeHexGeometry(96, 1.0f);
  // The eight corners run clockwise on screen from the top edge of a 5 × 5 module cell, cutting
  // one pixel off each corner into a hexagon-like outline.
  const std::array<Point, 8> expected{{{1, 1}, {3, 1}, {4, 2}, {4, 3}, {3, 4}, {1, 4}, {0, 3}, {0, 2}}};
  EXPECT_EQ(HexModuleCorners(g96), expected);

  const HexGeometry g60 = ComputeHexGeometry(60, 1.0f);  // W = 3, H = 3, gap 0: a plus sign
  ASSERT_EQ(g60.W, 3);
  ASSERT_EQ(g60.H, 3);
  ASSERT_EQ(g60.Gap, 0);
  const char* plus[3] = {".#.", "###", ".#."};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(HexMaskCell(g60, x, y), plus[y][x] == '#') << x << "," << y;
  // A cell past the right edge (x = 3) lies outside the mask.
  EXPECT_FALSE(HexMaskCell(g60, 3, 1));
}

TEST(HexGeometry, OddRowsStartHalfAModuleRight) {
  const HexGeometry g = ComputeHexGeometry(96, 1.0f);
  EXPECT_EQ(HexModuleOrigin(g, 0, 0), (Point{0, 0}));
  // Arguments are row then column. Row 1 moves down one pitch P = 4 and right by W / 2 = 2, while
  // row 32, column 29 lands at (29 × 5, 32 × 4) = (145, 128).
  EXPECT_EQ(HexModuleOrigin(g, 1, 0), (Point{2, 4}));
  EXPECT_EQ(HexModuleOrigin(g, 32, 29), (Point{145, 128}));
}

TEST(HexGeometry, TurnsAboutTheBullseyeCentre) {
  const HexGeometry g = ComputeHexGeometry(96, 1.0f);  // centre (72, 66)
  const Point centre{72, 66};
  const Point right{82, 66};  // ten pixels right of the centre
  struct Case { int16_t Orientation; Point Expected; };
  // With y growing downward, orientation 1 sends a point right of the centre to below it, a
  // clockwise quarter turn; orientations 2 and 3 continue to the left and above, and the centre
  // itself stays put.
  const Case cases[] = {{0, {82, 66}}, {1, {72, 76}}, {2, {62, 66}}, {3, {72, 56}}};
  for (const Case& c : cases) {
    EXPECT_EQ(TurnAboutBullseye(right, g, c.Orientation), c.Expected) << c.Orientation;
    EXPECT_EQ(TurnAboutBullseye(centre, g, c.Orientation), centre);
  }
  const Point p{5, 7};
  // Turns must compose exactly: two quarter turns equal a half turn, and one quarter plus three
  // quarters returns the original point with no rounding drift.
  EXPECT_EQ(TurnAboutBullseye(TurnAboutBullseye(p, g, 1), g, 1), TurnAboutBullseye(p, g, 2));
  EXPECT_EQ(TurnAboutBullseye(TurnAboutBullseye(p, g, 1), g, 3), p);
}

TEST(HexResolution, BothRules) {
  // The screen's two values differ (120 and 144), so the fallback cases show which axis was read.
  const FixedDevice screen(120, 144);
  const DrawingBox small{0, 0, 400, 400};
  const DrawingBox large{0, 0, 1001, 1001};
  const DrawingBox wide{0, 0, 1001, 1000};
  struct Case {
    const char* Name;
    HexResolutionRule Rule;
    FixedDevice Target;
    int16_t Orientation;
    DrawingBox Box;
    int32_t Expected;
  };
  const auto vertical = HexResolutionRule::TargetVertical;
  const auto axis = HexResolutionRule::SymbolAxis;
  // Rule 1 (TargetVertical) reads the target's vertical value whatever the orientation or box, and
  // gives 0 when the target has none. Rule 2 (SymbolAxis) reads the horizontal value at
  // orientations 0 and 2 and the vertical one at 1 and 3. It falls back to the screen along the
  // same axis, and multiplies by 15 above 200 dpi (201 × 15 = 3015) or when both box sides exceed
  // 1000 (96 × 15 = 1440), saturating at INT32_MAX.
  const Case cases[] = {
      {"rule 1 reads the vertical axis", vertical, {300, 600}, 0, small, 600},
      {"rule 1 at orientation 1", vertical, {300, 600}, 1, small, 600},
      {"rule 1 has no factor 15", vertical, {300, 600}, 0, large, 600},
      {"rule 1 has no fallback", vertical, {0, 0}, 0, small, 0},
      {"rule 2 horizontal axis at 0", axis, {150, 96}, 0, small, 150},
      {"rule 2 horizontal axis at 2", axis, {150, 96}, 2, small, 150},
      {"rule 2 vertical axis at 1", axis, {150, 96}, 1, small, 96},
      {"rule 2 vertical axis at 3", axis, {150, 96}, 3, small, 96},
      {"rule 2 falls back to the screen", axis, {0, 0}, 0, small, 120},
      {"rule 2 falls back along the axis", axis, {0, 0}, 3, small, 144},
      {"rule 2 at 200 dpi", axis, {200, 200}, 0, small, 200},
      {"rule 2 above 200 dpi", axis, {201, 201}, 0, small, 3015},
      {"rule 2 with a large box", axis, {96, 96}, 0, large, 1440},
      {"rule 2 needs both sides above 1000", axis, {96, 96}, 0, wide, 96},
      {"rule 2 keeps the product in range", axis, {INT32_MAX, INT32_MAX}, 0, small, INT32_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HexResolution(c.Rule, c.Target, screen, c.Orientation, c.Box), c.Expected) << c.Name;
}

TEST(HexMeasure, ActualSizeIgnoresTheTurn) {
  const FixedDevice screen(96, 96);
  const FixedDevice printer(600, 300);
  const DrawingBox box{0, 0, 400, 400};
  // The measured size is that of the upright geometry at every orientation: 96 dpi gives the
  // table's 150 × 133, and rule 1 reading the printer's vertical 300 gives 450 × 401.
  for (int16_t orientation = 0; orientation < 4; ++orientation) {
    const HexSize onScreen = MeasureHexmark(screen, screen, HexResolutionRule::SymbolAxis, orientation, 1.0f, box);
    EXPECT_EQ(onScreen.Width, 150);
    EXPECT_EQ(onScreen.Height, 133);
    const HexSize onPrinter = MeasureHexmark(printer, screen, HexResolutionRule::TargetVertical, orientation, 1.0f, box);
    EXPECT_EQ(onPrinter.Width, 450);
    EXPECT_EQ(onPrinter.Height, 401);
  }
  // Ratio 2 at 96 dpi matches the table's 270 × 266.
  const HexSize wide = MeasureHexmark(screen, screen, HexResolutionRule::SymbolAxis, 0, 2.0f, box);
  EXPECT_EQ(wide.Width, 270);
  EXPECT_EQ(wide.Height, 266);
}

class HexDrawing : public ::testing::Test {
 protected:
  // Encodes one mode 4 message shared by every drawing test and counts its dark cells (value 1)
  // over Rows × Columns; that count is the number of module polygons or pixel groups expected per
  // drawing.
  void SetUp() override {
    HexOptions options{.Mode = 4};
    ASSERT_TRUE(encoder_.Encode("Drawing calls", options));
    const ModulePattern grid = encoder_.Modules();
    dark_ = static_cast<size_t>(std::count(grid.Cells, grid.Cells + grid.Rows * grid.Columns, 1));
  }

  // Draws the fixture's symbol into a 300 × 200 box at (10, 20) on a recording surface whose two
  // resolutions are both dpi, with a 96 dpi screen as fallback, so that tests can inspect each
  // drawing call in order.
  RecordingSurface Record(int32_t dpi, int16_t orientation) {
    RecordingSurface surface(dpi, dpi);
    HexDrawSettings settings;
    settings.Box = {10, 20, 300, 200};
    settings.BarColour = 0x112233;
    settings.BackColour = 0xAABBCC;
    settings.Orientation = orientation;
    DrawHexmark(surface, encoder_.Modules(), settings, FixedDevice(96, 96));
    return surface;
  }

  HexEncoder encoder_;
  size_t dark_ = 0;
};

TEST_F(HexDrawing, BackgroundBullseyeThenOnePolygonPerDarkModule) {
  const RecordingSurface s = Record(96, 0);
  // Calls come as one background rectangle, then six bullseye circles, then one polygon per dark
  // module.
  ASSERT_EQ(s.Calls.size(), 1 + 6 + dark_);
  EXPECT_EQ(s.Calls[0].What, Kind::Rectangle);
  // The rectangle spans from the box's left and top to left + width and top + height: (10 + 300,
  // 20 + 200) = (310, 220).
  EXPECT_EQ(s.Calls[0].Points, (std::vector<Point>{{10, 20}, {310, 220}}));
  EXPECT_EQ(s.Calls[0].Fill, 0xAABBCCu);
  // Symbol origin (10 + (300 - 150) / 2, 20 + (200 - 133) / 2) = (85, 53); centre (157, 119).
  const int radii[6] = {3, 6, 10, 14, 17, 21};
  for (int k = 0; k < 6; ++k) {
    const auto& call = s.Calls[1 + k];
    // Circles are drawn from the largest radius down (k = 0 uses radius 21), so each smaller one
    // paints over the last. Odd t takes the bar colour, giving dark rings of radius 21, 14 and 6
    // and light ones of 17, 10 and 3.
    const int t = 5 - k;
    EXPECT_EQ(call.What, Kind::Ellipse);
    EXPECT_EQ(call.Points, (std::vector<Point>{{157 - radii[t], 119 - radii[t]}, {157 + radii[t], 119 + radii[t]}}));
    const uint32_t colour = t % 2 == 1 ? 0x112233u : 0xAABBCCu;
    EXPECT_EQ(call.Fill, colour);
    EXPECT_EQ(call.Outline, colour);
  }
  // Module polygons are filled with the bar colour and outlined in the background colour.
  for (size_t k = 7; k < s.Calls.size(); ++k) {
    EXPECT_EQ(s.Calls[k].What, Kind::Polygon);
    EXPECT_EQ(s.Calls[k].Fill, 0x112233u);
    EXPECT_EQ(s.Calls[k].Outline, 0xAABBCCu);
  }
  // The first dark module is row 0, column 0 or later; row 0's modules lie on the symbol's top.
  EXPECT_EQ(s.Calls[7].Points[0].Y, 53 + 1);
}

// A symbol placed so far right that its corners pass 32 bits: every polygon keeps its place in the
// order, its corners those of the symbol drawn further left, moved and clamped.
TEST_F(HexDrawing, CornersPast32BitsAreClamped) {
  // Draws with default colours into a box whose left edge is the only thing that changes, so the
  // two drawings differ by a horizontal shift alone.
  auto record = [&](int32_t left) {
    RecordingSurface surface(96, 96);
    HexDrawSettings settings;
    settings.Box = {left, 20, 300, 200};
    DrawHexmark(surface, encoder_.Modules(), settings, FixedDevice(96, 96));
    return surface;
  };
  // At this left edge any corner whose unshifted x exceeds 200 would pass INT32_MAX. The expected
  // corners therefore add the shift in 64 bits and clamp at INT32_MAX.
  const int32_t far = INT32_MAX - 200;
  const RecordingSurface near = record(0), there = record(far);
  ASSERT_EQ(there.Calls.size(), near.Calls.size());
  int clamped = 0;
  for (size_t k = 7; k < near.Calls.size(); ++k) {
    ASSERT_EQ(there.Calls[k].What, Kind::Polygon);
    std::vector<Point> expected = near.Calls[k].Points;
    for (Point& p : expected) {
      const int64_t x = int64_t{p.X} + far;
      clamped += x > INT32_MAX;
      p.X = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
    }
    EXPECT_EQ(there.Calls[k].Points, expected) << k;
  }
  // Confirms that the shift really pushed some corners past the limit, so the comparison above
  // exercised clamping.
  EXPECT_GT(clamped, 0);
}

TEST_F(HexDrawing, SmallModulesArePixelMasks) {
  const RecordingSurface s = Record(60, 0);  // W = H = 3: five pixels per module
  // At 60 dpi each dark module becomes the set cells of the plus-shaped mask instead of a polygon.
  EXPECT_EQ(s.Count(Kind::Polygon), 0u);
  EXPECT_EQ(s.Count(Kind::Pixel), 5 * dark_);
}

TEST_F(HexDrawing, BackgroundOnlyForUndefinedTurnsAndResolutionZero) {
  // Orientations outside 0 to 3, and a zero resolution (an Empty geometry), still draw the
  // background rectangle and nothing else.
  for (int16_t orientation : std::initializer_list<int16_t>{-1, 4, 90}) EXPECT_EQ(Record(96, orientation).Calls.size(), 1u) << orientation;
  EXPECT_EQ(Record(0, 0).Calls.size(), 1u);
}

// Every module centre of the turned drawing shows what the upright drawing shows at that point
// before the turn (the bullseye is not turned); the always-dark pair of row 0 (top right upright) ends at the bottom right.
TEST_F(HexDrawing, QuarterTurnClockwiseMovesTheTopRightPairToTheBottomRight) {
  // This geometry must match the one DrawHexmark derives from the raster's 96 dpi, so that module
  // centres computed here land on drawn pixels.
  const HexGeometry g = ComputeHexGeometry(96, 1.0f);
  const DrawingBox box{0, 0, 220, 220};
  auto draw = [&](int16_t orientation) {
    TestRaster raster(220, 220, 96);
    HexDrawSettings settings;
    settings.Box = box;
    settings.Orientation = orientation;
    DrawHexmark(raster, encoder_.Modules(), settings, FixedDevice(96, 96));
    return raster;
  };
  const TestRaster upright = draw(0);
  const TestRaster turned = draw(1);
  const Point origin = HexSymbolOrigin(g, box);
  const ModulePattern grid = encoder_.Modules();
  // Walks all 33 × 30 grid positions; a dark pixel reads 0 on the raster.
  for (int32_t r = 0; r < 33; ++r)
    for (int32_t c = 0; c < 30; ++c) {
      const Point corner = HexModuleOrigin(g, r, c);
      const Point centre{corner.X + g.W / 2, corner.Y + g.H / 2};
      const Point moved = TurnAboutBullseye(centre, g, 1);
      const bool uprightDark = upright.At(origin.X + centre.X, origin.Y + centre.Y) == 0;
      const bool turnedDark = turned.At(origin.X + moved.X, origin.Y + moved.Y) == 0;
      // Map value 0 marks positions with no module, such as column 29 of odd rows.
      if (HexModuleMap[r][c] == 0 || HexModuleMap[r][c] == kHexBullseyeCentre) continue;  // bullseye area
      EXPECT_EQ(uprightDark, grid.IsDark(r, c)) << r << "," << c;
      // The turned drawing must show the same value at the turned centre, which checks both the
      // turn direction and that modules keep their data.
      EXPECT_EQ(turnedDark, uprightDark) << r << "," << c;
    }
  // Row 0, columns 28 and 29 are always dark. After a clockwise quarter turn they lie more than 50
  // pixels right of and 60 pixels below the bullseye centre, and they must still read dark.
  for (int32_t c : {28, 29}) {
    const Point corner = HexModuleOrigin(g, 0, c);
    const Point moved = TurnAboutBullseye({corner.X + g.W / 2, corner.Y + g.H / 2}, g, 1);
    EXPECT_GT(moved.X, g.Cx + 50);
    EXPECT_GT(moved.Y, g.Cy + 60);
    EXPECT_EQ(turned.At(origin.X + moved.X, origin.Y + moved.Y), 0u);
  }
}

}  // namespace
}  // namespace tarn
