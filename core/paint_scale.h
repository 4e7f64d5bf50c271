#pragma once
// The paint path's factor 15: a host paint or export aimed at a printer-like target, or into a
// very large box, draws with 15 times the screen's resolution, so the symbol keeps its physical
// size on a device with far more pixels per centimetre than the screen it was measured on.
#include <cstdint>

#include "core/drawing_box.h"

namespace tarn {

inline constexpr float kHighResolutionFactor = 15.0f;
// Resolutions above this (dots per inch, along the symbol's axis) count as printer-like.
inline constexpr int32_t kHighResolutionThreshold = 200;
// A box whose sides both exceed this many pixels counts as very large.
inline constexpr int32_t kLargeBoxThreshold = 1000;

constexpr bool IsLargeBox(const DrawingBox& box) {
  return box.Width > kLargeBoxThreshold && box.Height > kLargeBoxThreshold;
}

// 15 when the target resolution is printer-like or the box very large, otherwise 1.
constexpr float PaintScale(int32_t targetResolution, const DrawingBox& box) {
  return (targetResolution > kHighResolutionThreshold || IsLargeBox(box)) ? kHighResolutionFactor : 1.0f;
}

}  // namespace tarn
