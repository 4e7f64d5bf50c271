#include "render/draw_surface.h"

#include <vector>

namespace tarn {

void DrawSurface::FillModules(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) {
  ForEachModuleRectangle(pattern, lattice, [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FillRectangle(left, top, right, bottom, colour);
    return true;
  });
}

void DrawSurface::FillModuleRuns(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) {
  ForEachModuleRun(pattern, lattice, [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
    FillRectangle(left, top, right, bottom, colour);
    return true;
  });
}

void DrawSurface::FillPolygons(std::span<const Point> shape, std::span<const Point> origins, uint32_t fillColour,
                               uint32_t outlineColour) {
  std::vector<Point> moved(shape.size());
  for (const Point& origin : origins) {
    for (size_t k = 0; k < shape.size(); ++k) moved[k] = Point{shape[k].X + origin.X, shape[k].Y + origin.Y};
    FillPolygon(moved, fillColour, outlineColour);
  }
}

}  // namespace tarn
