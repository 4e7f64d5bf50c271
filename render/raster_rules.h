#pragma once
// The pixel rules of the raster surfaces, over any pixel store: which pixels a fill, a line, an
// ellipse and a polygon light. The 32-bit raster and the packed bitmap rows of the file exports
// share them, so a drawing lights the same pixels whichever form it is drawn in.
//
// A store provides Width(), Height(), Fill(y, x0, x1, colour) for 0 <= x0 < x1 <= Width() on a row
// 0 <= y < Height(), and Set(x, y, colour) for a pixel on the raster. It may provide
// FillBand(y0, y1, band, colour): the dark modules of a ModuleBand filled on each row
// y0 <= y < y1 (0 <= y0 < y1 <= Height()), clipped to the raster. It may provide
// FillShapeMasks(rows, origin, fillColour, outlineColour): a measured polygon's rows as bit masks
// (ShapeRowMask) moved to `origin`, clipped to the raster.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "render/draw_surface.h"

namespace tarn {

// The pixels x0 <= x < x1 of a row.
struct PixelSpan {
  int32_t X0 = 0;
  int32_t X1 = 0;
};

// Pixel rows of a polygon's interior relative to its first corner: the pixels X0 <= x < X1 of row Y.
struct RowSpan {
  int32_t Y = 0;
  int64_t X0 = 0;
  int64_t X1 = 0;
};

// One pixel row of a polygon's shape relative to its first corner, for stores that put a row of a
// small shape in one step: bit 63 - i stands for pixel X + i of row Y, set in Interior for the
// pixels filled and in Outline for those on the outline (never both).
struct ShapeRowMask {
  int32_t Y = 0;
  int64_t X = 0;
  uint64_t Interior = 0;
  uint64_t Outline = 0;
};

// One line of square modules side by side, left to right: module k covers the pixels
// Left + k * Size <= x < Left + (k + 1) * Size and is dark when Cells[k * Stride] is not 0.
struct ModuleBand {
  int64_t Left = 0;
  int64_t Size = 0;
  const uint8_t* Cells = nullptr;
  ptrdiff_t Stride = 0;
  int32_t Count = 0;
};

template <typename Store>
class RasterRules : public DrawSurface {
 public:
  static constexpr uint32_t kBlack = 0x00000000;

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  // Pixel rules: fills are half-open, lines exclude their end point, ellipses cover the pixels whose
  // centres lie inside the ellipse inscribed in the half-open rectangle, polygons the pixels whose
  // centres lie inside by the even-odd rule. Everything outside the raster is clipped.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { pen_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void FillPolygons(std::span<const Point> shape, std::span<const Point> origins, uint32_t fillColour,
                    uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;
  void FillModules(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) override {
    if (!FillModuleBands(pattern, lattice, colour)) DrawSurface::FillModules(pattern, lattice, colour);
  }
  void FillModuleRuns(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) override {
    if (!FillModuleBands(pattern, lattice, colour)) DrawSurface::FillModuleRuns(pattern, lattice, colour);
  }

 protected:
  RasterRules(Store store, int32_t horizontalDpi, int32_t verticalDpi)
      : store_(std::move(store)), horizontalDpi_(horizontalDpi), verticalDpi_(verticalDpi) {}

  Store store_;

