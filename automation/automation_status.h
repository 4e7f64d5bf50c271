#pragma once
// The platform's status codes for late-bound calls and argument coercion (HRESULT values),
// alongside the control statuses of core/status.h.
#include "core/status.h"

namespace tarn::automation {

inline constexpr Status kMemberNotFound = PlatformStatus(0x80020003u);  // no such DISPID / kind
inline constexpr Status kTypeMismatch = PlatformStatus(0x80020005u);    // argument not convertible
inline constexpr Status kUnknownName = PlatformStatus(0x80020006u);     // name without a DISPID
inline constexpr Status kOverflow = PlatformStatus(0x8002000Au);        // value outside the type's range
inline constexpr Status kBadParamCount = PlatformStatus(0x8002000Eu);   // wrong number of arguments
inline constexpr Status kInvalidArgument = PlatformStatus(0x80070057u);
// A storage without the stream a load asks for.
inline constexpr Status kStreamNotFound = PlatformStatus(0x80030002u);

}  // namespace tarn::automation
