#pragma once
// Saving and loading a control's properties through the three persistence channels: a property
// bag (named typed values), a stream (raw little-endian bytes) and a storage (the stream bytes in
// a stream named "Contents"). Each control has its own keys and field layout; the framework's
// part (the extent "_cx" / "_cy", on streams preceded by the version 0x0800) follows.
#include <cstdint>
#include <string_view>

#include "automation/control_shell.h"
#include "automation/property_bag.h"
#include "automation/stream.h"

namespace tarn::automation {

// The framework's stream version; a stream with a higher one is not loaded.
inline constexpr uint32_t kFrameworkStreamVersion = 0x0800;
inline constexpr std::u16string_view kContentsStream = u"Contents";

// A new control that is not loaded from anywhere: only sets the save mark.
void InitNew(ControlShell& shell);

// Writes the control's keys in their order and types, then "_cx" and "_cy" (unsigned 32-bit).
// Returns the first failure of the bag. With clearSaveMark, a successful save clears the save mark.
Status SaveToPropertyBag(ControlShell& shell, PropertyBag& bag, bool clearSaveMark);

// Reads the control's keys; a key that is missing or does not convert leaves its property as it
// is. Values are stored without the range rules of the property writes (booleans true only for
// -1); text keys go through the property's write and so notify the host. Then "_cx" and "_cy"
// (left as they are when absent). kOk clears the save mark. kFailed (the load stops there) for a
// text longer than its property keeps; the status of "_cx" / "_cy" when present but unreadable.
Status LoadFromPropertyBag(ControlShell& shell, PropertyBag& bag);

// Writes the control's fields, the version 0x0800 and the extent in one write. Returns the
// stream's failure, if any; with clearSaveMark, a successful save clears the save mark.
Status SaveToStream(ControlShell& shell, Stream& stream, bool clearSaveMark);

// Reads the control's fields when the host is in user mode (or cannot tell) or the stream
// reports its statistics; otherwise restores the control's design-time values (PDF417: the
// initial values of all properties but HandleTilde, Enabled included; Data Matrix: BorderStyle 0,
// Orientation 0, Data "12", BackColor white, BarColor black, HandleTilde false, ModuleSize 0.1;
// QR Code, Hexmark: nothing) and reads the framework part from where the stream stands. Then the framework part.
// kOk clears the save mark. kFailed when the data ends early, a text is longer than its property
// keeps, or the version exceeds 0x0800; the stream's own status when one of its reads fails;
// fields read before the failure stay loaded.
Status LoadFromStream(ControlShell& shell, Stream& stream);

// The stream format in the storage's "Contents" stream.
Status SaveToStorage(ControlShell& shell, Storage& storage, bool clearSaveMark);
Status LoadFromStorage(ControlShell& shell, Storage& storage);

}  // namespace tarn::automation
