#pragma once
// The platform's HRESULT and the shell's Status are the same 32-bit codes; this is the one place
// that says so, for the bridges that hand a platform failure to the portable code.
#include <windows.h>

#include <cstdint>

#include "core/status.h"

namespace tarn::activex::com {

inline Status FromHresult(HRESULT hr) { return static_cast<Status>(static_cast<int32_t>(hr)); }

}  // namespace tarn::activex::com
