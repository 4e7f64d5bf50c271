#pragma once
// The object table of a metafile recording: a created pen or brush takes the lowest free index,
// as the platform's recorder assigns them, and a deleted one frees it again.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarn {

class ObjectSlots {
 public:
  // firstIndex: 0 for Windows metafiles, 1 for enhanced metafiles (index 0 is reserved there).
  explicit ObjectSlots(uint32_t firstIndex) : first_(firstIndex) {}

  uint32_t Acquire() {
    size_t slot = 0;
    while (slot < used_.size() && used_[slot]) ++slot;
    if (slot == used_.size()) used_.push_back(false);
    used_[slot] = true;
    return first_ + static_cast<uint32_t>(slot);
  }
  void Release(uint32_t index) { used_[index - first_] = false; }
  // The size the table ever needed (number of slots, not counting the reserved ones).
  uint32_t Peak() const { return static_cast<uint32_t>(used_.size()); }

 private:
  uint32_t first_;
  std::vector<bool> used_;
};

}  // namespace tarn
