#pragma once
// Byte streams and storages as the persistence channels see them, with in-memory implementations.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace tarn::automation {

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to bytes.size() bytes from the current position; *count receives how many were read,
  // fewer at the end of the data (which is not a failure of the stream).
  virtual Status Read(std::span<uint8_t> bytes, size_t* count) = 0;
  // Writes all bytes at the current position. kOk or the stream's failure.
  virtual Status Write(std::span<const uint8_t> bytes) = 0;
  // Whether the stream reports its statistics (size, dates); some hosts' streams do not.
  virtual bool HasStatistics() const = 0;
};

class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}

  Status Read(std::span<uint8_t> bytes, size_t* count) override;
  Status Write(std::span<const uint8_t> bytes) override;
  bool HasStatistics() const override { return statistics_; }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Position() const { return position_; }
  void Rewind() { position_ = 0; }
  void SetStatistics(bool available) { statistics_ = available; }
  // Writes that would take the stream past `bytes` fail with kWriteFault and write nothing.
  void LimitSize(size_t bytes) { limit_ = bytes; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  size_t limit_ = SIZE_MAX;
  bool statistics_ = true;
};

// Named streams inside one storage.
class Storage {
 public:
  virtual ~Storage() = default;
  // A new empty stream of that name, replacing one that exists; the storage owns it.
  virtual Status CreateStream(std::u16string_view name, Stream** stream) = 0;
  // The existing stream of that name, positioned at its start; kStreamNotFound when there is none.
  virtual Status OpenStream(std::u16string_view name, Stream** stream) = 0;
};

class MemoryStorage final : public Storage {
 public:
  Status CreateStream(std::u16string_view name, Stream** stream) override;
  Status OpenStream(std::u16string_view name, Stream** stream) override;
  // The stream of that name, or null.
  MemoryStream* Find(std::u16string_view name) const;

 private:
  std::map<std::u16string, std::unique_ptr<MemoryStream>, std::less<>> streams_;
};

}  // namespace tarn::automation
