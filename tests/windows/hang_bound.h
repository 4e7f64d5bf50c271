#pragma once
// How long a Windows test waits for an event (a window shown, a click handled, a program gone, a
// print job spooled) before it calls the wait a hang. Every wait ends on its event, so a busy
// machine only makes the tests slower; the bound is there so that a hang fails instead of blocking
// the run. run_wine_tests.sh sets TARN_HANG_SECONDS for every program it starts.
#include <windows.h>

#include <cstdlib>

namespace tarn::wintest {

inline DWORD HangMilliseconds() {
  constexpr long kDefaultSeconds = 600;
  const char* text = std::getenv("TARN_HANG_SECONDS");
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return static_cast<DWORD>((seconds > 0 ? seconds : kDefaultSeconds) * 1000);
}

inline long HangSeconds() { return static_cast<long>(HangMilliseconds() / 1000); }

}  // namespace tarn::wintest
