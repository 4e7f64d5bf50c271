#pragma once
// Class, interface and library identifiers in the platform's 128-bit GUID layout.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::automation {

struct Guid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  std::array<uint8_t, 8> Data4{};
  friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

namespace detail {

consteval uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  throw "not a hexadecimal digit";  // a compile-time error: the literal is malformed
}

consteval uint32_t HexField(std::string_view text, size_t first, size_t digits) {
  uint32_t value = 0;
  for (size_t i = first; i < first + digits; ++i) value = value * 16 + HexDigit(text[i]);
  return value;
}

}  // namespace detail

// The GUID written as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (no braces), checked at compile time.
consteval Guid MakeGuid(std::string_view text) {
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    throw "a GUID is written as 8-4-4-4-12 hexadecimal digits";
  }
  Guid guid;
  guid.Data1 = detail::HexField(text, 0, 8);
  guid.Data2 = static_cast<uint16_t>(detail::HexField(text, 9, 4));
  guid.Data3 = static_cast<uint16_t>(detail::HexField(text, 14, 4));
  for (size_t i = 0; i < 2; ++i) guid.Data4[i] = static_cast<uint8_t>(detail::HexField(text, 19 + 2 * i, 2));
  for (size_t i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<uint8_t>(detail::HexField(text, 24 + 2 * i, 2));
  return guid;
}

// "{D8CA5EAA-398F-4E93-BD00-C8758B14D79C}": upper case in braces, as the registry holds it.
std::string ToRegistryString(const Guid& guid);
// "d8ca5eaa-398f-4e93-bd00-c8758b14d79c": lower case without braces, as an IDL uuid() takes it.
std::string ToIdlString(const Guid& guid);

}  // namespace tarn::automation
