#include "render/raster_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

// Ellipses are filled a run of pixels a row: the pixels must be those whose centres lie inside, the
// outline those with a neighbour outside, for ellipses of every width and height parity, thin
// ones, and ones hanging over any edge.
TEST(RasterSurface, EllipseRunsAreThePixelsWhoseCentresLieInside) {
  constexpr int32_t kWidth = 41, kHeight = 37;
  for (int32_t left : {-13, 0, 3}) {
    for (int32_t top : {-9, 0, 2}) {
      for (int32_t w = 1; w <= 60; w += 3) {
        for (int32_t h : {1, 2, 5, 8, 23, 44}) {
          RasterSurface raster(kWidth, kHeight);
          raster.FillEllipse(left + w, top + h, left, top, kRed, kBlue);  // corners in either order
          const int64_t l = left, r = left + w, t = top, b = top + h;
          auto inside = [&](int64_t x, int64_t y) {
            if (x < l || x >= r || y < t || y >= b) return false;
            const double u = static_cast<double>(2 * x + 1 - (l + r)) / static_cast<double>(r - l);
            const double v = static_cast<double>(2 * y + 1 - (t + b)) / static_cast<double>(b - t);
            return u * u + v * v <= 1.0;
          };
          int mismatches = 0;
          for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
              const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
              const uint32_t expected = !inside(x, y) ? kWhite : edge ? kBlue : kRed;
              if (raster.Pixel(x, y) != expected) ++mismatches;
            }
          EXPECT_EQ(mismatches, 0) << "ellipse at " << left << "," << top << ", " << w << " x " << h;
        }
      }
    }
  }
}

// A polygon moved by whole pixels is filled and outlined from the rows its shape had where it was
// first drawn (Hexmark's hexagons); they must be the pixels it gets when drawn there alone, row by
// row and edge by edge (its last corner repeated past the corners a kept shape may have), for
// slanted and concave shapes, hanging over any edge of the raster.
TEST(RasterSurface, AMovedPolygonLightsThePixelsItLightsAlone) {
  constexpr int32_t kWidth = 45, kHeight = 40;
  const std::vector<std::vector<Point>> shapes = {
      {{3, 0}, {7, 2}, {7, 6}, {3, 9}, {0, 6}, {0, 2}},                  // a hexagon
      {{4, 0}, {9, 3}, {9, 8}, {5, 12}, {4, 12}, {0, 8}, {0, 3}, {3, 0}},  // eight corners, uneven
      {{0, 0}, {13, 5}, {2, 7}, {11, 17}},                                // self-crossing
      {{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}},                       // concave
  };
  auto moved = [](const std::vector<Point>& shape, int32_t dx, int32_t dy) {
    std::vector<Point> points;
    for (const Point& p : shape) points.push_back(Point{p.X + dx, p.Y + dy});
    return points;
  };
  for (const std::vector<Point>& shape : shapes) {
    for (int32_t dx = -14; dx < kWidth; dx += 3) {
      for (int32_t dy = -15; dy < kHeight; dy += 4) {
        RasterSurface both(kWidth, kHeight), first(kWidth, kHeight), alone(kWidth, kHeight);
        both.FillPolygon(moved(shape, 5, 6), kRed, kBlue);
        both.FillPolygon(moved(shape, dx, dy), kRed, kBlue);
        first.FillPolygon(moved(shape, 5, 6), kRed, kBlue);
        std::vector<Point> edgeByEdge = moved(shape, dx, dy);
        edgeByEdge.resize(raster_rules::kShapeCorners + 1, edgeByEdge.back());
        alone.FillPolygon(edgeByEdge, kRed, kBlue);
        int mismatches = 0;
        for (int32_t y = 0; y < kHeight; ++y)
          for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t expected = alone.Pixel(x, y) != kWhite ? alone.Pixel(x, y) : first.Pixel(x, y);
            if (both.Pixel(x, y) != expected) ++mismatches;
          }
        EXPECT_EQ(mismatches, 0) << "moved by " << dx << "," << dy;
      }
    }
  }
}

// One polygon at many places lights what drawing each in turn lights: a shape that is kept, one
// too wide to keep, and places whose corners pass the limit of kept shapes, before and after kept ones.
TEST(RasterSurface, APolygonAtManyPlacesLightsWhatEachLightsInTurn) {
  constexpr int32_t kWidth = 50, kHeight = 40;
  const std::vector<std::vector<Point>> shapes = {
      {{3, 0}, {7, 2}, {7, 6}, {3, 9}, {0, 6}, {0, 2}},
      {{0, 0}, {raster_rules::kShapeRows + 10, 3}, {2, 9}},
  };
  const int32_t far = static_cast<int32_t>(raster_rules::kShapeLimit) - 2;
  const std::vector<Point> origins = {{5, 6}, {-3, -2}, {far, 10}, {40, 30}, {12, far}, {-8, 12}, {20, 20}};
  for (const std::vector<Point>& shape : shapes) {
    RasterSurface together(kWidth, kHeight), inTurn(kWidth, kHeight);
    together.FillPolygons(shape, origins, kRed, kBlue);
    for (const Point& origin : origins) {
      std::vector<Point> moved;
      for (const Point& p : shape) moved.push_back(Point{p.X + origin.X, p.Y + origin.Y});
      inTurn.FillPolygon(moved, kRed, kBlue);
    }
    EXPECT_EQ(together.Pixels(), inTurn.Pixels()) << shape.size() << " corners";
  }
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
