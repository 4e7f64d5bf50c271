// The property-bag channel: any text parsed as a property file and loaded into each control. A
// loaded state saves a bag whose text loads back to the same text.
#include <string>
#include <string_view>

#include "activex/control_shell.h"
#include "activex/persistence.h"
#include "activex/property_bag.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto bag = activex::ParsePropertyBagText(text, &error);
  if (!bag) return 0;
  for (const std::string_view symbology : fuzz::kSymbologies) {
    auto control = fuzz::MakeControl(symbology);
    activex::ControlShell shell(*control);
    activex::MemoryPropertyBag input = *bag;
    if (activex::LoadFromPropertyBag(shell, input) != kOk) continue;
    activex::MemoryPropertyBag saved;
    fuzz::Expect(activex::SaveToPropertyBag(shell, saved, false) == kOk, "a loaded state saves");
    const std::string savedText = activex::PropertyBagText(saved);
    auto reparsed = activex::ParsePropertyBagText(savedText, &error);
    fuzz::Expect(reparsed.has_value(), "a saved bag's text parses");
    auto copy = fuzz::MakeControl(symbology);
    activex::ControlShell copyShell(*copy);
    fuzz::Expect(activex::LoadFromPropertyBag(copyShell, *reparsed) == kOk, "a control loads the bag it saved");
    activex::MemoryPropertyBag again;
    fuzz::Expect(activex::SaveToPropertyBag(copyShell, again, false) == kOk, "a reloaded state saves");
    fuzz::Expect(activex::PropertyBagText(again) == savedText, "save, load, save gives the same bag");
  }
  return 0;
}
