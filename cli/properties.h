#pragma once
// Property writes by interface name, as the command line gives them (NAME=VALUE).
#include <string>
#include <string_view>

#include "core/control.h"

namespace tarn::cli {

// Writes one property as a late-bound put of the control's interface: the name is looked up in
// the control's member table, the value read as the member's type, the put made through the
// automation shell. VALUE is read as the interface takes it: booleans -1 / 0, colours decimal or
// 0x-hex, 16-bit integers, floats, text as UTF-8. Returns an empty string on success, else the
// reason (no such property on this control, malformed value, or a value the control did not take).
// A method that only sets options (its name starts with "Set"; 16-bit integers or one text) is
// written the same way, its arguments comma-separated: SetMicroQrOptions=3,2.
// Text with a character the code page lacks is refused, unless asControls takes it as a host's
// write does (the character stored as the code page's default).
std::string WriteProperty(Control& control, std::string_view name, std::string_view value, bool asControls = false);

// Whether the control's interface has a property (or setting method) of that name that --set can write.
bool IsPropertyName(ControlKind kind, std::string_view name);

// Whether name is the control's FieldVal, the write-only property that replaces the message the
// encoder reads.
bool IsFieldVal(ControlKind kind, std::string_view name);

// Whether the control's interface has SetStructuredAppend.
bool HasStructuredAppend(ControlKind kind);

}  // namespace tarn::cli
