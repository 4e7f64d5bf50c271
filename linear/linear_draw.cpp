/*
 * Turns an encoded linear symbol into filled rectangles on a DrawSurface. ScaleFor picks a
 * whole-pixel module width and an exact row unit. LayoutLinear places rows, bearer bars and text
 * in an upright frame. DrawLinear paints the background, then bars, bearers and text through a
 * Placer that centres each rectangle in the box and turns it by orientation. The layout has to
 * come from the same encoder state that is drawn, because DrawLinear reads the text from the
 * encoder again. Each run of adjacent dark modules or font pixels becomes one rectangle.
 */
#include "linear/linear_draw.h"

#include <algorithm>
#include <cmath>

#include "core/module_pixels.h"
#include "linear/bitmap_font.h"

namespace tarn::linear {
namespace {

// Interleaved 2 of 5 bearer bars are three modules thick; a box leaves the standard's ten-module
// quiet zone between its sides and the bars.
constexpr int64_t kBearerModules = 3;
constexpr int64_t kBoxQuietModules = 10;
// The widest module a drawing takes: beyond it a symbol overflows every surface anyway, and the
// products below stay far inside 64 bits.
constexpr int32_t kMostNarrowPixels = 1 << 20;

// A rectangle in the upright frame, held in 64 bits so that module products cannot overflow before
// they are saturated to surface coordinates.
struct Rect {
  int64_t Left, Top, Width, Height;
};

// Places rectangles of the upright symbol (width x height) in the box by orientation, turning
// the same way the square-module controls turn their symbols.
class Placer {
 public:
  // a_ and b_ are the margins along the symbol's width and height. At orientations 1 and 3 the
  // width runs down the box, so it is measured against the box's height. For example, a box of
  // 200x100 and a symbol of 120x40 at orientation 1 give a_ = -10 and b_ = 80. A symbol larger
  // than the box gets negative margins and overflows evenly on both sides.
  Placer(const DrawingBox& box, int64_t width, int64_t height, int16_t orientation)
      : box_(box), height_(height), orientation_(orientation) {
    const bool upright = orientation == 0 || orientation == 2;
    a_ = ((upright ? box.Width : box.Height) - width) / 2;
    b_ = ((upright ? box.Height : box.Width) - height) / 2;
  }

  // The right and bottom edges are passed as coordinates, not as sizes. Each coordinate is
  // saturated on its own.
  void Fill(DrawSurface& surface, const Rect& r, uint32_t colour) const {
    const Rect d = Turn(r);
    surface.FillRectangle(SaturatedCoordinate(d.Left), SaturatedCoordinate(d.Top), SaturatedCoordinate(d.Left + d.Width), SaturatedCoordinate(d.Top + d.Height),
                          colour);
  }

 private:
  // Orientation 1 puts the upright top edge on the left and the upright left edge at the bottom.
  // Orientation 2 turns the symbol half round. Every other value, 3 in practice because DrawLinear
  // rejects the rest, puts the top edge on the right. Turned rectangles swap their width and
  // height.
  Rect Turn(const Rect& r) const {
    const int64_t x0 = box_.X0, y0 = box_.Y0, w = box_.Width, h = box_.Height;
    switch (orientation_) {
      case 0: return {x0 + a_ + r.Left, y0 + b_ + r.Top, r.Width, r.Height};
      case 1: return {x0 + b_ + r.Top, y0 + h - a_ - (r.Left + r.Width), r.Height, r.Width};
      case 2: return {x0 + w - a_ - (r.Left + r.Width), y0 + b_ + (height_ - r.Top - r.Height), r.Width, r.Height};
      default: return {x0 + b_ + (height_ - r.Top - r.Height), y0 + a_ + r.Left, r.Height, r.Width};
    }
  }

