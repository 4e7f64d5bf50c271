#pragma once
// The command-line side of the automation shell: registry scripts, and controls' persisted
// properties as "Key = Value" text (the property bag form a form designer writes).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/control_shell.h"
#include "core/control.h"

namespace tarn::cli {

// Loads the property file at path into the control through the property bag load (keys the
// control does not have are ignored); the file's "_cx" / "_cy" replace extent. Empty string on
// success, else the reason: the file cannot be opened or read (the system's reason), a line is
// malformed (its number), a key's value is too long for the control or does not convert.
std::string LoadPropertiesFile(Control& control, const std::string& path, automation::Extent& extent);

// The control's property bag save as "Key = Value" lines, "_cx" and "_cy" (extent) included;
// nothing when the save fails.
std::optional<std::string> PropertiesText(Control& control, automation::Extent extent);

// The bytes of the control's stream save, extent included; nothing when the save fails.
std::optional<std::vector<uint8_t>> StreamBytes(Control& control, automation::Extent extent);

}  // namespace tarn::cli
