/*
 * Turns an encoded PDF417 symbol into rectangles on a DrawSurface. Paint and the exports, Render,
 * and GetActualSize each choose their own resolution and half-rounding, then compute the module
 * width p and the row height h through ComputePdf417Pixels. Each path writes the resulting p back
 * into the caller's stored narrowPixels. Paint and Render then hand off to DrawPdf417, which fills
 * the background, places the bars through PlaceBars for the orientation, and draws the border;
 * Render wraps this in device pixel units.
 */
#include "stackline/pdf417_draw.h"

#include <algorithm>
#include <cmath>

#include "core/module_pixels.h"
#include "core/paint_scale.h"
#include "render/square_modules.h"

namespace tarn {
namespace {

// Geometry runs in 64 bits (a host may ask for absurd module sizes); coordinates handed to the
// surface are clamped to the 32-bit range.
int32_t Clamp32(int64_t value) {
  // Saturates rather than wraps, so 3000000000 becomes INT32_MAX instead of a negative coordinate.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Orientation 0 and 2 keep the symbol's rows horizontal on the device.
bool RowsHorizontal(int16_t orientation) { return orientation == 0 || orientation == 2; }

// Truncates toward zero and adds 1 for a fraction above one half, or from one half on.
int32_t RoundPixels(double f, HalfRounding rounding) {
  // Only NaN compares unequal to itself, and it yields 0 pixels.
  if (!(f == f)) return 0;
  // Saturates before the cast, because converting an out-of-range double to int32_t is undefined.
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  const double whole = std::trunc(f);
  auto pixels = static_cast<int32_t>(whole);
  const double fraction = f - whole;
  // With f = 2.5, Down gives 2 and Up gives 3. With f = -2.5 the fraction is -0.5, which meets
  // neither test, so the result stays -2; negative values never move away from zero.
  if (rounding == HalfRounding::Up ? fraction >= 0.5 : fraction > 0.5) ++pixels;
  return pixels;
}

void Fill(DrawSurface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t colour) {
  surface.FillRectangle(Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom), colour);
}

// The modules of a symbol of `rows` rows h pixels high, each module p pixels wide, placed by
// orientation in the drawing box with the centring offsets (x0, y0); a bar is a run of dark
// modules along a row.
ModuleLattice PlaceBars(const DrawingBox& box, int64_t x0, int64_t y0, int64_t p, int64_t h, int64_t rows,
                        int16_t orientation) {
  const int64_t X0 = box.X0, Y0 = box.Y0, Wb = box.Width, Hb = box.Height;
  switch (orientation) {
    // Cases 1 and 3 pass h and p in the opposite order to cases 0 and 2. Cases 1 to 3 anchor at
    // the far side, subtracting one module p or adding (rows - 1) x h.
    case 0: return {X0 + x0, Y0 + y0, 0, h, p, 0, p, h};
    case 1: return {X0 + x0, Y0 + Hb - y0 - p, h, 0, 0, -p, h, p};
    case 2: return {X0 + Wb - x0 - p, Y0 + y0 + (rows - 1) * h, 0, -h, -p, 0, p, h};
    default: return {X0 + x0 + (rows - 1) * h, Y0 + y0, -h, 0, 0, p, h, p};
  }
}

}  // namespace

Pdf417Pixels ComputePdf417Pixels(int32_t storedNarrow, int32_t resolution, float scale, float narrowBarWidth,
                                 float y2xRatio, HalfRounding rounding) {
  Pdf417Pixels pixels;
  // A NarrowBarWidth of 0 reuses the stored width unchanged; any other value converts centimetres
  // at this resolution and scale.
  pixels.Narrow = narrowBarWidth == 0.0f
                      ? storedNarrow
                      : RoundPixels(PixelsFromCentimetres(resolution, scale, narrowBarWidth), rounding);
  // The product is taken in float from the unraised p: with p = 3 and a ratio of 3.0, h = 9.
  const float g = static_cast<float>(pixels.Narrow) * y2xRatio;
  pixels.Row = RoundPixels(static_cast<double>(g), rounding);
  // The raise comes after h is computed, so p = 0 yields p = 1 but h = 0, and the rows then have
  // no height.
  if (pixels.Narrow <= 0) pixels.Narrow = 1;
  return pixels;
}

int32_t Pdf417RenderResolution(const Device& target, const Device& screen, int16_t orientation) {
  const bool horizontal = RowsHorizontal(orientation);
  const int32_t resolution = horizontal ? target.HorizontalResolution() : target.VerticalResolution();
  // A target reporting 0 falls back to the screen along the same axis.
  if (resolution != 0) return resolution;
  return horizontal ? screen.HorizontalResolution() : screen.VerticalResolution();
}

int32_t Pdf417MeasureResolution(const Device& device, int16_t orientation) {
  // Measuring reads the axis perpendicular to the one Render uses.
  return RowsHorizontal(orientation) ? device.VerticalResolution() : device.HorizontalResolution();
}

Pdf417PaintScale Pdf417PaintResolution(const Device& target, const Device& screen, int16_t orientation,
                                       const DrawingBox& box) {
  const bool horizontal = RowsHorizontal(orientation);
  const int32_t screenResolution = horizontal ? screen.HorizontalResolution() : screen.VerticalResolution();
  int32_t targetResolution = horizontal ? target.HorizontalResolution() : target.VerticalResolution();
  // The target's resolution only feeds the scale; the screen's value is the one returned as the
  // resolution.
  if (targetResolution == 0) targetResolution = screenResolution;
  return Pdf417PaintScale{screenResolution, PaintScale(targetResolution, box)};
}

void DrawPdf417(DrawSurface& surface, const DrawingBox& box, const Pdf417Encoder& symbol,
                const Pdf417Appearance& appearance, Pdf417Pixels pixels) {
  const int64_t p = pixels.Narrow;
  const int64_t h = pixels.Row;
  const int64_t rows = symbol.RowCount();
  const int64_t symbolWidth = symbol.RowModules() * p;
  const int64_t symbolHeight = rows * h;
  const bool horizontal = RowsHorizontal(appearance.Orientation);
  const int64_t alongX = horizontal ? symbolWidth : symbolHeight;
  const int64_t alongY = horizontal ? symbolHeight : symbolWidth;

  // A symbol wider than the box gives a negative offset, clamped to 0, so the symbol overflows to
  // the right rather than the left: a box width of 100 and a symbol of 120 give -10, which becomes
  // 0.
  const int64_t x0 = std::max<int64_t>(0, (int64_t{box.Width} - alongX) / 2);
  const int64_t y0 = std::max<int64_t>(0, (int64_t{box.Height} - alongY) / 2);

  // The background covers the whole box even when no bars are drawn.
  Fill(surface, box.X0, box.Y0, int64_t{box.X0} + box.Width, int64_t{box.Y0} + box.Height, appearance.BackColor);
  if (appearance.Orientation >= 0 && appearance.Orientation <= 3)
    surface.FillModuleRuns(symbol.Modules(), PlaceBars(box, x0, y0, p, h, rows, appearance.Orientation),
                           appearance.BarColor);
  DrawBorder(surface, box, appearance.BorderStyle);
}

void PaintPdf417(DrawSurface& surface, const Device& screen, const DrawingBox& box, const Pdf417Encoder& symbol,
                 const Pdf417Appearance& appearance, int32_t& narrowPixels) {
  const Pdf417PaintScale paint = Pdf417PaintResolution(surface, screen, appearance.Orientation, box);
  const Pdf417Pixels pixels = ComputePdf417Pixels(narrowPixels, paint.Resolution, paint.Scale,
                                                  appearance.NarrowBarWidth, appearance.Y2XRatio, HalfRounding::Up);
  // The write-back happens before drawing, so the stored width follows every paint.
  narrowPixels = pixels.Narrow;
  DrawPdf417(surface, box, symbol, appearance, pixels);
}

void RenderPdf417(DrawSurface& target, const Device& screen, const DrawingBox& box, const Pdf417Encoder& symbol,
                  const Pdf417Appearance& appearance, int32_t& narrowPixels) {
  const int32_t resolution = Pdf417RenderResolution(target, screen, appearance.Orientation);
  const Pdf417Pixels pixels = ComputePdf417Pixels(narrowPixels, resolution, 1.0f, appearance.NarrowBarWidth,
                                                  appearance.Y2XRatio, HalfRounding::Down);
  narrowPixels = pixels.Narrow;
  // Switches to pixel units before drawing and restores them afterwards, so the surface's own
  // units are back in place when the call returns.
  target.UsePixelUnits();
  DrawPdf417(target, box, symbol, appearance, pixels);
  target.RestoreUnits();
}

Pdf417Size MeasurePdf417(const Device& device, const Pdf417Encoder& symbol, const Pdf417Appearance& appearance,
                         int32_t& narrowPixels) {
  const int32_t resolution = Pdf417MeasureResolution(device, appearance.Orientation);
  const Pdf417Pixels pixels = ComputePdf417Pixels(narrowPixels, resolution, 1.0f, appearance.NarrowBarWidth,
                                                  appearance.Y2XRatio, HalfRounding::Down);
  narrowPixels = pixels.Narrow;
  // narrowPixels is written back even after a failed Encode.
  if (symbol.RowCount() == 0) return Pdf417Size{};
  // The full symbol reports one module more than it draws.
  const int64_t modules = symbol.RowModules() + (symbol.Truncated() ? 0 : 1);
  return Pdf417Size{Clamp32(modules * pixels.Narrow), Clamp32(int64_t{symbol.RowCount()} * pixels.Row)};
}
}  // namespace tarn
