/*
 * MemoryStream keeps its bytes in a vector with one cursor that Read and Write both advance;
 * MemoryStorage owns one stream per name and hands out pointers to it.
 */
#include "automation/stream.h"

#include <algorithm>

#include "automation/automation_status.h"

namespace tarn::automation {

Status MemoryStream::Read(std::span<uint8_t> bytes, size_t* count) {
  const size_t available = bytes_.size() - std::min(position_, bytes_.size());
  const size_t n = std::min(bytes.size(), available);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, bytes.begin());
  position_ += n;
  if (count != nullptr) *count = n;
  return kOk;
}

Status MemoryStream::Write(std::span<const uint8_t> bytes) {
  // Comparing against the limit minus the size cannot overflow: with limit 10, position 8 and 3
  // bytes, 8 > 7 refuses the write.
  if (bytes.size() > limit_ || position_ > limit_ - bytes.size()) return kWriteFault;
  if (bytes_.size() < position_ + bytes.size()) bytes_.resize(position_ + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ += bytes.size();
  return kOk;
}

Status MemoryStorage::CreateStream(std::u16string_view name, Stream** stream) {
  if (stream == nullptr) return kInvalidPointer;
  // Assigning to the slot destroys any stream already under that name, so pointers handed out for
  // it earlier stop being valid.
  auto& slot = streams_[std::u16string(name)];
  slot = std::make_unique<MemoryStream>();
  *stream = slot.get();
  return kOk;
}

Status MemoryStorage::OpenStream(std::u16string_view name, Stream** stream) {
  if (stream == nullptr) return kInvalidPointer;
  MemoryStream* found = Find(name);
  if (found == nullptr) return kStreamNotFound;
  found->Rewind();
  *stream = found;
  return kOk;
}

MemoryStream* MemoryStorage::Find(std::u16string_view name) const {
  // The transparent std::less<> lets the view be looked up without building a u16string.
  auto it = streams_.find(name);
  return it == streams_.end() ? nullptr : it->second.get();
}

}  // namespace tarn::automation