 private:
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < store_.Width() && y < store_.Height(); }
  void Plot(int64_t x, int64_t y, uint32_t colour) {
    if (Inside(x, y)) store_.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), colour);
  }
  void DrawSegment(Point from, Point to, uint32_t colour);
  void FillShapeRows(std::span<const RowSpan> rows, Point origin, uint32_t colour);
  void FillMeasuredShape(Point origin, uint32_t fillColour, uint32_t outlineColour);
  bool FillModuleBands(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour);
  void FillPolygonRows(std::span<const Point> points, int64_t top, int64_t bottom, uint32_t colour);
  bool MovedShape(std::span<const Point> points) const;
  void MeasureShape(std::span<const Point> points, int64_t top, int64_t bottom);
  void MaskShape(int64_t top, int64_t bottom);
  // The crossings of a scan line with the polygon's edges, in drawing order.
  void CrossScanLine(std::span<const Point> points, int64_t y);
  void FillBand(int32_t y0, int32_t y1, const ModuleBand& band, uint32_t colour);

  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  uint32_t pen_ = kBlack;
  Point current_{};
  std::vector<PixelSpan> runs_;  // scratch of FillBand, kept for the surface's life
  std::vector<double> crossings_;  // scratch of FillPolygon
  // The last polygon shape whose rows were measured (corners relative to the first), its rows
  // and its outline's pixels as runs along the rows.
  std::vector<Point> shape_;
  std::vector<RowSpan> shapeRows_;
  std::vector<RowSpan> shapeOutline_;
  // The same rows as masks, while the shape is at most 64 pixels wide; else empty.
  std::vector<ShapeRowMask> shapeMasks_;
};

namespace raster_rules {

// Coordinates are clamped far outside any raster before line and shape arithmetic so that the
// products below stay within 64 bits; a shape that reaches that far is off the raster anyway.
constexpr int64_t kCoordinateLimit = int64_t{1} << 30;

inline int64_t ClampCoordinate(int64_t value) { return std::clamp(value, -kCoordinateLimit, kCoordinateLimit); }

// A polygon is filled from the rows of its shape, measured once, while its corners stay within
// kShapeLimit and it is at most kShapeRows high. The rows are then the same wherever the shape is
// moved by whole pixels: a crossing's pixel boundary is ceil(c - 0.5); its exact value
// c = ax + s (bx - ax) / (by - ay) (s the half-integer scan line offset) lies on a half-integer or
// at least 1 / (2 |by - ay|) >= 2^-13 from one, while the double arithmetic errs by under 2^-22 at
// these sizes, and is exact on a half-integer. Each boundary is so the exact one, which moves with
// the shape.
constexpr int64_t kShapeLimit = int64_t{1} << 28;
constexpr int64_t kShapeRows = int64_t{1} << 12;
// The outline is measured too, pixel by pixel: a shape is kept only while it is also at most
// kShapeRows wide and has at most kShapeCorners corners, so its outline has at most
// kShapeCorners * kShapeRows pixels.
constexpr size_t kShapeCorners = 64;
// The widest shape whose rows are also kept as masks, one bit a pixel.
constexpr int64_t kShapeMaskPixels = 64;

// The mask bits of the pixels offset <= i < offset + length from a mask row's first pixel.
inline uint64_t MaskBits(int64_t offset, int64_t length) {
  const uint64_t ones = length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
  return ones << (64 - offset - length);
}

// Rounds numerator / denominator (denominator > 0) to the nearest integer, halves upward.
inline int64_t RoundedQuotient(int64_t numerator, int64_t denominator) {
  const int64_t twice = 2 * numerator + denominator;
  const int64_t divisor = 2 * denominator;
  int64_t quotient = twice / divisor;
  if (twice % divisor != 0 && twice < 0) --quotient;  // floor for negative values
  return quotient;
}

// The pixels of a line from `from` up to but not including `to`: step i (0 <= i < Steps) lies at
// Major(i) along the major axis, and at the exact line position rounded to the nearest pixel along
// the other. A line moved by whole pixels has its pixels moved alike.
struct SegmentSteps {
  SegmentSteps(Point from, Point to) {
    const int64_t x0 = ClampCoordinate(from.X), y0 = ClampCoordinate(from.Y);
    const int64_t dx = ClampCoordinate(to.X) - x0, dy = ClampCoordinate(to.Y) - y0;
    XMajor = std::llabs(dx) >= std::llabs(dy);
    Steps = XMajor ? std::llabs(dx) : std::llabs(dy);
    MajorStart = XMajor ? x0 : y0;
    MajorSign = (XMajor ? dx : dy) > 0 ? 1 : -1;
    MinorStart = XMajor ? y0 : x0;
    MinorDelta = XMajor ? dy : dx;
  }
  int64_t Major(int64_t i) const { return MajorStart + MajorSign * i; }
  int64_t Minor(int64_t i) const { return MinorStart + RoundedQuotient(MinorDelta * i, Steps); }
  int64_t X(int64_t i) const { return XMajor ? Major(i) : Minor(i); }
  int64_t Y(int64_t i) const { return XMajor ? Minor(i) : Major(i); }

