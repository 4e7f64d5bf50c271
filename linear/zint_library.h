#pragma once
// The three entry points of libzint the encoder calls. Where zint is compiled in (the Windows
// libraries) they are its functions; elsewhere the system's shared library is opened when the
// first linear symbol is encoded, so a process that draws none never loads it.
#include <string>

struct zint_symbol;

namespace tarn::linear {

struct ZintLibrary {
  zint_symbol* (*Create)() = nullptr;
  int (*Encode)(zint_symbol* symbol, const unsigned char* source, int length) = nullptr;
  void (*Delete)(zint_symbol* symbol) = nullptr;
};

// The library, loaded once for the process; null when it cannot be loaded, and `why` then says
// why (the library's name and the loader's words).
const ZintLibrary* Zint(std::string& why);

#if defined(TARN_ZINT_SONAME)
// Opens the shared library of that name and finds the entry points: what Zint does once. False
// with the reason in `why` when the library or one of its entry points is missing.
bool OpenZintLibrary(const char* name, ZintLibrary& library, std::string& why);
#endif

}  // namespace tarn::linear
