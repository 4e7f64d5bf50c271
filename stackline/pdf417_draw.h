#pragma once
// Drawing of an encoded PDF417 symbol: bar and row sizes in device pixels, centring in the drawing
// box, the four orientations, and the box border.
#include <cstdint>

#include "core/device.h"
#include "core/drawing_box.h"
#include "render/draw_surface.h"
#include "stackline/pdf417_encoder.h"

namespace tarn {

// The drawing properties of the PDF417 control.
struct Pdf417Appearance {
  // Width of one module in centimetres; 0 keeps the previous module width in pixels.
  float NarrowBarWidth = 0.07f;
  // Row height divided by module width.
  float Y2XRatio = 3.0f;
  // 0, 1, 2, 3 for 0, 90, 180, 270 degrees; other values draw no bars.
  int16_t Orientation = 0;
  // 0 none, 1 dashed, 2 solid, other values none.
  int16_t BorderStyle = 0;
  uint32_t BarColor = 0x000000;
  uint32_t BackColor = 0xFFFFFF;
};

// How a pixel size with a fraction of exactly one half rounds: Render and GetActualSize round
// up only above one half, the paint and the exports from one half on.
enum class HalfRounding { Down, Up };

// NarrowPixels p (one module) and RowPixels h (one row).
struct Pdf417Pixels {
  int32_t Narrow = 1;
  int32_t Row = 0;
};

// p = resolution x scale x NarrowBarWidth / 2.54 rounded, or storedNarrow when NarrowBarWidth is
// 0; h = p x Y2XRatio rounded the same way; then p is raised to 1 when it is 0 or less (h stays
// as computed from the unraised p). Sizes beyond the 32-bit range are clamped.
Pdf417Pixels ComputePdf417Pixels(int32_t storedNarrow, int32_t resolution, float scale, float narrowBarWidth,
                                 float y2xRatio, HalfRounding rounding);

// Resolution for Render: the target's horizontal resolution at Orientation 0 and 2, its vertical
// one otherwise; the screen's along the same axis when the target reports 0.
int32_t Pdf417RenderResolution(const Device& target, const Device& screen, int16_t orientation);
// Resolution for GetActualSize: the device's vertical resolution at Orientation 0 and 2, its
// horizontal one otherwise.
int32_t Pdf417MeasureResolution(const Device& device, int16_t orientation);

// Resolution and scale of the paint path and the exports: the screen's resolution along the
// symbol's horizontal axis, scaled by 15 for targets above 200 dpi along that axis (the screen's
// value standing in for a target that reports 0) or for boxes larger than 1000 x 1000.
struct Pdf417PaintScale {
  int32_t Resolution = 0;
  float Scale = 1.0f;
};
Pdf417PaintScale Pdf417PaintResolution(const Device& target, const Device& screen, int16_t orientation,
                                       const DrawingBox& box);

// Draws the symbol of the encoder's last Encode with the given sizes: background over the whole
// box, one rectangle per bar centred in the box (offsets below 0 become 0), then the border.
// After a failed Encode only the background and the border are drawn.
void DrawPdf417(DrawSurface& surface, const DrawingBox& box, const Pdf417Encoder& symbol,
                const Pdf417Appearance& appearance, Pdf417Pixels pixels);

// The host's paint and the exports (which pass their own surface and the box with its origin at
// 0, 0): sizes by the paint rule, then DrawPdf417. narrowPixels is the control's stored module
// width, read when NarrowBarWidth is 0 and replaced by the width drawn.
void PaintPdf417(DrawSurface& surface, const Device& screen, const DrawingBox& box, const Pdf417Encoder& symbol,
                 const Pdf417Appearance& appearance, int32_t& narrowPixels);

// Render: sizes by the Render rule, drawing in device pixel units for the duration of the call.
void RenderPdf417(DrawSurface& target, const Device& screen, const DrawingBox& box, const Pdf417Encoder& symbol,
                  const Pdf417Appearance& appearance, int32_t& narrowPixels);

// GetActualSize: the unrotated symbol in device pixels, (RowModules + 1) x p wide for the full
// symbol (one module more than drawn), RowModules x p when truncated, and R x h high; 0 x 0
// after a failed Encode. device is the screen or the target, as the caller chooses.
struct Pdf417Size {
  int32_t Width = 0;
  int32_t Height = 0;
};
Pdf417Size MeasurePdf417(const Device& device, const Pdf417Encoder& symbol, const Pdf417Appearance& appearance,
                         int32_t& narrowPixels);


}  // namespace tarn
