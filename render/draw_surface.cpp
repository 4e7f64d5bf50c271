#include "render/draw_surface.h"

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

}  // namespace tarn
