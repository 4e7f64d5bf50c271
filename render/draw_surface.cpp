#include "render/draw_surface.h"

namespace tarn {

void DrawSurface::FillModules(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) {
  for (int32_t r = 0; r < pattern.Rows; ++r) {
    for (int32_t c = 0; c < pattern.Columns; ++c) {
      if (!pattern.IsDark(r, c)) continue;
      const int64_t left = lattice.OriginX + r * lattice.RowStepX + c * lattice.ColumnStepX;
      const int64_t top = lattice.OriginY + r * lattice.RowStepY + c * lattice.ColumnStepY;
      FillRectangle(SaturatedCoordinate(left), SaturatedCoordinate(top), SaturatedCoordinate(left + lattice.Size),
                    SaturatedCoordinate(top + lattice.Size), colour);
    }
  }
}

}  // namespace tarn
