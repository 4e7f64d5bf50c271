#pragma once
// The interface definition (IDL) of each control library, generated from the member tables and
// the identities: the dual interface with every member in slot order, and the type library with
// its coclass. The Windows build compiles this text into the type library.
#include <string>

#include "core/control_state.h"

namespace tarn::automation {

std::string InterfaceDefinition(ControlKind kind);

}  // namespace tarn::automation
