/*
 * Decides whether a box may be drawn as a raster or recorded as a metafile, and turns a refusal
 * into a sentence for the caller. The fit functions return a BoxFit. BoxFitReason takes that fit
 * and the same sides, and names the bound that was broken; for a raster it also gives the bytes
 * the box would need.
 */
#include "render/drawing_budget.h"

#include <cstdio>

namespace tarn {
namespace {

// "13.4 GiB", "300.0 MiB": a byte count for a message.
std::string ByteText(uint64_t bytes) {
  // Counts of 1 GiB and more are shown in GiB, smaller ones in MiB.
  const bool gibibytes = bytes >= (uint64_t{1} << 30);
  const double value = static_cast<double>(bytes) / static_cast<double>(gibibytes ? uint64_t{1} << 30 : uint64_t{1} << 20);
  char text[48];
  // Whole amounts (the budget itself) without a fraction: "256 MiB", "13.4 GiB".
  const bool whole = value == static_cast<double>(static_cast<uint64_t>(value));
  std::snprintf(text, sizeof text, whole ? "%.0f %s" : "%.1f %s", value, gibibytes ? "GiB" : "MiB");
  return text;
}

std::string BoxText(int32_t width, int32_t height) {
  return "a " + std::to_string(width) + " x " + std::to_string(height) + " box";
}

}  // namespace

BoxFit FitRasterBox(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return BoxFit::NoPixels;
  // The sides widen to 64 bits before they are multiplied. For example, 8192 x 8192 = 67,108,864
  // pixels fits exactly, while 8193 x 8192 is over the budget.
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  return pixels > kRasterBudgetPixels ? BoxFit::OverRasterBudget : BoxFit::Fits;
}

BoxFit FitMetafileBox(int32_t width, int32_t height) {
  // The side check comes first and catches either sign, so a width of -40000 gives
  // OverMetafileSide, not NoPixels.
  auto beyond = [](int32_t side) { return side > kMaxMetafileSide || side < -kMaxMetafileSide; };
  if (beyond(width) || beyond(height)) return BoxFit::OverMetafileSide;
  return width <= 0 || height <= 0 ? BoxFit::NoPixels : BoxFit::Fits;
}

std::string BoxFitReason(BoxFit fit, int32_t width, int32_t height) {
  switch (fit) {
    case BoxFit::Fits: return {};
    case BoxFit::NoPixels: return BoxText(width, height) + " has no pixels";
    case BoxFit::OverRasterBudget: {
      // This is the same product that FitRasterBox compared in pixels, now taken at 4 bytes a
      // pixel.
      const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * kRasterBytesPerPixel;
      return BoxText(width, height) + " needs " + ByteText(bytes) + " of working pixels, more than the " +
             ByteText(kRasterBudgetBytes) + " a drawing may take";
    }
    case BoxFit::OverMetafileSide:
      return BoxText(width, height) + " has a side beyond the " + std::to_string(kMaxMetafileSide) +
             " pixels a metafile's coordinates hold";
  }
  return {};
}

}  // namespace tarn
