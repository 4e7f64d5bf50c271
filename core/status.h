#pragma once
// Status codes returned by every interface member of a control.
#include <cstdint>
#include <new>

namespace tarn {

// A status is a 32-bit code, as the interface passes it; a caller that drops one is told so.
enum [[nodiscard]] Status : int32_t {
  kOk = 0,
  // The request did nothing: no symbol fits, an edit refused by the host, a message not taken.
  kNothingDone = 1,
};
// A platform error code (an HRESULT, written as the unsigned hex the platform documents).
constexpr Status PlatformStatus(uint32_t code) { return static_cast<Status>(static_cast<int32_t>(code)); }

// Platform error codes for the few failures the interface reports.
inline constexpr Status kInvalidPointer = PlatformStatus(0x80004003u);
inline constexpr Status kOutOfMemory = PlatformStatus(0x8007000Eu);
inline constexpr Status kFailed = PlatformStatus(0x80004005u);
inline constexpr Status kAccessDenied = PlatformStatus(0x80070005u);
inline constexpr Status kWriteFault = PlatformStatus(0x8007001Du);
inline constexpr Status kNotImplemented = PlatformStatus(0x80004001u);

// Runs one interface member and answers kOutOfMemory when the allocator is exhausted. Members
// allocate freely and never catch std::bad_alloc themselves: the entry points a host reaches
// (late-bound dispatch, the platform interfaces, the tool) each run their member through here.
template <typename Member>
Status CatchOutOfMemory(Member&& member) noexcept {
  try {
    return member();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

// Booleans cross the interface as -1 (true) and 0 (false).
using InterfaceBool = int16_t;
inline constexpr InterfaceBool kTrue = -1;
inline constexpr InterfaceBool kFalse = 0;

inline constexpr InterfaceBool ToInterfaceBool(bool value) { return value ? kTrue : kFalse; }

}  // namespace tarn
