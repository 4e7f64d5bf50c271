#pragma once
// The command-line side of the automation shell: registry scripts, and controls' persisted
// properties as "Key = Value" text (the property bag form a form designer writes).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/control.h"

namespace tarn::cli {

// Loads the property file at path into the control through the property bag load (keys the
// control does not have are ignored). Empty string on success, else the reason.
std::string LoadPropertiesFile(Control& control, const std::string& path);

// The control's property bag save as "Key = Value" lines, "_cx" and "_cy" included.
std::string PropertiesText(Control& control);

// The bytes of the control's stream save.
std::vector<uint8_t> StreamBytes(Control& control);

// `tarn registry CONTROL --module PATH [--unregister]`: prints the registry editor text of the
// library's registry script. CONTROL is a symbology name, a library name or a ProgID.
int RunRegistry(const std::vector<std::string_view>& args);

}  // namespace tarn::cli
