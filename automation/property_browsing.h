#pragma once
// What property browsers are offered: the fixed value lists each control gives in its rules, with
// their predefined values, the display string of the current value, and the answer to the property
// page request. The value of entry i is always the 16-bit integer i.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/control_shell.h"
#include "automation/variant.h"

namespace tarn::automation {

// The entries of dispid's list on the control of these rules, value 0 first; empty when the property has none.
std::span<const std::string_view> PredefinedEntries(const ControlRules& rules, int32_t dispid);

// The list's strings and their cookies (the entry index, which GetPredefinedValue takes).
// kNothingDone and both vectors emptied for a property without a list; kInvalidPointer for a null
// vector; kOutOfMemory, with both vectors emptied, when the list cannot be allocated.
Status GetPredefinedStrings(const ControlRules& rules, int32_t dispid, std::vector<std::u16string>* strings,
                            std::vector<uint32_t>* cookies);

// The value of the entry named by cookie: the 16-bit integer equal to the cookie. kNothingDone for
// a property without a list, kInvalidArgument for a cookie past the list's end.
Status GetPredefinedValue(const ControlRules& rules, int32_t dispid, uint32_t cookie, Variant* value);

// The entry whose index equals the property's current interface value (so the Hexmark Mode shows
// by its interface value, the stored mode minus 2). kNothingDone and *text untouched for a
// property without a list or a value without an entry (Orientation 7, Hexmark mode 6).
Status GetDisplayString(ControlShell& shell, int32_t dispid, std::u16string* text);

// The property page request: kNotImplemented for a property with a list (so hosts show the list),
// kNothingDone for every other one. The controls have no property pages.
Status MapPropertyToPage(const ControlRules& rules, int32_t dispid);

}  // namespace tarn::automation
