#pragma once
// Which controls carry GS1 element data (GS bytes between fields, FNC1 in first position), as the
// message intake asks before it takes an element string.
#include <string>
#include <string_view>

#include "core/control.h"

namespace tarn::library {

// Why the control, as it is set now, cannot carry the GS1 element data of message (the bytes of
// a parsed element string): a symbology without GS1 never does; the linear control only on its GS1
// entries, and the DataBar entries other than Expanded only a lone AI (01); a composite's secondary
// message given as an element string ("[...") must be a valid one. "" when it can.
std::string Gs1Refusal(const Control& control, std::string_view message);

}  // namespace tarn::library
