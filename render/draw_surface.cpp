/*
 * The batch operations of DrawSurface in metafile order: each one breaks its batch into single
 * FillRectangle or FillPolygon calls, so a surface that records calls records one call per module,
 * run or polygon.
 */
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
  // One buffer the size of the shape is rewritten for each origin, so later polygons allocate
  // nothing.
  std::vector<Point> moved(shape.size());
  for (const Point& origin : origins) {
    MovePoints(shape, origin, moved);
    FillPolygon(moved, fillColour, outlineColour);
  }
}

}  // namespace tarn
