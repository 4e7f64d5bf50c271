#include "render/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tarn {
namespace {

constexpr uint32_t kWhite = RasterSurface::kWhite;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// The set pixels of a raster as a picture: '#' for `colour`, '.' for white, '?' for anything else.
std::vector<std::string> Picture(const RasterSurface& raster, uint32_t colour) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < raster.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < raster.Width(); ++x) {
      const uint32_t p = raster.Pixel(x, y);
      row += p == colour ? '#' : p == kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(RasterSurface, StartsWhiteWithTheGivenResolution) {
  const RasterSurface raster(3, 2, 600, 300);
  EXPECT_EQ(raster.Pixels(), std::vector<uint32_t>(6, kWhite));
  EXPECT_EQ(raster.HorizontalResolution(), 600);
  EXPECT_EQ(raster.VerticalResolution(), 300);
}

TEST(RasterSurface, FillIsHalfOpenAndClipped) {
  RasterSurface raster(6, 4);
  raster.FillRectangle(1, 1, 3, 3, kRed);
  raster.FillRectangle(4, -5, 100, 2, kRed);  // partly outside
  raster.FillRectangle(2, 2, 2, 4, kBlue);    // empty: nothing
  raster.FillRectangle(5, 3, 4, 4, kBlue);    // inverted: nothing
  EXPECT_EQ(Picture(raster, kRed), (std::vector<std::string>{"....##", ".##.##", ".##...", "......"}));
}

struct LineCase {
  const char* name;
  Point from, to;
  std::vector<std::string> expected;
};

class RasterLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RasterLine, ExcludesTheEndPoint) {
  const LineCase& c = GetParam();
  RasterSurface raster(5, 3);
  raster.MoveTo(c.from.X, c.from.Y);
  raster.LineTo(c.to.X, c.to.Y);
  EXPECT_EQ(Picture(raster, RasterSurface::kBlack), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RasterLine,
    ::testing::Values(LineCase{"Right", {0, 1}, {4, 1}, {".....", "####.", "....."}},
                      LineCase{"Left", {4, 1}, {0, 1}, {".....", ".####", "....."}},
                      LineCase{"Down", {2, 0}, {2, 3}, {"..#..", "..#..", "..#.."}},
                      LineCase{"Up", {2, 2}, {2, 0}, {".....", "..#..", "..#.."}},
                      LineCase{"Diagonal", {0, 0}, {3, 3}, {"#....", ".#...", "..#.."}},
                      LineCase{"ShallowSlope", {0, 0}, {4, 2}, {"#....", ".##..", "...#."}},
                      LineCase{"FromFarOutside", {-1000000, 1}, {3, 1}, {".....", "###..", "....."}},
                      LineCase{"ToFarOutside", {1, 2}, {1, -2000000000}, {".#...", ".#...", ".#..."}},
                      LineCase{"SinglePointIsEmpty", {2, 1}, {2, 1}, {".....", ".....", "....."}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(RasterSurface, LineToMovesTheCurrentPointAndUsesThePenColour) {
  RasterSurface raster(4, 2);
  raster.MoveTo(0, 0);
  raster.LineTo(2, 0);
  raster.SetPenColour(kRed);
  raster.LineTo(2, 2);  // continues from (2, 0)
  EXPECT_EQ(raster.Pixel(0, 0), RasterSurface::kBlack);
  EXPECT_EQ(raster.Pixel(1, 0), RasterSurface::kBlack);
  EXPECT_EQ(raster.Pixel(2, 0), kRed);
  EXPECT_EQ(raster.Pixel(2, 1), kRed);
}

TEST(RasterSurface, EllipseFillsInsideTheRectangleWithAnOutline) {
  RasterSurface raster(9, 9);
  raster.FillEllipse(1, 1, 8, 8, kRed, kBlue);
  EXPECT_EQ(raster.Pixel(4, 4), kRed);         // centre
  EXPECT_EQ(raster.Pixel(1, 4), kBlue);        // leftmost pixel is outline
  EXPECT_EQ(raster.Pixel(7, 4), kBlue);        // rightmost (right edge 8 excluded)
  EXPECT_EQ(raster.Pixel(4, 1), kBlue);
  EXPECT_EQ(raster.Pixel(4, 7), kBlue);
  EXPECT_EQ(raster.Pixel(8, 4), kWhite);       // outside the rectangle
  EXPECT_EQ(raster.Pixel(1, 1), kWhite);       // corner outside the ellipse
  // Symmetric about the centre pixel.
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 9; ++x) EXPECT_EQ(raster.Pixel(x, y), raster.Pixel(8 - x, 8 - y)) << x << "," << y;
  }
}

TEST(RasterSurface, PolygonFillsItsInteriorThenItsEdges) {
  RasterSurface raster(8, 8);
  const std::vector<Point> square{{1, 1}, {6, 1}, {6, 6}, {1, 6}};
  raster.FillPolygon(square, kRed, kBlue);
  EXPECT_EQ(Picture(raster, kRed), (std::vector<std::string>{"........", ".??????.", ".?####?.", ".?####?.",
                                                            ".?####?.", ".?####?.", ".??????.", "........"}));
  EXPECT_EQ(raster.Pixel(1, 1), kBlue);
  EXPECT_EQ(raster.Pixel(6, 6), kBlue);
}

TEST(RasterSurface, SetPixelIsClipped) {
  RasterSurface raster(2, 2);
  raster.SetPixel(1, 0, kRed);
  raster.SetPixel(2, 0, kRed);
  raster.SetPixel(-1, 1, kRed);
  EXPECT_EQ(Picture(raster, kRed), (std::vector<std::string>{".#", ".."}));
}

// Rasters with no pixel in some direction: drawing anywhere, even over where the pixels would be,
// touches no store (a 0-wide raster once formed a row start from a null pointer).
struct EmptyRasterCase {
  int32_t Width;
  int32_t Height;
};

class EmptyRaster : public testing::TestWithParam<EmptyRasterCase> {};

TEST_P(EmptyRaster, IgnoresDrawing) {
  RasterSurface raster(GetParam().Width, GetParam().Height);
  raster.FillRectangle(0, 0, 10, 10, kRed);
  raster.FillRectangle(5, 0, 10, 5, kRed);
  raster.MoveTo(0, 0);
  raster.LineTo(5, 5);
  const Point triangle[] = {{0, 0}, {8, 0}, {0, 8}};
  raster.FillPolygon(triangle, kRed, kRed);
  raster.FillEllipse(0, 0, 6, 6, kRed, kRed);
  EXPECT_EQ(raster.Width(), std::max(GetParam().Width, 0));
  EXPECT_TRUE(raster.Pixels().empty());
}

INSTANTIATE_TEST_SUITE_P(RasterSurface, EmptyRaster,
                         testing::Values(EmptyRasterCase{0, -3}, EmptyRasterCase{0, 10}, EmptyRasterCase{10, 0},
                                         EmptyRasterCase{-4, 7}));

TEST(RasterSurface, RectangleBesideTheRasterLeavesItWhite) {
  RasterSurface raster(2, 2);
  raster.FillRectangle(3, 0, 9, 2, kRed);
  raster.FillRectangle(-9, 0, -1, 2, kRed);
  EXPECT_EQ(Picture(raster, kRed), (std::vector<std::string>{"..", ".."}));
}

}  // namespace
}  // namespace tarn
