#pragma once
// What the harnesses share: the controls by name, and a check that stops the run on a broken
// promise (libFuzzer keeps the input that reached it).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "core/device.h"
#include "library/symbologies.h"

namespace tarn::fuzz {

// The symbologies of this project's own encoders, whose controls persist and dispatch alike.
inline constexpr auto& kSymbologies = library::kOwnEncoderNames;

// A broken promise of the code under test: reported, then the run stops on the input.
inline void Expect(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

// A fresh control on a 96 dpi screen.
inline std::unique_ptr<SymbolControl> MakeControl(std::string_view symbology) {
  static const FixedDevice screen(96, 96);
  auto control = library::CreateControl(symbology);
  control->SetScreen(&screen);
  return control;
}

}  // namespace tarn::fuzz
