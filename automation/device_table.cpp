/*
 * Maps integer device handles to drawing surfaces in a vector of pairs; Find scans it linearly and
 * Remove erases every matching entry.
 */
#include "automation/device_table.h"

#include <algorithm>

namespace tarn::automation {

int32_t DeviceTable::Add(DrawSurface& surface) {
  entries_.emplace_back(next_, &surface);
  // Post-increment returns the current counter, so the first surface gets 1 and the second 2.
  return next_++;
}

void DeviceTable::Remove(int32_t handle) {
  std::erase_if(entries_, [handle](const auto& entry) { return entry.first == handle; });
}

DrawSurface* DeviceTable::Find(int32_t handle) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [handle](const auto& entry) { return entry.first == handle; });
  return it == entries_.end() ? nullptr : it->second;
}

}  // namespace tarn::automation
