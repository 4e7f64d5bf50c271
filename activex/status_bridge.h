#pragma once
// Platform results and the controls' statuses are the same 32-bit codes; the conversion only
// changes the type.
#include <windows.h>

#include "core/status.h"

namespace tarn::automation::com {

inline Status FromHresult(HRESULT hr) { return PlatformStatus(static_cast<uint32_t>(hr)); }

}  // namespace tarn::automation::com
