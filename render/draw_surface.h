#pragma once
// The drawing operations every control draws through. Coordinates are device pixels (logical
// units equal to pixels once UsePixelUnits is in force); colours are 0x00BBGGRR.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "core/device.h"
#include "core/module_pattern.h"

namespace tarn {

struct Point {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The smallest box holding every point of a non-empty set: Left <= X <= Right, Top <= Y <= Bottom.
struct PointBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

inline PointBounds BoundsOf(std::span<const Point> points) {
  PointBounds b{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const Point& p : points) {
    b.Left = std::min(b.Left, p.X), b.Right = std::max(b.Right, p.X);
    b.Top = std::min(b.Top, p.Y), b.Bottom = std::max(b.Bottom, p.Y);
  }
  return b;
}

// `points` moved by `by` into `moved` (of the same size); the sums must fit 32 bits.
inline void MovePoints(std::span<const Point> points, Point by, std::span<Point> moved) {
  for (size_t k = 0; k < points.size(); ++k) moved[k] = Point{points[k].X + by.X, points[k].Y + by.Y};
}

// The pixels a 1-pixel line from `from` up to but not including `to` lights when it runs along
// an axis, as the rectangle (left, top, width, height) the vector writers draw it as; nothing for
// a slanted line. [from, to) or (to, from] along the axis.
struct PixelRun {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Width = 0;
  int64_t Height = 0;
};
inline std::optional<PixelRun> AxisLinePixels(Point from, Point to) {
  auto run = [](int64_t a, int64_t b) { return a <= b ? std::pair{a, b - a} : std::pair{b + 1, a - b}; };
  if (from.Y == to.Y) {
    const auto [start, length] = run(from.X, to.X);
    return PixelRun{start, to.Y, length, 1};
  }
  if (from.X == to.X) {
    const auto [start, length] = run(from.Y, to.Y);
    return PixelRun{to.X, start, 1, length};
  }
  return std::nullopt;
}

// Surface coordinates are 32-bit; drawings form theirs in 64 bits and saturate them, so absurd
// sizes written by a host draw far off the surface instead of wrapping.
inline int32_t SaturatedCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Modules on a lattice: module (r, c) has its top-left corner at
// (OriginX, OriginY) + r * (RowStepX, RowStepY) + c * (ColumnStepX, ColumnStepY) and covers Width x
// Height pixels: squares for Data Matrix and QR Code, a module wide and a row high for PDF417.
struct ModuleLattice {
  int64_t OriginX = 0;
  int64_t OriginY = 0;
  int64_t RowStepX = 0;
  int64_t RowStepY = 0;
  int64_t ColumnStepX = 0;
  int64_t ColumnStepY = 0;
  int64_t Width = 0;
  int64_t Height = 0;
};

// The rectangle (left, top, right, bottom) of every dark module of `pattern` on the lattice, row
// by row, its corners saturated to surface coordinates; stops early when `visit` answers false.
template <typename Visit>
void ForEachModuleRectangle(const ModulePattern& pattern, const ModuleLattice& lattice, Visit&& visit) {
  for (int32_t r = 0; r < pattern.Rows; ++r) {
    for (int32_t c = 0; c < pattern.Columns; ++c) {
      if (!pattern.IsDark(r, c)) continue;
      const int64_t left = lattice.OriginX + r * lattice.RowStepX + c * lattice.ColumnStepX;
      const int64_t top = lattice.OriginY + r * lattice.RowStepY + c * lattice.ColumnStepY;
      if (!visit(SaturatedCoordinate(left), SaturatedCoordinate(top), SaturatedCoordinate(left + lattice.Width),
                 SaturatedCoordinate(top + lattice.Height)))
        return;
    }
  }
}

// The rectangle of every run of dark modules along a pattern row (a PDF417 bar), from the corner
// of its first module to the far corner of its last, row by row and along each row in pattern
// order, saturated like ForEachModuleRectangle; stops early when `visit` answers false.
template <typename Visit>
void ForEachModuleRun(const ModulePattern& pattern, const ModuleLattice& lattice, Visit&& visit) {
  for (int32_t r = 0; r < pattern.Rows; ++r) {
    for (int32_t c = 0; c < pattern.Columns;) {
      if (!pattern.IsDark(r, c)) {
        ++c;
        continue;
      }
      const int32_t first = c;
      while (c < pattern.Columns && pattern.IsDark(r, c)) ++c;
      const int64_t rowX = lattice.OriginX + r * lattice.RowStepX, rowY = lattice.OriginY + r * lattice.RowStepY;
      const int64_t x0 = rowX + first * lattice.ColumnStepX, x1 = rowX + (c - 1) * lattice.ColumnStepX;
      const int64_t y0 = rowY + first * lattice.ColumnStepY, y1 = rowY + (c - 1) * lattice.ColumnStepY;
      if (!visit(SaturatedCoordinate(std::min(x0, x1)), SaturatedCoordinate(std::min(y0, y1)),
                 SaturatedCoordinate(std::max(x0, x1) + lattice.Width),
                 SaturatedCoordinate(std::max(y0, y1) + lattice.Height)))
        return;
    }
  }
}

class DrawSurface : public Device {
 public:
  // Fills the pixels left <= x < right, top <= y < bottom; an empty rectangle draws nothing.
  virtual void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) = 0;
  // Sets the current point.
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // Draws a 1-pixel line with the surface's current pen (a fresh surface has a 1-pixel black pen)
  // from the current point up to but not including (x, y), then moves the current point there.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // Makes the current pen a 1-pixel pen of the given colour. The drawing routines never call it
  // (the border keeps the host's pen); metafile playback does. Surfaces without a pen ignore it.
  virtual void SetPenColour(uint32_t /*colour*/) {}
  // Switches to one logical unit per device pixel (origins unchanged), and back to the previous mapping.
  virtual void UsePixelUnits() {}
  virtual void RestoreUnits() {}
  // The ellipse inscribed in the rectangle, filled with fillColour, with a 1-pixel outline in outlineColour.
  virtual void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                           uint32_t outlineColour) = 0;
  // The polygon's interior filled with fillColour, then its edges drawn 1 pixel wide in outlineColour.
  virtual void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) = 0;
  // One polygon at many places, in order: polygon i has the corners shape[k] + origins[i], each of
  // which must fit 32 bits. One FillPolygon each, which is what metafiles record; rasters reuse
  // the shape's pixel rows.
  virtual void FillPolygons(std::span<const Point> shape, std::span<const Point> origins, uint32_t fillColour,
                            uint32_t outlineColour);
  // One pixel.
  virtual void SetPixel(int32_t x, int32_t y, uint32_t colour) = 0;
  // Every dark module of `pattern` as a square in `colour`: one FillRectangle per dark module, row
  // by row, which is the order metafiles record. Rasters override it to fill a band of pixel rows
  // at once; the pixels are the same.
  virtual void FillModules(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour);
  // Every run of dark modules along a pattern row as one rectangle in `colour` (ForEachModuleRun),
  // which is what metafiles record of PDF417's bars. Rasters fill it by bands as FillModules; the
  // pixels are the same.
  virtual void FillModuleRuns(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour);
};

}  // namespace tarn
