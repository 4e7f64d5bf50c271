#pragma once
// DllRegisterServer / DllUnregisterServer: the library's registry script (the same data as
// `tarn registry`) executed against the registry, and its embedded type library (un)registered.
#include <windows.h>

#include "automation/identity.h"

namespace tarn::automation::com {

// Writes the keys for the library at its own path, then registers the type library. On any
// failure the keys written so far are removed again and the failure returned.
HRESULT RegisterServer(const ControlIdentity& identity);
// Removes the owned keys (the CLSID key itself stays) and the type library's registration.
// Keys already absent are not a failure.
HRESULT UnregisterServer(const ControlIdentity& identity);

}  // namespace tarn::automation::com
