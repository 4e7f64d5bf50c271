/*
 * Tests for the PDF417 drawing layer: how the narrow-bar and row pixel sizes are computed and
 * rounded, which device resolution each entry point uses, and what Measure, Render, Paint, Draw
 * and DrawBorder ask of a surface. RecordingSurface stands in for the surface. It logs each
 * rectangle fill and line segment and counts fills made outside a single
 * UsePixelUnits/RestoreUnits bracket, and its Raster replays the fills so placement can be checked
 * pixel by pixel. The fixture keeps one heap encoder, reused by every Encode call in a test, and a
 * 96 by 96 screen device. Tests encode first and then draw from that encoder's state.
 */
#include "stackline/pdf417_draw.h"
#include "render/raster_surface.h"
#include "render/square_modules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarn {
namespace {

// Default background and bar colours, as the expectations below assume for a default
// Pdf417Appearance.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// One FillRectangle call; Raster treats Right and Bottom as exclusive, and the defaulted equality
// lets whole fill lists be compared.
struct Rect {
  int32_t Left, Top, Right, Bottom;
  uint32_t Colour;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// One MoveTo/LineTo step as LineTo records it.
struct Segment {
  Point From, To;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// Records what the drawing asks of the surface.
class RecordingSurface final : public DrawSurface {
 public:
  // The default 96 by 96 matches the fixture's screen device, so Render and Paint see the same
  // resolution from both.
  RecordingSurface(int32_t horizontal = 96, int32_t vertical = 96) : horizontal_(horizontal), vertical_(vertical) {}
  int32_t HorizontalResolution() const override { return horizontal_; }
  int32_t VerticalResolution() const override { return vertical_; }
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override {
    fills.push_back({left, top, right, bottom, colour});
    // A fill is counted whenever the depth is not exactly one: before UsePixelUnits, after
    // RestoreUnits or inside a nested bracket.
    if (pixelUnits != 1) ++fillsOutsidePixelUnits;
  }
  // Only sets the pen; LineTo records from it and then moves it, so chained LineTo calls draw a
  // connected outline.
  void MoveTo(int32_t x, int32_t y) override { current_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    lines.push_back({current_, {x, y}});
    current_ = {x, y};
  }
  // Depth counter: balanced calls bring it back to zero, which FreshControlRenderedCentred checks.
  void UsePixelUnits() override { ++pixelUnits; }
  void RestoreUnits() override { --pixelUnits; }
  // The tests expect PDF417 drawing to use only rectangles and lines, so reaching any of these
  // three calls fails the test.
  void FillEllipse(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t) override { ADD_FAILURE(); }
  void FillPolygon(std::span<const Point>, uint32_t, uint32_t) override { ADD_FAILURE(); }
  void SetPixel(int32_t, int32_t, uint32_t) override { ADD_FAILURE(); }

  // The fills painted in order into a width x height raster with the origin at (0, 0).
  std::vector<uint32_t> Raster(int32_t width, int32_t height) const {
    // Pixels that no fill covers keep 0xDEAD, which matches none of the colours the tests use, so
    // a gap shows up as a mismatch.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xDEAD);
    // Later fills overwrite earlier ones, so the background painted first lies under the bars;
    // each rectangle is clipped to the raster, e.g. {-2, 0, 3, 1} in a width of 10 lights x 0 to 2
    // of row 0.
    for (const Rect& r : fills)
      for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, height); ++y)
        for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, width); ++x)
          pixels[static_cast<size_t>(y * width + x)] = r.Colour;
    return pixels;
  }

  // Fills and segments in call order; tests index into them, with fills[0] the background and
  // fills[1] the first bar.
  std::vector<Rect> fills;
  std::vector<Segment> lines;
  int pixelUnits = 0;
  int fillsOutsidePixelUnits = 0;

 private:
  int32_t horizontal_;
  int32_t vertical_;
  Point current_;
};

