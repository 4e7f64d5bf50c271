#include "hexmark/hex_draw.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>
#include <vector>

namespace tarn {
namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A point in symbol coordinates turned by the orientation and moved to the symbol's origin.
Point Place(Point symbolPoint, const HexGeometry& g, int16_t orientation, Point origin) {
  const Point turned = TurnAboutBullseye(symbolPoint, g, orientation);
  return {ClampToInt32(int64_t{origin.X} + turned.X), ClampToInt32(int64_t{origin.Y} + turned.Y)};
}

// Six concentric discs from the outside in: dark for odd t, light for even t.
void DrawBullseye(DrawSurface& surface, const HexGeometry& g, Point origin, const HexDrawSettings& settings) {
  const int64_t cx = int64_t{origin.X} + g.Cx;
  const int64_t cy = int64_t{origin.Y} + g.Cy;
  for (int t = 5; t >= 0; --t) {
    const int32_t r = g.Radii[t];
    const uint32_t colour = (t % 2 == 1) ? settings.BarColour : settings.BackColour;
    surface.FillEllipse(ClampToInt32(cx - r), ClampToInt32(cy - r), ClampToInt32(cx + r), ClampToInt32(cy + r),
                        colour, colour);
  }
}

// A module's corners relative to its top-left corner, turned with the symbol: a quarter turn moves
// every point of a module alike, so each module turns only its own corner.
std::array<Point, 8> TurnedCorners(const HexGeometry& g, int16_t orientation) {
  const Point zero = TurnAboutBullseye({0, 0}, g, orientation);
  std::array<Point, 8> turned = HexModuleCorners(g);
  for (Point& corner : turned) {
    const Point t = TurnAboutBullseye(corner, g, orientation);
    corner = {t.X - zero.X, t.Y - zero.Y};
  }
  return turned;
}

// The dark modules as one polygon at many places: each module's turned top-left corner at the
// symbol's origin. When a symbol reaches so far that some corner falls outside 32 bits, every
// polygon is drawn on its own with its corners clamped, in the same order.
void DrawPolygonModules(DrawSurface& surface, const ModulePattern& modules, const HexGeometry& g, Point origin,
                        const HexDrawSettings& settings) {
  const std::array<Point, 8> corners = TurnedCorners(g, settings.Orientation);
  // With the module's corner itself, which must fit 32 bits too.
  const PointBounds b = BoundsOf(corners);
  const int64_t left = std::min(b.Left, 0), right = std::max(b.Right, 0), top = std::min(b.Top, 0),
                bottom = std::max(b.Bottom, 0);
  auto place = [&](int32_t row, int32_t column) {
    const Point turned = TurnAboutBullseye(HexModuleOrigin(g, row, column), g, settings.Orientation);
    return std::pair<int64_t, int64_t>{int64_t{origin.X} + turned.X, int64_t{origin.Y} + turned.Y};
  };
  std::vector<Point> origins;
  origins.reserve(static_cast<size_t>(modules.Rows) * static_cast<size_t>(modules.Columns));
  bool fits = true;
  for (int32_t row = 0; row < modules.Rows && fits; ++row)
    for (int32_t column = 0; column < modules.Columns && fits; ++column) {
      if (!modules.IsDark(row, column)) continue;
      const auto [x, y] = place(row, column);
      fits = x + left >= INT32_MIN && x + right <= INT32_MAX && y + top >= INT32_MIN && y + bottom <= INT32_MAX;
      origins.push_back(Point{ClampToInt32(x), ClampToInt32(y)});
    }
  if (fits) {
    surface.FillPolygons(corners, origins, settings.BarColour, settings.BackColour);
    return;
  }
  for (int32_t row = 0; row < modules.Rows; ++row)
    for (int32_t column = 0; column < modules.Columns; ++column) {
      if (!modules.IsDark(row, column)) continue;
      const auto [x, y] = place(row, column);
      std::array<Point, 8> polygon{};
      for (size_t k = 0; k < corners.size(); ++k)
        polygon[k] = {ClampToInt32(x + corners[k].X), ClampToInt32(y + corners[k].Y)};
      surface.FillPolygon(polygon, settings.BarColour, settings.BackColour);
    }
}

void DrawMaskModule(DrawSurface& surface, const HexGeometry& g, Point moduleOrigin, Point origin,
                    const HexDrawSettings& settings) {
  for (int32_t y = 0; y < g.H; ++y)
    for (int32_t x = 0; x < g.W; ++x) {
      if (!HexMaskCell(g, x, y)) continue;
      const Point pixel = Place({moduleOrigin.X + x, moduleOrigin.Y + y}, g, settings.Orientation, origin);
      surface.SetPixel(pixel.X, pixel.Y, settings.BarColour);
    }
}

void DrawModules(DrawSurface& surface, const ModulePattern& modules, const HexGeometry& g, Point origin,
                 const HexDrawSettings& settings) {
  if (g.H > 3) {
    DrawPolygonModules(surface, modules, g, origin, settings);
    return;
  }
  for (int32_t row = 0; row < modules.Rows; ++row)
    for (int32_t column = 0; column < modules.Columns; ++column)
      if (modules.IsDark(row, column)) DrawMaskModule(surface, g, HexModuleOrigin(g, row, column), origin, settings);
}

}  // namespace

Point HexSymbolOrigin(const HexGeometry& g, const DrawingBox& box) {
  return {ClampToInt32(int64_t{box.X0} + (int64_t{box.Width} - g.Width()) / 2),
          ClampToInt32(int64_t{box.Y0} + (int64_t{box.Height} - g.Height()) / 2)};
}

void DrawHexmarkGeometry(DrawSurface& surface, const ModulePattern& modules, const HexGeometry& geometry,
                         const HexDrawSettings& settings) {
  const DrawingBox& box = settings.Box;
  surface.FillRectangle(box.X0, box.Y0, ClampToInt32(int64_t{box.X0} + box.Width),
                        ClampToInt32(int64_t{box.Y0} + box.Height), settings.BackColour);
  if (geometry.Empty() || settings.Orientation < 0 || settings.Orientation > 3) return;
  const Point origin = HexSymbolOrigin(geometry, box);
  DrawBullseye(surface, geometry, origin, settings);
  DrawModules(surface, modules, geometry, origin, settings);
}

void DrawHexmark(DrawSurface& surface, const ModulePattern& modules, const HexDrawSettings& settings,
                 const Device& screen) {
  const int32_t resolution = HexResolution(settings.Rule, surface, screen, settings.Orientation, settings.Box);
  DrawHexmarkGeometry(surface, modules, ComputeHexGeometry(resolution, settings.Ratio), settings);
}

HexSize MeasureHexmark(const Device& target, const Device& screen, HexResolutionRule rule, int16_t orientation,
                       float ratio, const DrawingBox& box) {
  const HexGeometry g = ComputeHexGeometry(HexResolution(rule, target, screen, orientation, box), ratio);
  return {g.Width(), g.Height()};
}

}  // namespace tarn