  bool XMajor = true;
  int64_t Steps = 0;
  int64_t MajorStart = 0;
  int64_t MajorSign = 1;
  int64_t MinorStart = 0;
  int64_t MinorDelta = 0;
};

}  // namespace raster_rules

template <typename Store>
void RasterRules<Store>::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  const int32_t x0 = std::max(left, 0);
  const int32_t x1 = std::min(right, store_.Width());
  const int32_t y0 = std::max(top, 0);
  const int32_t y1 = std::min(bottom, store_.Height());
  // A rectangle beside a raster, or any rectangle on a raster 0 pixels wide, has no pixel whose
  // index could be formed: the row start would lie past (or, with no pixels at all, on a null) store.
  if (x1 <= x0) return;
  for (int32_t y = y0; y < y1; ++y) store_.Fill(y, x0, x1, colour);
}

template <typename Store>
void RasterRules<Store>::MoveTo(int32_t x, int32_t y) { current_ = Point{x, y}; }

template <typename Store>
void RasterRules<Store>::LineTo(int32_t x, int32_t y) {
  DrawSegment(current_, Point{x, y}, pen_);
  current_ = Point{x, y};
}

// Steps along the major axis from `from` up to but not including `to`; the minor coordinate of
// step i is the exact line position rounded to the nearest pixel. Only the steps whose major
// coordinate lies on the raster are visited, so very long lines cost no more than short ones.
template <typename Store>
void RasterRules<Store>::DrawSegment(Point from, Point to, uint32_t colour) {
  const raster_rules::SegmentSteps line(from, to);
  if (line.Steps == 0) return;
  const int64_t majorLimit = line.XMajor ? store_.Width() : store_.Height();
  // Steps i with 0 <= Major(i) < majorLimit.
  int64_t first = line.MajorSign > 0 ? -line.MajorStart : line.MajorStart - (majorLimit - 1);
  int64_t last = line.MajorSign > 0 ? majorLimit - 1 - line.MajorStart : line.MajorStart;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, line.Steps - 1);
  for (int64_t i = first; i <= last; ++i) Plot(line.X(i), line.Y(i), colour);
}