class Pdf417DrawTest : public ::testing::Test {
 protected:
  void Encode(std::string_view message, Pdf417Options options = {}) { ASSERT_TRUE(encoder->Encode(message, options)); }
  int BarCount() const {
    int bars = 0;
    // Row elements alternate bar and space starting with a bar, so a row of n elements has (n + 1)
    // / 2 bars, e.g. 5 elements give 3; the total is the number of black fills expected after the
    // background.
    for (int r = 0; r < encoder->RowCount(); ++r) bars += static_cast<int>(encoder->RowElements(r).size() + 1) / 2;
    return bars;
  }
  // Reused by each Encode in a test, so a later encode replaces the earlier symbol.
  std::unique_ptr<Pdf417Encoder> encoder = std::make_unique<Pdf417Encoder>();
  const FixedDevice screen{96, 96};
};

TEST(Pdf417Pixels, SizesAndRounding) {
  struct Case {
    int32_t Stored, Resolution;
    float Scale, Width, Ratio;
    HalfRounding Rounding;
    int32_t Narrow, Row;
  };
  // Row follows the rounded Narrow times Ratio, e.g. 3 x 2.5 = 7.5, which Down makes 7 and Up
  // makes 8; at scale 15 Narrow is 40 rather than 3 x 15 = 45, so the scale applies before Narrow
  // is rounded, and 40 x 3 gives 120. A huge width saturates both sizes at INT32_MAX.
  const Case cases[] = {
      {0, 96, 1.0f, 0.07f, 3.0f, HalfRounding::Down, 3, 9},
      {0, 96, 1.0f, 0.07f, 2.5f, HalfRounding::Down, 3, 7},  // 7.5 rounds down for Render
      {0, 96, 1.0f, 0.07f, 2.5f, HalfRounding::Up, 3, 8},    // and up for the paint
      {0, 96, 15.0f, 0.07f, 3.0f, HalfRounding::Up, 40, 120},
      {0, 96, 1.0f, 0.0f, 3.0f, HalfRounding::Up, 1, 0},  // nothing stored yet: h from 0, then p = 1
      {5, 96, 1.0f, 0.0f, 3.0f, HalfRounding::Down, 5, 15},  // width 0 keeps the stored p
      {0, 96, 1.0f, 0.07f, 0.0f, HalfRounding::Down, 3, 0},
      {0, 96, 1.0f, -0.07f, 3.0f, HalfRounding::Down, 1, -6},
      {0, 96, 1.0f, 1e30f, 3.0f, HalfRounding::Down, INT32_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    const Pdf417Pixels pixels = ComputePdf417Pixels(c.Stored, c.Resolution, c.Scale, c.Width, c.Ratio, c.Rounding);
    EXPECT_EQ(pixels.Narrow, c.Narrow) << c.Width << " " << c.Ratio;
    EXPECT_EQ(pixels.Row, c.Row) << c.Width << " " << c.Ratio;
  }
}

// Render takes the printer resolution along the rows' axis, horizontal for orientations 0 and 2
// and vertical otherwise, and falls back to the screen device when the printer reports 0; Measure
// takes the printer's other axis.
TEST(Pdf417Pixels, ResolutionPerEntryPoint) {
  const FixedDevice printer(300, 600);
  const FixedDevice blind(0, 0);
  const FixedDevice screen(96, 120);
  // Orientation 7 is checked together with 1 and 3: only 0 and 2 count as rows running across.
  for (const int16_t orientation : std::initializer_list<int16_t>{0, 1, 2, 3, 7}) {
    const bool rowsAcross = orientation == 0 || orientation == 2;
    EXPECT_EQ(Pdf417RenderResolution(printer, screen, orientation), rowsAcross ? 300 : 600);
    EXPECT_EQ(Pdf417RenderResolution(blind, screen, orientation), rowsAcross ? 96 : 120);
    EXPECT_EQ(Pdf417MeasureResolution(printer, orientation), rowsAcross ? 600 : 300);
  }
  // Paint draws at the screen's resolution for the orientation's axis and reports a scale; the
  // cases pin when that is 15 and when 1, e.g. a 1200 by 1200 box on the screen gives 15, but 1200
  // by 1000 gives 1.
  const DrawingBox small{0, 0, 400, 400};
  EXPECT_EQ(Pdf417PaintResolution(printer, screen, 0, small).Resolution, 96);
  EXPECT_EQ(Pdf417PaintResolution(printer, screen, 0, small).Scale, 15.0f);
  EXPECT_EQ(Pdf417PaintResolution(printer, screen, 1, small).Resolution, 120);
  EXPECT_EQ(Pdf417PaintResolution(blind, screen, 0, small).Scale, 1.0f);
  EXPECT_EQ(Pdf417PaintResolution(screen, screen, 0, DrawingBox{0, 0, 1200, 1200}).Scale, 15.0f);
  EXPECT_EQ(Pdf417PaintResolution(screen, screen, 0, DrawingBox{0, 0, 1200, 1000}).Scale, 1.0f);
  EXPECT_EQ(Pdf417PaintResolution(FixedDevice(0, 300), FixedDevice(96, 201), 1, small).Scale, 15.0f);
}

TEST_F(Pdf417DrawTest, FreshControlSizes) {
  Encode("12");
  int32_t narrow = 0;
  const Pdf417Size size = MeasurePdf417(screen, *encoder, Pdf417Appearance{}, narrow);
  // The fresh symbol is 4 rows drawn 3 pixels narrow at ratio 3, so the height is 4 x 9 = 36;
  // truncated, the width is its 87 module columns at 3 pixels each.
  EXPECT_EQ(size.Width, 363);
  EXPECT_EQ(size.Height, 36);
  EXPECT_EQ(narrow, 3);

  Pdf417Options truncated;
  truncated.TruncateSymbol = true;
  Encode("12", truncated);
  EXPECT_EQ(MeasurePdf417(screen, *encoder, Pdf417Appearance{}, narrow).Width, 87 * 3);

  Pdf417Options failing;
  failing.ErrorCorrectionLevel = 9;
  EXPECT_FALSE(encoder->Encode("12", failing));
  // A failed Encode leaves nothing to measure, so the width is 0.
  EXPECT_EQ(MeasurePdf417(screen, *encoder, Pdf417Appearance{}, narrow).Width, 0);
}

TEST_F(Pdf417DrawTest, FreshControlRenderedCentred) {
  Encode("12");
  RecordingSurface surface;
  int32_t narrow = 0;
  RenderPdf417(surface, screen, DrawingBox{0, 0, 400, 400}, *encoder, Pdf417Appearance{}, narrow);
  ASSERT_EQ(static_cast<int>(surface.fills.size()), 1 + BarCount());
  EXPECT_EQ(surface.fills[0], (Rect{0, 0, 400, 400, kWhite}));
  // Centring in the 400 box: the 120-module symbol is 360 wide and starts at (400 - 360) / 2 = 20,
  // and 4 rows of 9 give 36, so the top is (400 - 36) / 2 = 182; the first bar is 8 x 3 = 24 wide.
  EXPECT_EQ(surface.fills[1], (Rect{20, 182, 44, 191, kBlack}));  // the start pattern's 8-module bar
  for (size_t i = 1; i < surface.fills.size(); ++i) {
    const Rect& bar = surface.fills[i];
    EXPECT_GE(bar.Left, 20);
    EXPECT_LE(bar.Right, 380);
    EXPECT_GE(bar.Top, 182);
    EXPECT_LE(bar.Bottom, 218);
  }
  // Every fill happens inside one UsePixelUnits bracket, the bracket is closed again, and the
  // default border draws no lines.
  EXPECT_EQ(surface.fillsOutsidePixelUnits, 0);
  EXPECT_EQ(surface.pixelUnits, 0);
  EXPECT_TRUE(surface.lines.empty());
}

TEST_F(Pdf417DrawTest, QuarterTurnCounterClockwise) {
  Encode("12");
  RecordingSurface surface;
  Pdf417Appearance appearance;
  appearance.Orientation = 1;
  int32_t narrow = 0;
  RenderPdf417(surface, screen, DrawingBox{0, 0, 400, 400}, *encoder, appearance, narrow);
  // Turned a quarter, row 0 becomes the leftmost band, x 182 to 191 (9 pixels), and its start bar
  // runs 24 pixels up from the symbol's bottom edge at y 380.
  EXPECT_EQ(surface.fills[1], (Rect{182, 356, 191, 380, kBlack}));
  // The first BarCount() / 4 fills must all share row 0's band, so bars are expected to come row
  // by row.
  for (int i = 1; i <= BarCount() / 4; ++i) {
    EXPECT_EQ(surface.fills[static_cast<size_t>(i)].Left, 182);
    EXPECT_EQ(surface.fills[static_cast<size_t>(i)].Right, 191);
  }
}

// Every orientation draws exactly the module pattern, turned, each module p x h pixels.
TEST_F(Pdf417DrawTest, AllOrientationsDrawTheModulePattern) {
  Pdf417Options options;
  options.Mode = 2;
  Encode("Orientation test 0123", options);
  const ModulePattern modules = encoder->Modules();
  // The odd width and height leave one spare pixel after centring, which tests where the mirrored
  // placements put it.
  const DrawingBox box{10, 20, 301, 321};
  const int32_t p = 2, h = 5;
  // Symbol size before turning: module columns times p along a row, rows times h across them.
  const int32_t symbolW = modules.Columns * p, symbolH = modules.Rows * h;
  // 4 and -1 lie outside 0 to 3; the switch leaves every pixel outside the symbol, and only the
  // background fill is expected.
  for (const int16_t orientation : std::initializer_list<int16_t>{0, 1, 2, 3, 4, -1}) {
    SCOPED_TRACE(orientation);
    RecordingSurface surface;
    Pdf417Appearance appearance;
    appearance.Orientation = orientation;
    appearance.BarColor = 0x0000FF;
    appearance.BackColor = 0x00FF00;
    DrawPdf417(surface, box, *encoder, appearance, Pdf417Pixels{p, h});
    // Raster extents, measured from the origin so that the box's own offset is included.
    const int32_t width = box.X0 + box.Width, height = box.Y0 + box.Height;
    const auto pixels = surface.Raster(width, height);
    const bool flat = orientation == 0 || orientation == 2;
    // In quarter turns the rows run vertically, so the symbol's height lies along x and its width
    // along y.
    const int32_t x0 = (box.Width - (flat ? symbolW : symbolH)) / 2;
    const int32_t y0 = (box.Height - (flat ? symbolH : symbolW)) / 2;
    // The box may leave an odd pixel: mirrored placements count from the far edge of the box.
    const int32_t farX = box.Width - x0 - 1, farY = box.Height - y0 - 1;
    int mismatches = 0;
    for (int32_t y = box.Y0; y < height; ++y)
      for (int32_t x = box.X0; x < width; ++x) {
        const int32_t bx = x - box.X0, by = y - box.Y0;
        int32_t along = -1, acrossRows = -1;  // pixel offsets along the row and across the rows
        int32_t r = -1;
        switch (orientation) {
          // 0 reads rows top to bottom and modules left to right; 1 puts row 0 at the left with
          // modules running up from the bottom; 2 mirrors both axes, with the last row at the top;
          // 3 runs modules downward with the last row at the left.
          case 0: along = bx - x0, acrossRows = by - y0, r = acrossRows / h; break;
          case 1: along = farY - by, acrossRows = bx - x0, r = acrossRows / h; break;
          case 2: along = farX - bx, acrossRows = by - y0, r = modules.Rows - 1 - acrossRows / h; break;
          case 3: along = by - y0, acrossRows = bx - x0, r = modules.Rows - 1 - acrossRows / h; break;
          default: break;
        }
        const bool inside = along >= 0 && along < symbolW && acrossRows >= 0 && acrossRows < symbolH;
        // IsDark is reached only inside the symbol, so r and along / p stay in range.
        const bool dark = inside && modules.IsDark(r, along / p);
        if (pixels[static_cast<size_t>(y * width + x)] != (dark ? 0x0000FFu : 0x00FF00u)) ++mismatches;
      }
    EXPECT_EQ(mismatches, 0);
    // Valid orientations draw the background plus one fill per bar; others draw only the
    // background.
    EXPECT_EQ(static_cast<int>(surface.fills.size()), orientation >= 0 && orientation <= 3 ? 1 + BarCount() : 1);
  }
}

// Rasters fill the bars a band of pixel rows at a time; the pixels must be those of one rectangle a
// bar, in every orientation, for rows down to no height, with the symbol hanging over any edge.
TEST_F(Pdf417DrawTest, RasterBandsLightThePixelsOfOneRectangleABar) {
  // A RasterSurface fills the bars its own way; its pixels must equal the recorded rectangles
  // replayed onto a second raster of the same size with plain FillRectangle.
  Encode("Bands of bars 0123456789");
  // Negative origins push the symbol over the top and left edges, and boxes wider or taller than
  // the 157 by 83 raster push it over the right and bottom.
  const DrawingBox boxes[] = {{0, 0, 160, 90}, {-9, -7, 60, 50}, {20, 15, 300, 40}, {-40, 30, 200, 20}};
  // Row heights 0 and -3 are included so that empty and negative rows are compared too.
  const Pdf417Pixels sizes[] = {{1, 3}, {2, 1}, {3, 7}, {2, 0}, {2, -3}};
  for (const DrawingBox& box : boxes) {
    for (const Pdf417Pixels& size : sizes) {
      for (int16_t orientation = 0; orientation < 4; ++orientation) {
        Pdf417Appearance appearance;
        appearance.Orientation = orientation;
        // No border, so only fills reach the rasters.
        appearance.BorderStyle = kBorderNone;
        RasterSurface bands(157, 83), bars(157, 83);
        DrawPdf417(bands, box, *encoder, appearance, size);
        RecordingSurface recorded;
        DrawPdf417(recorded, box, *encoder, appearance, size);
        for (const Rect& r : recorded.fills) bars.FillRectangle(r.Left, r.Top, r.Right, r.Bottom, r.Colour);
        EXPECT_EQ(bands.Pixels(), bars.Pixels()) << "box at " << box.X0 << "," << box.Y0 << ", " << size.Narrow
                                                 << " x " << size.Row << " px, orientation " << orientation;
      }
    }
  }
}

TEST_F(Pdf417DrawTest, SymbolLargerThanBoxStartsAtTheBoxCorner) {
  Encode("12");
  RecordingSurface surface;
  DrawPdf417(surface, DrawingBox{5, 7, 50, 20}, *encoder, Pdf417Appearance{}, Pdf417Pixels{3, 9});
  // The 360 by 36 symbol does not fit the 50 by 20 box; the first bar at the box corner shows the
  // centring offset is not allowed below zero.
  EXPECT_EQ(surface.fills[1], (Rect{5, 7, 29, 16, kBlack}));
}

TEST_F(Pdf417DrawTest, ZeroRowHeightLeavesOnlyBackground) {
  Encode("12");
  RecordingSurface surface;
  Pdf417Appearance appearance;
  // Ratio 0 gives a row height of 0, as in SizesAndRounding, so no bar covers any pixel and the
  // raster is all background.
  appearance.Y2XRatio = 0.0f;
  int32_t narrow = 0;
  RenderPdf417(surface, screen, DrawingBox{0, 0, 400, 100}, *encoder, appearance, narrow);
  const auto pixels = surface.Raster(400, 100);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kWhite), 400 * 100);
}

