// The property-bag channel: any text parsed as a property file and loaded into each control. A
// loaded state saves a bag whose text loads back to the same text.
#include <string>
#include <string_view>

#include "automation/control_shell.h"
#include "automation/persistence.h"
#include "automation/property_bag.h"
#include "fuzz/fuzz_support.h"

// Always answers 0, and text that does not parse as a property file is skipped, because only a
// parsed bag can start the round trip; broken promises surface through fuzz::Expect.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bag = automation::ParsePropertyBagText(text, &error);
  if (!bag) return 0;
  for (const std::string_view symbology : fuzz::kSymbologies) {
    auto control = fuzz::MakeControl(symbology);
    automation::ControlShell shell(*control);
    // Each symbology loads from its own copy of the parsed bag, so whatever one control's load
    // does to its input cannot reach the next symbology's load.
    automation::MemoryPropertyBag input = *bag;
    // A refused load is no failure, since arbitrary text may carry properties or values a control
    // does not take; only a state that was accepted must survive the round trip.
    if (automation::LoadFromPropertyBag(shell, input) != kOk) continue;
    automation::MemoryPropertyBag saved;
    fuzz::Expect(automation::SaveToPropertyBag(shell, saved, false) == kOk, "a loaded state saves");
    const std::string savedText = automation::PropertyBagText(saved);
    auto reparsed = automation::ParsePropertyBagText(savedText, &error);
    fuzz::Expect(reparsed.has_value(), "a saved bag's text parses");
    // A second, fresh control of the same symbology loads the reparsed bag, so the final
    // comparison sees only what the saved text carries and nothing left over in the first control.
    auto copy = fuzz::MakeControl(symbology);
    automation::ControlShell copyShell(*copy);
    fuzz::Expect(automation::LoadFromPropertyBag(copyShell, *reparsed) == kOk, "a control loads the bag it saved");
    automation::MemoryPropertyBag again;
    fuzz::Expect(automation::SaveToPropertyBag(copyShell, again, false) == kOk, "a reloaded state saves");
    // The texts are compared, not the bags, so a second save must match the first in order and
    // formatting as well as in values.
    fuzz::Expect(automation::PropertyBagText(again) == savedText, "save, load, save gives the same bag");
  }
  return 0;
}