// Filled a pixel row at a time. A row's pixels inside the ellipse are those whose distance |d| from
// the centre, in doubled coordinates, is at most the row's largest one inside (the test grows with
// |d|), so each row is one run found by a few tests. A pixel is on the outline when a neighbour in
// its row or in the rows above and below lies outside.
template <typename Store>
void RasterRules<Store>::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                                uint32_t outlineColour) {
  const int64_t l = raster_rules::ClampCoordinate(std::min(left, right)), r = raster_rules::ClampCoordinate(std::max(left, right));
  const int64_t t = raster_rules::ClampCoordinate(std::min(top, bottom)), b = raster_rules::ClampCoordinate(std::max(top, bottom));
  if (r == l || b == t) return;
  const double halfWidth = static_cast<double>(r - l), halfHeight = static_cast<double>(b - t);
  // Pixel centre (x + 0.5, y + 0.5) against the ellipse, the pixel at doubled distance d from the
  // centre along its row; doubled coordinates keep them in integers.
  auto inside = [&](int64_t d, double v) {
    const double u = static_cast<double>(d) / halfWidth;
    return u * u + v * v <= 1.0;
  };
  // The pixels xa <= x <= xb of row y inside the ellipse; xa > xb when none. d = 2x + 1 - (l + r)
  // runs over first, first + 2, ..., r - l - 1 on either side.
  struct Run {
    int64_t Xa = 1, Xb = 0;
  };
  const int64_t last = r - l - 1, first = last % 2;
  auto row = [&](int64_t y) {
    if (y < t || y >= b) return Run{};
    const double v = static_cast<double>(2 * y + 1 - (t + b)) / halfHeight;
    if (!inside(first, v)) return Run{};
    const double reach = halfWidth * std::sqrt(std::max(0.0, 1.0 - v * v));
    int64_t steps = static_cast<int64_t>(std::clamp((reach - static_cast<double>(first)) / 2.0, 0.0,
                                                    static_cast<double>((last - first) / 2)));
    while (steps > 0 && !inside(first + 2 * steps, v)) --steps;
    while (first + 2 * steps < last && inside(first + 2 * steps + 2, v)) ++steps;
    const int64_t d = first + 2 * steps;
    return Run{(l + r - 1 - d) / 2, (l + r - 1 + d) / 2};
  };
  const int64_t width = store_.Width();
  auto fill = [&](int64_t y, int64_t x0, int64_t x1, uint32_t colour) {  // x0 <= x <= x1
    x0 = std::max<int64_t>(x0, 0), x1 = std::min<int64_t>(x1, width - 1);
    if (x0 <= x1) store_.Fill(static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1 + 1), colour);
  };
  const int64_t yStart = std::max<int64_t>(t, 0), yEnd = std::min<int64_t>(b, store_.Height());
  if (yStart >= yEnd || width <= 0) return;
  Run above = row(yStart - 1), here = row(yStart);
  for (int64_t y = yStart; y < yEnd; ++y) {
    const Run below = row(y + 1);
    if (here.Xa <= here.Xb) {
      // The interior: not at the row's ends, and inside in the rows above and below.
      const int64_t ia = std::max({here.Xa + 1, above.Xa, below.Xa}), ib = std::min({here.Xb - 1, above.Xb, below.Xb});
      if (ia > ib) {
        fill(y, here.Xa, here.Xb, outlineColour);
      } else {
        fill(y, here.Xa, ia - 1, outlineColour);
        fill(y, ia, ib, fillColour);
        fill(y, ib + 1, here.Xb, outlineColour);
      }
    }
    above = here, here = below;
  }
}

template <typename Store>
void RasterRules<Store>::FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) {
  if (points.empty()) return;
  auto withinShapeLimit = [](const Point& p) {
    return std::llabs(p.X) <= raster_rules::kShapeLimit && std::llabs(p.Y) <= raster_rules::kShapeLimit;
  };
  const bool withinLimit = std::all_of(points.begin(), points.end(), withinShapeLimit);
  // The last shape again, moved (a symbol's modules): its size was checked when it was measured.
  if (withinLimit && MovedShape(points)) {
    FillMeasuredShape(points[0], fillColour, outlineColour);
    return;
  }
  int64_t top = raster_rules::kCoordinateLimit, bottom = -raster_rules::kCoordinateLimit;
  int64_t left = top, right = bottom;
  for (const Point& p : points) {
    top = std::min(top, raster_rules::ClampCoordinate(p.Y));
    bottom = std::max(bottom, raster_rules::ClampCoordinate(p.Y));
    left = std::min(left, raster_rules::ClampCoordinate(p.X));
    right = std::max(right, raster_rules::ClampCoordinate(p.X));
  }
  if (withinLimit && bottom - top <= raster_rules::kShapeRows && right - left <= raster_rules::kShapeRows &&
      points.size() <= raster_rules::kShapeCorners) {
    MeasureShape(points, top, bottom);
    FillMeasuredShape(points[0], fillColour, outlineColour);
    return;
  }
  FillPolygonRows(points, top, bottom, fillColour);
  for (size_t i = 0; i < points.size(); ++i) DrawSegment(points[i], points[(i + 1) % points.size()], outlineColour);
}

