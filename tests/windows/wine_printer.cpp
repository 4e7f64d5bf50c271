/*
 * Registers Wine's PostScript driver with the local spooler, then adds a printer that uses it. The
 * driver is installed first because the printer refers to it by name.
 */
#include "wine_printer.h"

#include <winspool.h>

namespace tarn::wintest {

void AddWinePrinter(const std::wstring& name, const std::wstring& port) {
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<wchar_t*>(L"Wine PostScript Driver");
  // The driver's environment is the architecture of the programs that print through it.
#ifdef _WIN64
  driver.pEnvironment = const_cast<wchar_t*>(L"Windows x64");
#else
  driver.pEnvironment = const_cast<wchar_t*>(L"Windows NT x86");
#endif
  driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
  driver.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
  driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
  // Level 3 makes the spooler read the buffer as DRIVER_INFO_3W, and APD_COPY_NEW_FILES copies
  // only newer files.
  AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES);
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = const_cast<wchar_t*>(name.c_str());
  printer.pPortName = const_cast<wchar_t*>(port.c_str());
  // Must match the driver name registered above.
  printer.pDriverName = driver.pName;
  printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  // Only the registration is needed, so any handle returned is closed at once.
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) ClosePrinter(added);
}

}  // namespace tarn::wintest
