#pragma once
// An SVG picture of the drawing, for the command-line tool: a DrawSurface that writes its
// operations in drawing order, consecutive rectangles of one colour as one path (a symbol's
// modules: horizontal runs merged, then runs of equal rows stacked into one rectangle).
#include <cstdint>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/status.h"
#include "render/draw_surface.h"
#include "render/function_ref.h"
#include "render/vector_recorder.h"

namespace tarn {

class SvgRecorder final : public VectorRecorder {
 public:
  // A width x height canvas (one SVG unit per pixel) at the resolutions of `reference`.
  SvgRecorder(int32_t width, int32_t height, const Device& reference);

  // The complete SVG document; the recorder must not be drawn on afterwards.
  std::string Finish();

  // Ellipses become their SVG shapes.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;

 private:
  void Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) override;
  void Line(Point from, Point to, uint32_t colour) override;
  void Polygon(std::span<const Point> points, uint32_t colour) override;
  // Writes the rectangles gathered so far as one path.
  void FlushRectangles();

  ColourRun run_;  // rectangles not yet written
  std::string body_;
  std::string head_;
};

// Draws with `draw` onto an SvgRecorder of width x height and writes the document to `path` (the
// old file is kept on failure). Returns kOk, kNothingDone when no symbol fits (the empty canvas
// is written), or the status of WriteFileReplacing.
Status WriteSvg(const std::string& path, int32_t width, int32_t height, const Device& screen,
                FunctionRef<bool(DrawSurface&)> draw);

}  // namespace tarn
