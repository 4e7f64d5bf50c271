#pragma once
// A control saved to a stream and to a property bag, and loaded back from each into a fresh
// control of its kind: the round trip the persistence tests of the real controls start from.
#include <functional>
#include <memory>

#include "automation/control_shell.h"
#include "automation/property_bag.h"
#include "automation/stream.h"
#include "render/symbol_control.h"

namespace tarn::testing {

// A fresh control with its shell, and the status of the load into it.
struct LoadedCopy {
  std::unique_ptr<SymbolControl> Control;
  std::unique_ptr<automation::ControlShell> Shell;
  Status Load = kFailed;
};

struct RoundTrip {
  automation::MemoryStream Stream;  // what the original saved
  automation::MemoryPropertyBag Bag;
  LoadedCopy FromStream;
  LoadedCopy FromBag;
};

using ControlFactory = std::function<std::unique_ptr<SymbolControl>()>;

// Saves the original to both (a failed save fails the test and loads nothing) and loads each into
// a control from make; the load statuses are for the caller to check. Call it through
// ASSERT_NO_FATAL_FAILURE.
void SaveAndLoadBack(automation::ControlShell& original, const ControlFactory& make, RoundTrip& trip);

// The stream the shell saves now (the save mark kept).
automation::MemoryStream SavedStream(automation::ControlShell& shell);

}  // namespace tarn::testing
