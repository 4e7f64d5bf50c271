#pragma once
// What belongs to the library as a whole rather than to one object: the count of live objects and
// locks that DllCanUnloadNow answers from, and the library's own handle and path.
#include <windows.h>

#include <string>

namespace tarn::automation::com {

// The loader's unload protocol asks the library, not an object, whether anything is alive, so this
// one count is process-wide by nature. Objects hold a ModuleReference; LockServer locks directly.
void LockModule();
void UnlockModule();
bool ModuleInUse();

// Held by every object whose code lives in this library, for as long as the object lives.
class ModuleReference {
 public:
  ModuleReference() { LockModule(); }
  ~ModuleReference() { UnlockModule(); }
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;
};

// The handle of this library (not of the program that loaded it).
HMODULE ThisModule();
// Its full path, as the registry and the type library loader name it.
std::wstring ModulePath();

}  // namespace tarn::automation::com
