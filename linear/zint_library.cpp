/*
 * Two builds share one call. With TARN_ZINT_SONAME, the first call to Zint loads the shared
 * library and keeps either the three found entry points or the reason for failure, and every later
 * call returns that same result without trying again. Without it, Zint returns the linked-in
 * functions and never fails.
 */
#include "linear/zint_library.h"

#include <zint.h>

#if defined(TARN_ZINT_SONAME)
#include <dlfcn.h>

#include <cstring>
#endif

namespace tarn::linear {

#if defined(TARN_ZINT_SONAME)

namespace {

// dlsym answers an object pointer; the entry point is a function of the given type.
template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
  void* address = dlsym(handle, name);
  if (address == nullptr) return false;
  // The memcpy copies the pointer's bits, so object and function pointers must be the same size;
  // otherwise the build stops here.
  static_assert(sizeof function == sizeof address);
  std::memcpy(&function, &address, sizeof function);
  return true;
}

struct LoadedZint {
  ZintLibrary Library;
  std::string Failure;
};

LoadedZint LoadZint() {
  LoadedZint loaded;
  // Cleared so a failed load keeps none of the pointers found before the missing one.
  if (!OpenZintLibrary(TARN_ZINT_SONAME, loaded.Library, loaded.Failure)) loaded.Library = {};
  return loaded;
}

}  // namespace

bool OpenZintLibrary(const char* name, ZintLibrary& library, std::string& why) {
  // Kept open for the rest of the process: the library holds no state between symbols.
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    why = std::string("libzint cannot be loaded: ") + (error != nullptr ? error : name);
    return false;
  }
  if (!Find(handle, "ZBarcode_Create", library.Create) || !Find(handle, "ZBarcode_Encode", library.Encode) ||
      !Find(handle, "ZBarcode_Delete", library.Delete)) {
    why = std::string(name) + " lacks the entry points of libzint";
    // The handle is closed only on this path; on success it stays open.
    dlclose(handle);
    return false;
  }
  return true;
}

const ZintLibrary* Zint(std::string& why) {
  // A function-local static is set up once, even across threads, so the library is loaded at most
  // once per process.
  static const LoadedZint loaded = LoadZint();
  if (!loaded.Failure.empty()) {
    why = loaded.Failure;
    return nullptr;
  }
  return &loaded.Library;
}

#else

const ZintLibrary* Zint(std::string&) {
  static const ZintLibrary kLinked{ZBarcode_Create, ZBarcode_Encode, ZBarcode_Delete};
  return &kLinked;
}

#endif

}  // namespace tarn::linear
