#pragma once
// IDispatch::Invoke over ControlShell::Invoke: the platform's argument block (reverse order, the
// named put argument, by-reference VARIANTs from script hosts) in, the shell's status out as the
// platform reports it to late-bound callers.
#include <oaidl.h>
#include <windows.h>

#include "automation/control_shell.h"

namespace tarn::automation::com {

// source names the control in EXCEPINFO when a member fails.
HRESULT InvokeShell(ControlShell& shell, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* exception, UINT* argError, const wchar_t* source);

}  // namespace tarn::automation::com