  DrawingBox box_;
  int64_t height_;
  int16_t orientation_;
  int64_t a_ = 0, b_ = 0;
};

bool HasText(const LinearEncoder& encoder, const LinearAppearance& look) {
  return look.ShowText && !encoder.Text().empty();
}

// Bearer bars only where the entry has them, and only the two forms of BearerBars.
bool DrawsBearers(const LinearEncoder& encoder, const LinearAppearance& look) {
  return encoder.Entry() != nullptr && encoder.Entry()->BearerBars && (look.BearerBars == 1 || look.BearerBars == 2);
}

// Merges each row's dark runs. With p = 2 and a row of dark, dark, light, dark, it fills x 0 width
// 4 and x 6 width 2.
void DrawBars(DrawSurface& surface, const Placer& place, const ModulePattern& modules, const LinearLayout& layout,
              int64_t p, uint32_t colour) {
  for (int32_t r = 0; r < modules.Rows; ++r) {
    const int64_t top = layout.BarsTop + layout.RowTops[static_cast<size_t>(r)];
    const int64_t height = layout.RowTops[static_cast<size_t>(r) + 1] - layout.RowTops[static_cast<size_t>(r)];
    // Rounding can leave a row with no pixels at all. Such a row is skipped rather than drawn with
    // a height of zero or less.
    if (height <= 0) continue;
    for (int32_t c = 0; c < modules.Columns;) {
      if (!modules.IsDark(r, c)) {
        ++c;
        continue;
      }
      const int32_t start = c;
      while (c < modules.Columns && modules.IsDark(r, c)) ++c;
      place.Fill(surface, {layout.BarsLeft + start * p, top, (c - start) * p, height}, colour);
    }
  }
}

// The top and bottom bars span the whole symbol width, box sides included. The box's vertical
// sides fill only the gap between those two bars.
void DrawBearers(DrawSurface& surface, const Placer& place, const LinearLayout& layout, int64_t barsHeight,
                 uint32_t colour) {
  const int64_t t = layout.Bearer, left = layout.SymbolLeft, width = layout.SymbolWidth;
  place.Fill(surface, {left, 0, width, t}, colour);
  place.Fill(surface, {left, t + barsHeight, width, t}, colour);
  if (!layout.Box) return;
  place.Fill(surface, {left, t, t, barsHeight}, colour);
  place.Fill(surface, {left + width - t, t, t, barsHeight}, colour);
}

// The text in font pixels merged into horizontal runs, each a rectangle of scale x scale pixels.
void DrawText(DrawSurface& surface, const Placer& place, std::string_view text, const LinearLayout& layout,
              uint32_t colour) {
  // Glyph i starts kGlyphWidth * s pixels after glyph i - 1, so the line is exactly the textWidth
  // that LayoutLinear reserved.
  const int64_t s = layout.TextScale;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = GlyphOf(text[i]);
    const int64_t left = layout.TextLeft + static_cast<int64_t>(i) * kGlyphWidth * s;
    for (int32_t y = 0; y < kGlyphHeight; ++y) {
      for (int32_t x = 0; x < kGlyphWidth;) {
        if (!PixelOf(glyph, x, y)) {
          ++x;
          continue;
        }
        const int32_t start = x;
        while (x < kGlyphWidth && PixelOf(glyph, x, y)) ++x;
        place.Fill(surface, {left + start * s, layout.TextTop + y * s, (x - start) * s, s}, colour);
      }
    }
  }
}

}  // namespace

// Narrow stays between 1 and kMostNarrowPixels, so a drawing always has visible bars. RowUnit is
// the unrounded pixel value when it is usable. It falls back to Narrow when the width is 0 or the
// exact value is out of range.
LinearScale ScaleFor(int32_t previous, int32_t resolution, float scale, float narrowBarWidth) {
  LinearScale result;
  result.Narrow = std::clamp(ModulePixelsFor(previous, resolution, scale, narrowBarWidth), 1, kMostNarrowPixels);
  const double exact = PixelsFromCentimetres(resolution, scale, narrowBarWidth);
  result.RowUnit = narrowBarWidth > 0.0f && exact > 0.0 && exact < kMostNarrowPixels ? exact : result.Narrow;
  return result;
}

