#include "render/vector_recorder.h"

#include <algorithm>
#include <optional>

namespace tarn {

void VectorRecorder::PixelRectangle(int64_t left, int64_t top, int64_t width, int64_t height, uint32_t colour) {
  // Cut to the picture, as a raster drops the pixels outside it (a border's line ends one pixel
  // beyond the box).
  const int64_t right = std::min<int64_t>(left + width, width_), bottom = std::min<int64_t>(top + height, height_);
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  if (right > left && bottom > top) Rectangle(left, top, right - left, bottom - top, colour);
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
