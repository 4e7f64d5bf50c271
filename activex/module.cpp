#include "activex/module.h"

#include <atomic>

namespace tarn::automation::com {
namespace {

std::atomic<long>& LiveCount() {
  static std::atomic<long> count{0};
  return count;
}

}  // namespace

void LockModule() { ++LiveCount(); }
void UnlockModule() { --LiveCount(); }
bool ModuleInUse() { return LiveCount().load() != 0; }

HMODULE ThisModule() {
  // Any address inside the library names it; the function's own is always at hand.
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(ThisModule(), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: long paths need a larger buffer
  }
}

}  // namespace tarn::automation::com