TEST_F(Pdf417DrawTest, FailedEncodingDrawsBackgroundAndBorder) {
  Pdf417Options options;
  options.Mode = 0;
  // In mode 0, 3300 bytes need more than 928 codewords, as ColumnsWriteBack shows, so encoding
  // fails.
  EXPECT_FALSE(encoder->Encode(std::string(3300, 'x'), options));
  RecordingSurface surface;
  Pdf417Appearance appearance;
  // Style 2 is the solid border, drawn as the four segments checked in Pdf417Border.
  appearance.BorderStyle = 2;
  int32_t narrow = 0;
  PaintPdf417(surface, screen, DrawingBox{0, 0, 100, 100}, *encoder, appearance, narrow);
  EXPECT_EQ(surface.fills, (std::vector<Rect>{{0, 0, 100, 100, kWhite}}));
  EXPECT_EQ(surface.lines.size(), 4u);
}

TEST_F(Pdf417DrawTest, PaintUsesScaleAndHalfUpRounding) {
  Encode("12");
  Pdf417Appearance appearance;
  appearance.Y2XRatio = 2.5f;
  int32_t narrow = 0;
  RecordingSurface paint;
  PaintPdf417(paint, screen, DrawingBox{0, 0, 400, 400}, *encoder, appearance, narrow);
  // Paint rounds 3 x 2.5 = 7.5 up to 8; Render rounds the same value down to 7.
  EXPECT_EQ(paint.fills[1].Bottom - paint.fills[1].Top, 8);
  RecordingSurface render;
  RenderPdf417(render, screen, DrawingBox{0, 0, 400, 400}, *encoder, appearance, narrow);
  EXPECT_EQ(render.fills[1].Bottom - render.fills[1].Top, 7);

  RecordingSurface printer(600, 600);
  PaintPdf417(printer, screen, DrawingBox{0, 0, 400, 400}, *encoder, Pdf417Appearance{}, narrow);
  // On a surface reporting resolution 600, Paint writes 40 back through narrow, the same value as
  // the scale-15 case in SizesAndRounding.
  EXPECT_EQ(narrow, 40);
  appearance.NarrowBarWidth = 0.0f;  // keeps the 40 pixels of the last drawing
  RecordingSurface again;
  RenderPdf417(again, screen, DrawingBox{0, 0, 400, 400}, *encoder, appearance, narrow);
  // The start bar is 8 modules of the kept 40 pixels, 320 wide.
  EXPECT_EQ(again.fills[1].Right - again.fills[1].Left, 8 * 40);
}

