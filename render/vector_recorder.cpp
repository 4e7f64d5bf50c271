#include "render/vector_recorder.h"

#include <optional>

namespace tarn {

void VectorRecorder::PixelRectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) {
  if (width > 0 && height > 0) Rectangle(left, top, width, height, colour);
}

void VectorRecorder::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  PixelRectangle(left, top, int64_t{right} - left, int64_t{bottom} - top, colour);
}

void VectorRecorder::LineTo(int32_t x, int32_t y) {
  const Point from = current_;
  current_ = Point{x, y};
  if (const std::optional<PixelRun> pixels = AxisLinePixels(from, current_)) {
    PixelRectangle(pixels->Left, pixels->Top, pixels->Width, pixels->Height, pen_);
  } else {
    Line(from, current_, pen_);
  }
}

}  // namespace tarn
