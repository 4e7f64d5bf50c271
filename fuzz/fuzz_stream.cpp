// The stream channel: any bytes loaded into each control. A load succeeds or fails without
// reading past the bytes, and a loaded state saves a stream that loads back to the same stream.
#include <vector>

#include "automation/control_shell.h"
#include "automation/persistence.h"
#include "automation/stream.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  for (const std::string_view symbology : fuzz::kSymbologies) {
    auto control = fuzz::MakeControl(symbology);
    automation::ControlShell shell(*control);
    automation::MemoryStream stream(std::vector<uint8_t>(data, data + size));
    const Status loaded = automation::LoadFromStream(shell, stream);
    fuzz::Expect(loaded == kOk || loaded == kFailed, "a stream loads or fails");
    if (loaded != kOk) continue;
    automation::MemoryStream saved;
    fuzz::Expect(automation::SaveToStream(shell, saved, false) == kOk, "a loaded state saves");
    auto copy = fuzz::MakeControl(symbology);
    automation::ControlShell copyShell(*copy);
    automation::MemoryStream reading(saved.Bytes());
    fuzz::Expect(automation::LoadFromStream(copyShell, reading) == kOk, "a control loads the stream it saved");
    automation::MemoryStream again;
    fuzz::Expect(automation::SaveToStream(copyShell, again, false) == kOk, "a reloaded state saves");
    fuzz::Expect(again.Bytes() == saved.Bytes(), "save, load, save gives the same stream");
  }
  return 0;
}