TEST(Pdf417Border, SolidAndDashed) {
  RecordingSurface solid;
  DrawBorder(solid, DrawingBox{10, 20, 30, 40}, 2);
  // Each edge runs to X0 + Width or Y0 + Height, but the right and bottom edges sit on the last
  // pixel inside the box: 10 + 30 - 1 = 39 and 20 + 40 - 1 = 59.
  EXPECT_EQ(solid.lines, (std::vector<Segment>{{{10, 20}, {40, 20}},
                                               {{39, 20}, {39, 60}},
                                               {{40, 59}, {10, 59}},
                                               {{10, 60}, {10, 20}}}));

  RecordingSurface dashed;
  DrawBorder(dashed, DrawingBox{0, 0, 12, 12}, 1);
  // Horizontal: dashes 0-4 and 8-11 on both edges; W / 4 = 3 steps leave the flag at "gap",
  // so the vertical edges get only the middle dash.
  EXPECT_EQ(dashed.lines, (std::vector<Segment>{{{0, 0}, {4, 0}},
                                                {{0, 11}, {4, 11}},
                                                {{8, 0}, {11, 0}},
                                                {{8, 11}, {11, 11}},
                                                {{0, 4}, {0, 11}},
                                                {{11, 4}, {11, 11}}}));

  // Styles 0, 3 and -1 draw nothing.
  for (const int16_t none : std::initializer_list<int16_t>{0, 3, -1}) {
    RecordingSurface surface;
    DrawBorder(surface, DrawingBox{0, 0, 12, 12}, none);
    EXPECT_TRUE(surface.lines.empty());
  }
}

}  // namespace
}  // namespace tarn
