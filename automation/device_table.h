#pragma once
// Device handles on a platform without device contexts. Render and GetActualSize take the device
// as a 32-bit integer; the host registers its drawing surfaces here and passes the handle it got.
#include <cstdint>
#include <utility>
#include <vector>

#include "render/draw_surface.h"

namespace tarn::automation {

// The interface passes a device as a 32-bit signed integer; a platform handle is pointer-sized and
// the integer is widened to it by sign extension.
constexpr intptr_t WidenDeviceHandle(int32_t value) { return static_cast<intptr_t>(value); }
static_assert(WidenDeviceHandle(-1) == intptr_t{-1});

class DeviceTable {
 public:
  virtual ~DeviceTable() = default;
  // Registers surface (which must outlive its entry) and returns its handle: 1, 2, ... in order
  // of registration, never 0 (the null device) and never reused.
  int32_t Add(DrawSurface& surface);
  // Forgets a handle; unknown handles are ignored.
  void Remove(int32_t handle);
  // The surface of a handle, or null for 0 and unknown handles. A platform with device handles
  // of its own overrides it to look the handle up there.
  virtual DrawSurface* Find(int32_t handle) const;

 private:
  std::vector<std::pair<int32_t, DrawSurface*>> entries_;
  int32_t next_ = 1;
};

}  // namespace tarn::automation
