#pragma once
// An SVG picture of the drawing, for the command-line tool: a DrawSurface that writes one SVG
// element per operation in drawing order.
#include <cstdint>
#include <string>

#include "core/device.h"
#include "core/status.h"
#include "render/draw_surface.h"
#include "render/function_ref.h"

namespace tarn {

class SvgRecorder final : public DrawSurface {
 public:
  // A width x height canvas (one SVG unit per pixel) at the resolutions of `reference`.
  SvgRecorder(int32_t width, int32_t height, const Device& reference);

  // The complete SVG document; the recorder must not be drawn on afterwards.
  std::string Finish();

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  // Fills, pixels and horizontal or vertical lines become rectangles on whole pixels (the same
  // pixels a raster would set); other lines, ellipses and polygons become their SVG shapes.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { pen_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;

 private:
  void Rect(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour);

  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  std::string body_;
  std::string head_;
  uint32_t pen_ = 0x000000;
  Point current_{};
};

// Draws with `draw` onto an SvgRecorder of width x height and writes the document to `path` (the
// old file is kept on failure). Returns kOk, kNothingDone when no symbol fits (the empty canvas
// is written), or the status of WriteFileReplacing.
Status WriteSvg(const std::string& path, int32_t width, int32_t height, const Device& screen,
                FunctionRef<bool(DrawSurface&)> draw);

}  // namespace tarn