LinearLayout LayoutLinear(const LinearEncoder& encoder, const EncodeResult& symbol, const LinearAppearance& look,
                          const LinearScale& scale) {
  LinearLayout layout;
  const int64_t p = scale.Narrow;
  layout.Module = p;
  // Matrix entries take the rounded module size for rows too, so their modules stay square.
  const bool square = encoder.Entry() != nullptr && encoder.Entry()->Form == Shape::Matrix;
  const double unit = square ? static_cast<double>(p) : scale.RowUnit;

  // Row boundaries rounded from the running total, so the rows add up to the whole height.
  double total = 0.0;
  // Rounding the running total keeps the rows summing to the rounded whole. Heights of 1.5 and 1.5
  // at a unit of 3 give boundaries 0, 5 and 9, so the rows are 5 and 4 pixels.
  layout.RowTops.push_back(0);
  for (float height : encoder.RowHeights()) {
    total += static_cast<double>(height);
    layout.RowTops.push_back(static_cast<int64_t>(std::llround(total * unit)));
  }
  const int64_t barsHeight = layout.RowTops.back();
  const int64_t barsWidth = symbol.Symbol.Columns * p;

  if (DrawsBearers(encoder, look)) {
    layout.Bearer = kBearerModules * p;
    layout.Box = look.BearerBars == 2;
  }
  // A box adds the bearer and a ten-module quiet zone on each side. With p = 2 the bearer is 6 and
  // the side is 26, so the symbol grows by 52 pixels.
  const int64_t side = layout.Box ? layout.Bearer + kBoxQuietModules * p : 0;
  layout.SymbolWidth = barsWidth + 2 * side;
  layout.BarsTop = layout.Bearer;
  int64_t height = barsHeight + 2 * layout.Bearer;
  int64_t textWidth = 0;
  if (HasText(encoder, look)) {
    // Text pixels are half a module, rounded up, and at least 1. A module of 1 gives 1, and a
    // module of 3 gives 2.
    layout.TextScale = std::max<int64_t>(1, (p + 1) / 2);
    textWidth = static_cast<int64_t>(encoder.Text().size()) * kGlyphWidth * layout.TextScale;
    // Two scaled font pixels of space separate the text from the bars or the bottom bearer.
    layout.TextTop = height + layout.TextScale * 2;
    height = layout.TextTop + kGlyphHeight * layout.TextScale;
  }
  // The frame is as wide as the wider of the symbol and the text, and the narrower one is centred
  // within it.
  layout.Width = std::max(layout.SymbolWidth, textWidth);
  layout.Height = height;
  layout.SymbolLeft = (layout.Width - layout.SymbolWidth) / 2;
  layout.BarsLeft = layout.SymbolLeft + side;
  layout.TextLeft = (layout.Width - textWidth) / 2;
  return layout;
}

LinearSize TurnedSize(const LinearLayout& layout, int16_t orientation) {
  if (orientation == 1 || orientation == 3) return {layout.Height, layout.Width};
  return {layout.Width, layout.Height};
}

void DrawLinear(DrawSurface& surface, const DrawingBox& box, const LinearEncoder& encoder,
                const EncodeResult& symbol, const LinearAppearance& look, const LinearLayout& layout) {
  surface.FillRectangle(box.X0, box.Y0, SaturatedCoordinate(int64_t{box.X0} + box.Width), SaturatedCoordinate(int64_t{box.Y0} + box.Height),
                        look.BackColor);
  // The background is filled before this check, so an out-of-range orientation still clears the
  // box.
  if (look.Orientation < 0 || look.Orientation > 3) return;
  const Placer place(box, layout.Width, layout.Height, look.Orientation);
  DrawBars(surface, place, symbol.Symbol, layout, layout.Module, look.BarColor);
  // The last row boundary is the total bar height, the same value LayoutLinear used to place the
  // bottom bearer.
  if (layout.Bearer > 0) DrawBearers(surface, place, layout, layout.RowTops.back(), look.BarColor);
  if (layout.TextScale > 0) DrawText(surface, place, encoder.Text(), layout, look.BarColor);
}

}  // namespace tarn::linear
