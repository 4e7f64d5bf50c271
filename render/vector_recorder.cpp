#include "render/vector_recorder.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace tarn {

double PagePoints(int32_t pixels, int32_t dpi) { return std::max(pixels, 0) * 72.0 / UsableDpi(dpi); }

void ColourRun::AddRectangle(const PixelBox& box, uint32_t colour) {
  colour_ = colour;
  boxes_.push_back(box);
}

void ColourRun::AddPolygon(std::span<const Point> points, uint32_t colour) {
  colour_ = colour;
  polygonPoints_.insert(polygonPoints_.end(), points.begin(), points.end());
  polygonSizes_.push_back(points.size());
}

void ColourRun::Clear() {
  boxes_.clear();
  polygonPoints_.clear();
  polygonSizes_.clear();
}

namespace {

// Joins rectangles that abut or overlap along one axis and agree on the other: their union is
// the rectangle returned. `Horizontal` picks the axis (true: horizontal neighbours on one band).
template <bool Horizontal>
std::vector<PixelBox> MergeAlong(std::vector<PixelBox> boxes) {
  auto key = [](const PixelBox& b) {
    return Horizontal ? std::tuple{b.Top, b.Height, b.Left} : std::tuple{b.Left, b.Width, b.Top};
  };
  std::sort(boxes.begin(), boxes.end(), [&](const PixelBox& a, const PixelBox& b) { return key(a) < key(b); });
  std::vector<PixelBox> merged;
  for (const PixelBox& b : boxes) {
    if (!merged.empty()) {
      PixelBox& last = merged.back();
      if (Horizontal && last.Top == b.Top && last.Height == b.Height && b.Left <= last.Left + last.Width) {
        last.Width = std::max(last.Left + last.Width, b.Left + b.Width) - last.Left;
        continue;
      }
      if (!Horizontal && last.Left == b.Left && last.Width == b.Width && b.Top <= last.Top + last.Height) {
        last.Height = std::max(last.Top + last.Height, b.Top + b.Height) - last.Top;
        continue;
      }
    }
    merged.push_back(b);
  }
  return merged;
}

}  // namespace

// Runs along each row first, then runs of equal rows stacked into one rectangle.
std::vector<PixelBox> ColourRun::MergedRectangles() const {
  std::vector<PixelBox> merged = MergeAlong<false>(MergeAlong<true>(boxes_));
  std::sort(merged.begin(), merged.end(),
            [](const PixelBox& a, const PixelBox& b) { return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left); });
  return merged;
}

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
