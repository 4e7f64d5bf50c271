#pragma once
// The printer the Windows tests print to: Wine's PostScript driver, installed in the test prefix.
#include <windows.h>

#include <string>

namespace tarn::wintest {

// Adds the printer `name` on `port` ("FILE:", or a file path), with Wine's PostScript driver;
// a printer of that name already there is kept.
void AddWinePrinter(const std::wstring& name, const std::wstring& port);

}  // namespace tarn::wintest
