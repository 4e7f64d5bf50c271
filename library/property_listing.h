#pragma once
// The properties of a control as a user looks them up (`tarn properties SYMBOLOGY --list`,
// tarn_property_info): everything is read from the member tables, their notes, the predefined
// value lists of property browsing and a fresh control, so the listing cannot drift from what the
// interface does.
#include <string>
#include <vector>

#include "core/control_state.h"

namespace tarn::library {

struct PropertyInfo {
  std::string Name;     // the interface name
  std::string Type;     // colour, text, boolean, integer, number; method for a setting method
  std::string Values;   // the values it takes, in words
  std::string Unit;     // cm, 0x00BBGGRR, or empty
  std::string Initial;  // a fresh control's value as --set writes it; empty for a method
  std::string Meaning;  // one line
  bool SettingMethod = false;
};

// Every property the control's interface writes, in the interface's order, then the methods that
// only set options (which the tool's --set calls like properties).
std::vector<PropertyInfo> ListProperties(ControlKind kind);

}  // namespace tarn::library
