#pragma once
// Drawing of linear symbols: rows of bars with their own heights (or square modules for the
// matrix codes of the list), bearer bars, and the human-readable line under the symbol, centred
// in the DrawingBox and turned by Orientation like the other controls' symbols.
#include <cstdint>
#include <vector>

#include "core/device.h"
#include "core/drawing_box.h"
#include "render/draw_surface.h"
#include "linear/linear_encoder.h"

namespace tarn::linear {

struct LinearAppearance {
  float NarrowBarWidth = 0.07f;  // centimetres
  int16_t Orientation = 0;
  uint32_t BarColor = 0x000000;
  uint32_t BackColor = 0xFFFFFF;
  bool ShowText = false;
  int16_t BearerBars = 0;
};

// Pixels of one module: across the bars (whole pixels, so every bar keeps its width) and along
// them (exact, so that the bar height keeps its length in centimetres). Matrix codes use the
// whole-pixel size both ways to keep their modules square.
struct LinearScale {
  int32_t Narrow = 1;
  double RowUnit = 1.0;
};

// Module pixels for a drawing at `resolution` dots per inch times `scale`; previous is kept
// when NarrowBarWidth is 0.
LinearScale ScaleFor(int32_t previous, int32_t resolution, float scale, float narrowBarWidth);

// Where everything sits in the upright symbol (Orientation 0), in pixels from its top-left corner.
struct LinearLayout {
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t Module = 0;           // pixels of one module across the bars
  int64_t BarsLeft = 0;         // the first module column
  int64_t BarsTop = 0;          // the first row, below a top bearer bar
  std::vector<int64_t> RowTops;  // row r spans RowTops[r] to RowTops[r + 1], from BarsTop
  int64_t SymbolLeft = 0;       // the bars with their bearer bars or box
  int64_t SymbolWidth = 0;
  int64_t Bearer = 0;           // thickness of the bearer bars, 0 without
  bool Box = false;
  int64_t TextTop = 0;
  int64_t TextLeft = 0;
  int64_t TextScale = 0;        // pixels per font pixel; 0 without text
};

LinearLayout LayoutLinear(const LinearEncoder& encoder, const EncodeResult& symbol, const LinearAppearance& look,
                          const LinearScale& scale);

// The symbol's size in pixels as drawn: width and height exchanged at Orientation 1 and 3.
struct LinearSize {
  int64_t Width = 0;
  int64_t Height = 0;
};
LinearSize TurnedSize(const LinearLayout& layout, int16_t orientation);

// Fills the box with BackColor and draws the symbol centred in it. Orientation outside 0 to 3
// draws the background only.
void DrawLinear(DrawSurface& surface, const DrawingBox& box, const LinearEncoder& encoder,
                const EncodeResult& symbol, const LinearAppearance& look, const LinearLayout& layout);

}  // namespace tarn::linear
