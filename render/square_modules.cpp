/*
 * Draws a square-module symbol into a DrawSurface in three passes: a background fill over the box,
 * the modules centred in the box for one of four orientations, and an optional solid or dashed
 * border. Module pixel sizes come from ModulePixelsFor under two rules. Painting uses the screen
 * resolution with a scale from the target and box. Rendering uses the target resolution at scale
 * 1. Coordinates are summed in 64 bits and pass through SaturatedCoordinate only at the surface
 * calls.
 */
#include "render/square_modules.h"

#include <algorithm>

#include "core/module_pixels.h"
#include "core/paint_scale.h"

namespace tarn {
namespace {

// A dash and the gap after it each span this many pixels.
constexpr int64_t kDashLength = 4;

void Line(DrawSurface& surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  surface.MoveTo(SaturatedCoordinate(x0), SaturatedCoordinate(y0));
  surface.LineTo(SaturatedCoordinate(x1), SaturatedCoordinate(y1));
}

// The corner of module (r, c) per orientation, valid for orientations 0 to 3: orientation 0 reads
// rows left to right from the top; each quarter turn turns that clockwise.
ModuleLattice PlaceModules(const ModulePattern& pattern, int64_t p, const DrawingBox& box, const SymbolMargins& m,
                           int16_t orientation) {
  const int64_t x0 = box.X0, y0 = box.Y0, w = box.Width, h = box.Height, last = pattern.Rows - 1;
  switch (orientation) {
    case 0: return {x0 + m.A, y0 + m.B, 0, p, p, 0, p, p};
    // For quarter turns MarginsFor returns A as the vertical margin and B as the horizontal one.
    // So x takes B here, and y counts A up from the bottom edge, less one module.
    case 1: return {x0 + m.B, y0 + h - m.A - p, p, 0, 0, -p, p, p};
    case 2: return {x0 + w - m.A - p, y0 + m.B + last * p, 0, -p, -p, 0, p, p};
    default: return {x0 + m.B + last * p, y0 + m.A, -p, 0, 0, p, p, p};
  }
}

void DrawModules(DrawSurface& surface, const ModulePattern& pattern, const DrawingBox& box, int64_t p,
                 uint32_t barColor, int16_t orientation) {
  // Other orientations draw no modules, though DrawSquareModules still fills the background and
  // draws the border.
  if (orientation < 0 || orientation > 3) return;
  const SymbolMargins margins = MarginsFor(pattern, p, box, orientation);
  surface.FillModules(pattern, PlaceModules(pattern, p, box, margins, orientation), barColor);
}

void DrawSolidBorder(DrawSurface& surface, const DrawingBox& box) {
  const int64_t x0 = box.X0, y0 = box.Y0, x1 = x0 + box.Width, y1 = y0 + box.Height;
  Line(surface, x0, y0, x1, y0);
  // The right and bottom edges lie on x1 - 1 and y1 - 1, the box's last column and row.
  Line(surface, x1 - 1, y0, x1 - 1, y1);
  Line(surface, x1, y1 - 1, x0, y1 - 1);
  Line(surface, x0, y1, x0, y0);
}

// One edge pair of the dashed border. `draw` carries over from the horizontal to the vertical
// phase, so whether the vertical edges start with a dash depends on the number of horizontal steps.
// The last dash of an edge is stretched to the far corner pixel (exclusive) when fewer than 8
// pixels remain after its start.
template <typename DrawPair>
void DashPhase(int64_t start, int64_t length, bool& draw, DrawPair drawPair) {
  const int64_t last = start + length - 1;
  // Example: start 0, length 20 gives last 19 and 5 steps, drawing 0-4, skipping 4, drawing 8-12,
  // skipping 12, then drawing 16 stretched to 19. That leaves draw false, so the vertical edges
  // open with a gap. A length under 4 draws nothing.
  for (int64_t i = 0; i < length / kDashLength; ++i) {
    const int64_t from = start + kDashLength * i;
    int64_t to = from + kDashLength;
    if (draw && from + 2 * kDashLength > last) to = last;
    to = std::min(to, last);
    if (draw) drawPair(from, to);
    draw = !draw;
  }
}

void DrawDashedBorder(DrawSurface& surface, const DrawingBox& box) {
  const int64_t x0 = box.X0, y0 = box.Y0, w = box.Width, h = box.Height;
  bool draw = true;
  DashPhase(x0, w, draw, [&](int64_t from, int64_t to) {
    Line(surface, from, y0, to, y0);
    Line(surface, from, y0 + h - 1, to, y0 + h - 1);
  });
  DashPhase(y0, h, draw, [&](int64_t from, int64_t to) {
    Line(surface, x0, from, x0, to);
    Line(surface, x0 + w - 1, from, x0 + w - 1, to);
  });
}

}  // namespace

int32_t AxisResolution(const Device& device, int16_t orientation) {
  // Any orientation other than 0 or 2, out-of-range ones included, uses the vertical resolution.
  return (orientation == 0 || orientation == 2) ? device.HorizontalResolution() : device.VerticalResolution();
}

int32_t PaintModulePixels(int32_t previous, float moduleSize, const Device& screen, const Device& target,
                          const DrawingBox& box, int16_t orientation) {
  const int32_t screenAxis = AxisResolution(screen, orientation);
  int32_t targetAxis = AxisResolution(target, orientation);
  // A zero target resolution falls back to the screen's only inside the scale, and ModulePixelsFor
  // always receives the screen's resolution.
  if (targetAxis == 0) targetAxis = screenAxis;
  return ModulePixelsFor(previous, screenAxis, PaintScale(targetAxis, box), moduleSize);
}

int32_t RenderModulePixels(int32_t previous, float moduleSize, const Device& target, const Device& screen,
                           int16_t orientation, ScreenFallback fallback) {
  int32_t resolution = AxisResolution(target, orientation);
  // Under any other fallback a zero resolution reaches ModulePixelsFor unchanged.
  if (resolution == 0 && fallback == ScreenFallback::kWhenZero) resolution = AxisResolution(screen, orientation);
  return ModulePixelsFor(previous, resolution, 1.0f, moduleSize);
}

SymbolMargins MarginsFor(const ModulePattern& pattern, int64_t modulePixels, const DrawingBox& box,
                         int16_t orientation) {
  const int64_t symbolWidth = pattern.Columns * modulePixels, symbolHeight = pattern.Rows * modulePixels;
  if (orientation == 0 || orientation == 2) {
    // Example: 21 columns at 3 pixels make 63, so a box 100 wide gives A = 18. Integer division
    // truncates toward zero, so a symbol larger than its box gets a negative margin and overhangs
    // both sides.
    return {(box.Width - symbolWidth) / 2, (box.Height - symbolHeight) / 2};
  }
  return {(box.Height - symbolWidth) / 2, (box.Width - symbolHeight) / 2};
}

bool DrawSquareModules(DrawSurface& surface, const ModulePattern* pattern, const DrawingBox& box,
                       int32_t modulePixels, uint32_t barColor, uint32_t backColor, int16_t orientation,
                       int16_t borderStyle) {
  if (pattern == nullptr) return false;
  // The fill comes first, so the modules and then the border paint over it.
  surface.FillRectangle(box.X0, box.Y0, SaturatedCoordinate(int64_t{box.X0} + box.Width), SaturatedCoordinate(int64_t{box.Y0} + box.Height),
                        backColor);
  DrawModules(surface, *pattern, box, modulePixels, barColor, orientation);
  DrawBorder(surface, box, borderStyle);
  return true;
}

void DrawBorder(DrawSurface& surface, const DrawingBox& box, int16_t borderStyle) {
  // Styles other than these two draw no border.
  if (borderStyle == kBorderSolid) DrawSolidBorder(surface, box);
  if (borderStyle == kBorderDashed) DrawDashedBorder(surface, box);
}

}  // namespace tarn
