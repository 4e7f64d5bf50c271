#pragma once
// An Encapsulated PostScript picture of the drawing, for the command-line tool and the C library:
// a DrawSurface that writes one PostScript operation per drawing operation in drawing order.
#include <cstdint>
#include <span>
#include <string>

#include "core/device.h"
#include "render/draw_surface.h"
#include "render/vector_recorder.h"

namespace tarn {

class EpsRecorder final : public VectorRecorder {
 public:
  // A width x height pixel canvas at the resolutions of `reference`; the bounding box is its size
  // in points (1/72 inch) at those resolutions, so the picture prints at the size it has on screen.
  EpsRecorder(int32_t width, int32_t height, const Device& reference);

  // The complete EPS document; the recorder must not be drawn on afterwards.
  std::string Finish();

  // Ellipses become PostScript paths.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;

 private:
  void Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) override;
  void Line(Point from, Point to, uint32_t colour) override;
  void Polygon(std::span<const Point> points, uint32_t colour) override;
  // Emits a colour change only when the colour differs from the one in force: a symbol's
  // thousands of modules share one colour.
  void UseColour(uint32_t colour);

  int32_t width_;
  int32_t height_;
  std::string body_;
  ColourInForce colour_;
};

}  // namespace tarn
