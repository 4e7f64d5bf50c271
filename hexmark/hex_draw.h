#pragma once
// Drawing of the hexagonal symbol: background, bullseye and one module shape per dark module,
// turned about the bullseye centre.
#include <cstdint>

#include "core/device.h"
#include "core/drawing_box.h"
#include "core/module_pattern.h"
#include "hexmark/hex_geometry.h"
#include "render/draw_surface.h"

namespace tarn {

struct HexDrawSettings {
  DrawingBox Box;                 // the symbol is centred in it; it is filled with BackColour
  uint32_t BarColour = 0x000000;  // 0x00BBGGRR
  uint32_t BackColour = 0xFFFFFF;
  // 0..3; 1 turns a quarter turn clockwise about the bullseye centre. Other values draw the
  // background only.
  int16_t Orientation = 0;
  float Ratio = 1.0f;  // scales the symbol (the control keeps it within 0.7..3.0)
  HexResolutionRule Rule = HexResolutionRule::TargetVertical;
};

// Draws modules (33 x 30, as HexEncoder::Modules gives them) into the surface, which is also the
// device whose resolution the rule reads; screen is the fallback device of the SymbolAxis rule.
// Nothing is clipped: a symbol larger than the box overflows it on all sides.
void DrawHexmark(DrawSurface& surface, const ModulePattern& modules, const HexDrawSettings& settings,
                 const Device& screen);

// The same drawing with a geometry already computed (the part that does not read a device).
void DrawHexmarkGeometry(DrawSurface& surface, const ModulePattern& modules, const HexGeometry& geometry,
                         const HexDrawSettings& settings);

// Top-left corner of the symbol's bounding rectangle in the box (the same at every orientation).
Point HexSymbolOrigin(const HexGeometry& geometry, const DrawingBox& box);

// GetActualSize: the symbol's width 30 W and height 32 P + H for the device and rule, at
// orientation 0 whatever the orientation (the orientation only selects the axis of the
// SymbolAxis rule).
struct HexSize {
  int32_t Width = 0;
  int32_t Height = 0;
};
HexSize MeasureHexmark(const Device& target, const Device& screen, HexResolutionRule rule, int16_t orientation,
                       float ratio, const DrawingBox& box);

}  // namespace tarn
