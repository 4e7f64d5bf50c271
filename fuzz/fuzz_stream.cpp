// The stream channel: any bytes loaded into each control. A load succeeds or fails without
// reading past the bytes, and a loaded state saves a stream that loads back to the same stream.
#include <vector>

#include "activex/control_shell.h"
#include "activex/persistence.h"
#include "activex/stream.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarn;
  for (const std::string_view symbology : fuzz::kSymbologies) {
    auto control = fuzz::MakeControl(symbology);
    activex::ControlShell shell(*control);
    activex::MemoryStream stream(std::vector<uint8_t>(data, data + size));
    const Status loaded = activex::LoadFromStream(shell, stream);
    fuzz::Expect(loaded == kOk || loaded == kFailed, "a stream loads or fails");
    if (loaded != kOk) continue;
    activex::MemoryStream saved;
    fuzz::Expect(activex::SaveToStream(shell, saved, false) == kOk, "a loaded state saves");
    auto copy = fuzz::MakeControl(symbology);
    activex::ControlShell copyShell(*copy);
    activex::MemoryStream reading(saved.Bytes());
    fuzz::Expect(activex::LoadFromStream(copyShell, reading) == kOk, "a control loads the stream it saved");
    activex::MemoryStream again;
    fuzz::Expect(activex::SaveToStream(copyShell, again, false) == kOk, "a reloaded state saves");
    fuzz::Expect(again.Bytes() == saved.Bytes(), "save, load, save gives the same stream");
  }
  return 0;
}
