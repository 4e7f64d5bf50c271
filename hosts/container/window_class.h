#pragma once
// Window classes of this module, registered the first time a window of them is made; a class
// lives as long as the process.
#include <windows.h>

namespace tarn::hosts {

// Registers the class unless the module already has one of that name.
void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background, HCURSOR cursor);

}  // namespace tarn::hosts
