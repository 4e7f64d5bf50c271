#pragma once
// A device is anything that reports a resolution: the screen, a printer, a drawing surface.
#include <cstdint>

namespace tarn {

class Device {
 public:
  virtual ~Device() = default;
  // Dots per inch along the device's x and y axes; 0 when the device cannot tell.
  virtual int32_t HorizontalResolution() const = 0;
  virtual int32_t VerticalResolution() const = 0;
};

// A device with fixed resolutions: the screen of a build without a window system, or a test device.
class FixedDevice final : public Device {
 public:
  constexpr FixedDevice(int32_t horizontal, int32_t vertical) : horizontal_(horizontal), vertical_(vertical) {}
  int32_t HorizontalResolution() const override { return horizontal_; }
  int32_t VerticalResolution() const override { return vertical_; }

 private:
  int32_t horizontal_;
  int32_t vertical_;
};

inline constexpr int32_t kDefaultScreenResolution = 96;

// Stands in for a target a query needs but was not given: it reports no resolution.
inline const FixedDevice kNoResolutionDevice{0, 0};

}  // namespace tarn