// The first polygon is drawn as any other, which measures its shape; the rest are that shape moved.
template <typename Store>
void RasterRules<Store>::FillPolygons(std::span<const Point> shape, std::span<const Point> origins,
                                      uint32_t fillColour, uint32_t outlineColour) {
  if (shape.empty() || shape.size() > raster_rules::kShapeCorners) {
    DrawSurface::FillPolygons(shape, origins, fillColour, outlineColour);
    return;
  }
  const PointBounds bounds = BoundsOf(shape);
  // Every corner of a polygon lies within the limit when its bounding box does.
  auto within = [](int64_t low, int64_t high) { return low >= -raster_rules::kShapeLimit && high <= raster_rules::kShapeLimit; };
  std::array<Point, raster_rules::kShapeCorners> moved{};
  const std::span<Point> polygon(moved.data(), shape.size());
  bool kept = false;  // whether the shape's rows are measured
  for (const Point& origin : origins) {
    const bool inside = within(int64_t{bounds.Left} + origin.X, int64_t{bounds.Right} + origin.X) &&
                        within(int64_t{bounds.Top} + origin.Y, int64_t{bounds.Bottom} + origin.Y);
    if (kept && inside) {
      FillMeasuredShape(Point{shape[0].X + origin.X, shape[0].Y + origin.Y}, fillColour, outlineColour);
      continue;
    }
    MovePoints(shape, origin, polygon);
    FillPolygon(polygon, fillColour, outlineColour);
    kept = inside && MovedShape(polygon);
  }
}

// The measured shape moved to `origin`: as masks where the store takes them, else as rows.
template <typename Store>
void RasterRules<Store>::FillMeasuredShape(Point origin, uint32_t fillColour, uint32_t outlineColour) {
  if constexpr (requires { store_.FillShapeMasks(std::span<const ShapeRowMask>(), origin, fillColour, outlineColour); }) {
    if (!shapeMasks_.empty()) {
      store_.FillShapeMasks(shapeMasks_, origin, fillColour, outlineColour);
      return;
    }
  }
  FillShapeRows(shapeRows_, origin, fillColour);
  FillShapeRows(shapeOutline_, origin, outlineColour);
}

// Rows of the measured shape, moved to `origin` and clipped to the raster.
template <typename Store>
void RasterRules<Store>::FillShapeRows(std::span<const RowSpan> rows, Point origin, uint32_t colour) {
  for (const RowSpan& span : rows) {
    const int64_t y = int64_t{origin.Y} + span.Y;
    if (y < 0 || y >= store_.Height()) continue;
    const int64_t from = std::max<int64_t>(origin.X + span.X0, 0), to = std::min<int64_t>(origin.X + span.X1, store_.Width());
    if (from < to) store_.Fill(static_cast<int32_t>(y), static_cast<int32_t>(from), static_cast<int32_t>(to), colour);
  }
}

template <typename Store>
void RasterRules<Store>::CrossScanLine(std::span<const Point> points, int64_t y) {
  const double scanY = static_cast<double>(y) + 0.5;
  crossings_.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    const double ay = static_cast<double>(raster_rules::ClampCoordinate(a.Y)), by = static_cast<double>(raster_rules::ClampCoordinate(b.Y));
    if ((ay <= scanY) == (by <= scanY)) continue;  // edge does not cross this scan line
    const double ax = static_cast<double>(raster_rules::ClampCoordinate(a.X)), bx = static_cast<double>(raster_rules::ClampCoordinate(b.X));
    crossings_.push_back(ax + (scanY - ay) * (bx - ax) / (by - ay));
  }
  std::sort(crossings_.begin(), crossings_.end());
}

// Pixels whose centre x + 0.5 lies in [crossings[i], crossings[i + 1]), by the even-odd rule, on
// the rows of the raster.
template <typename Store>
void RasterRules<Store>::FillPolygonRows(std::span<const Point> points, int64_t top, int64_t bottom, uint32_t colour) {
  const int64_t yEnd = std::min<int64_t>(bottom, store_.Height() - 1);
  for (int64_t y = std::max<int64_t>(top, 0); y <= yEnd; ++y) {
    CrossScanLine(points, y);
    for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
      const auto x0 = static_cast<int64_t>(std::ceil(crossings_[i] - 0.5));
      const auto x1 = static_cast<int64_t>(std::ceil(crossings_[i + 1] - 0.5));
      const int64_t from = std::max<int64_t>(x0, 0), to = std::min<int64_t>(x1, store_.Width());
      if (from < to) store_.Fill(static_cast<int32_t>(y), static_cast<int32_t>(from), static_cast<int32_t>(to), colour);
    }
  }
}

