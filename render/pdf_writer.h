#pragma once
// A PDF 1.4 page of the drawing, for the command-line tool and the C library: a DrawSurface that
// writes the shapes of one colour drawn one after another as one path (a symbol's modules: runs
// merged into whole-pixel rectangles as the SVG's are) on a page of the picture's size in points
// at its resolutions. The bytes depend on the drawing alone: no date, no document ID.
#include <cstdint>
#include <span>
#include <string>

#include "core/device.h"
#include "render/vector_recorder.h"

namespace tarn {

class PdfRecorder final : public VectorRecorder {
 public:
  // A width x height pixel canvas at the resolutions of `reference`; the page (MediaBox) is its
  // size in points (1/72 inch) at those resolutions.
  PdfRecorder(int32_t width, int32_t height, const Device& reference);

  // The complete PDF file; the recorder must not be drawn on afterwards.
  std::string Finish();

  // Ellipses become four Bézier curves each.
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;

 private:
  void Rectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) override;
  void Line(Point from, Point to, uint32_t colour) override;
  void Polygon(std::span<const Point> points, uint32_t colour) override;
  // Writes the run of one colour gathered so far.
  void FlushRun();
  // Emit a colour change only when the colour differs from the one in force.
  void UseFill(uint32_t colour);
  void UseStroke(uint32_t colour);

  int32_t width_;
  int32_t height_;
  ColourRun run_;
  std::string content_;
  ColourInForce fill_;
  ColourInForce stroke_;
};

}  // namespace tarn
