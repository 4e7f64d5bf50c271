#pragma once
// Little-endian byte packing for the file formats written and read here (BMP, WMF, EMF).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarn::le {

inline void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}
// Signed values are stored in two's complement; a value wider than the field keeps its low bits.
inline void PutI16(std::vector<uint8_t>& out, int64_t value) { PutU16(out, static_cast<uint16_t>(value)); }
inline void PutI32(std::vector<uint8_t>& out, int64_t value) { PutU32(out, static_cast<uint32_t>(value)); }

// Overwrites an already reserved field.
inline void SetU16(std::vector<uint8_t>& out, size_t offset, uint16_t value) {
  out[offset] = static_cast<uint8_t>(value);
  out[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void SetU32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
  SetU16(out, offset, static_cast<uint16_t>(value));
  SetU16(out, offset + 2, static_cast<uint16_t>(value >> 16));
}

// Readers; the caller checks that offset + size <= bytes.size().
inline uint16_t GetU16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline uint32_t GetU32(std::span<const uint8_t> bytes, size_t offset) {
  return GetU16(bytes, offset) | (static_cast<uint32_t>(GetU16(bytes, offset + 2)) << 16);
}
inline int16_t GetI16(std::span<const uint8_t> bytes, size_t offset) { return static_cast<int16_t>(GetU16(bytes, offset)); }
inline int32_t GetI32(std::span<const uint8_t> bytes, size_t offset) { return static_cast<int32_t>(GetU32(bytes, offset)); }

}  // namespace tarn::le