// Whether the polygon is the last shape measured, moved by whole pixels.
template <typename Store>
bool RasterRules<Store>::MovedShape(std::span<const Point> points) const {
  if (points.size() != shape_.size()) return false;
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].X - points[0].X != shape_[i].X || points[i].Y - points[0].Y != shape_[i].Y) return false;
  return true;
}

// The polygon's rows by FillPolygonRows' rule, on every row it covers, relative to its first corner.
template <typename Store>
void RasterRules<Store>::MeasureShape(std::span<const Point> points, int64_t top, int64_t bottom) {
  const Point origin = points[0];
  shape_.clear();
  shapeRows_.clear();
  for (const Point& p : points) shape_.push_back(Point{p.X - origin.X, p.Y - origin.Y});
  for (int64_t y = top; y <= bottom; ++y) {
    CrossScanLine(points, y);
    for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
      const auto x0 = static_cast<int64_t>(std::ceil(crossings_[i] - 0.5));
      const auto x1 = static_cast<int64_t>(std::ceil(crossings_[i + 1] - 0.5));
      if (x0 < x1) shapeRows_.push_back(RowSpan{static_cast<int32_t>(y - origin.Y), x0 - origin.X, x1 - origin.X});
    }
  }
  // The outline: every edge's pixels by DrawSegment's rule, sorted along the rows and joined into
  // runs. Drawn in one colour, a pixel on two edges is one pixel.
  std::vector<Point> pixels;
  for (size_t i = 0; i < shape_.size(); ++i) {
    const raster_rules::SegmentSteps line(shape_[i], shape_[(i + 1) % shape_.size()]);
    for (int64_t k = 0; k < line.Steps; ++k)
      pixels.push_back(Point{static_cast<int32_t>(line.X(k)), static_cast<int32_t>(line.Y(k))});
  }
  std::sort(pixels.begin(), pixels.end(), [](Point a, Point b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
  shapeOutline_.clear();
  for (const Point& p : pixels) {
    RowSpan* run = shapeOutline_.empty() ? nullptr : &shapeOutline_.back();
    if (run != nullptr && run->Y == p.Y && p.X <= run->X1) {
      run->X1 = std::max<int64_t>(run->X1, int64_t{p.X} + 1);
    } else {
      shapeOutline_.push_back(RowSpan{p.Y, p.X, int64_t{p.X} + 1});
    }
  }
  MaskShape(top - origin.Y, bottom - origin.Y);
}

// shapeMasks_ from the measured rows, top <= Y <= bottom relative to the first corner; the outline
// wins over the interior, as it is drawn over it.
template <typename Store>
void RasterRules<Store>::MaskShape(int64_t top, int64_t bottom) {
  shapeMasks_.clear();
  int64_t left = raster_rules::kCoordinateLimit, right = -raster_rules::kCoordinateLimit;
  for (const std::vector<RowSpan>* runs : {&shapeRows_, &shapeOutline_})
    for (const RowSpan& run : *runs) left = std::min(left, run.X0), right = std::max(right, run.X1);
  if (right <= left || right - left > raster_rules::kShapeMaskPixels) return;
  shapeMasks_.resize(static_cast<size_t>(bottom - top + 1));
  for (size_t i = 0; i < shapeMasks_.size(); ++i)
    shapeMasks_[i] = ShapeRowMask{static_cast<int32_t>(top + static_cast<int64_t>(i)), left, 0, 0};
  auto row = [&](const RowSpan& run) -> ShapeRowMask& { return shapeMasks_[static_cast<size_t>(run.Y - top)]; };
  for (const RowSpan& run : shapeRows_) row(run).Interior |= raster_rules::MaskBits(run.X0 - left, run.X1 - run.X0);
  for (const RowSpan& run : shapeOutline_) row(run).Outline |= raster_rules::MaskBits(run.X0 - left, run.X1 - run.X0);
  for (ShapeRowMask& mask : shapeMasks_) mask.Interior &= ~mask.Outline;
}

template <typename Store>
void RasterRules<Store>::SetPixel(int32_t x, int32_t y, uint32_t colour) { Plot(x, y, colour); }

// Modules that tile the plane along the axes (every drawing of them) are filled a band at a time:
// one pattern line covers a module's height (or, turned, its width) of pixel rows, filled together.
// The pixels are those of one FillRectangle per module, or per run of modules. False, with nothing
// drawn, for a lattice of another shape.
template <typename Store>
bool RasterRules<Store>::FillModuleBands(const ModulePattern& pattern, const ModuleLattice& lattice, uint32_t colour) {
  auto step = [](int64_t along, int64_t across, int64_t size) { return across == 0 && std::llabs(along) == size; };
  auto drawable = [](int64_t size) { return size > 0 && size <= INT32_MAX; };
  const bool rowBands = step(lattice.RowStepY, lattice.RowStepX, lattice.Height) &&
                        step(lattice.ColumnStepX, lattice.ColumnStepY, lattice.Width);
  const bool columnBands = step(lattice.ColumnStepY, lattice.ColumnStepX, lattice.Height) &&
                           step(lattice.RowStepX, lattice.RowStepY, lattice.Width);
  if (!drawable(lattice.Width) || !drawable(lattice.Height) || !(rowBands || columnBands)) return false;
  const int32_t bands = rowBands ? pattern.Rows : pattern.Columns;
  const int32_t length = rowBands ? pattern.Columns : pattern.Rows;
  const int64_t bandStep = rowBands ? lattice.RowStepY : lattice.ColumnStepY;
  const int64_t alongStep = rowBands ? lattice.ColumnStepX : lattice.RowStepX;
  const ptrdiff_t bandStride = rowBands ? pattern.Columns : 1;
  const ptrdiff_t alongStride = rowBands ? 1 : pattern.Columns;
  // Left to right: with a negative step the last module of the line is the leftmost.
  const bool forward = alongStep > 0;
  const int64_t left = forward ? lattice.OriginX : lattice.OriginX + (length - 1) * alongStep;
  const ptrdiff_t firstCell = forward ? 0 : (length - 1) * alongStride;
  for (int32_t b = 0; b < bands; ++b) {
    const int64_t top = lattice.OriginY + b * bandStep;
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + lattice.Height, store_.Height());
    if (y0 >= y1 || length <= 0) continue;
    const ModuleBand band{left, lattice.Width, pattern.Cells + b * bandStride + firstCell,
                          forward ? alongStride : -alongStride, length};
    FillBand(static_cast<int32_t>(y0), static_cast<int32_t>(y1), band, colour);
  }
  return true;
}

// Stores without a band fill of their own take the band's runs of dark modules, merged.
template <typename Store>
void RasterRules<Store>::FillBand(int32_t y0, int32_t y1, const ModuleBand& band, uint32_t colour) {
  if constexpr (requires { store_.FillBand(y0, y1, band, colour); }) {
    store_.FillBand(y0, y1, band, colour);
  } else {
    runs_.clear();
    int64_t runLeft = 0, runRight = 0;
    bool open = false;
    auto close = [&] {
      const int64_t x0 = std::max<int64_t>(runLeft, 0), x1 = std::min<int64_t>(runRight, store_.Width());
      if (x0 < x1) runs_.push_back(PixelSpan{static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
      open = false;
    };
    for (int32_t k = 0; k < band.Count; ++k) {
      if (band.Cells[k * band.Stride] == 0) {
        if (open) close();
        continue;
      }
      if (!open) runLeft = band.Left + k * band.Size;
      runRight = band.Left + (k + 1) * band.Size;
      open = true;
    }
    if (open) close();
    for (int32_t y = y0; y < y1; ++y)
      for (const PixelSpan& run : runs_) store_.Fill(y, run.X0, run.X1, colour);
  }
}

}  // namespace tarn
