/*
 * Runs a host program's process. OLE is initialised, the command line is read for a capture path,
 * the main window is created through the caller's callback, and messages are pumped until the loop
 * ends. CloseHostWindow is the close path the window uses; it writes the capture before destroying
 * the window.
 */
#include "hosts/windows/host_program.h"

#include <shellapi.h>

#include "hosts/windows/host_output.h"

namespace tarn::hosts {
namespace {

HostOptions ReadCommandLine() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  HostOptions options;
  // The loop stops one argument short of the end, so each "/capture" has a value after it. The
  // switch matches without regard to case, and a later one overrides an earlier one.
  for (int i = 1; i + 1 < count; ++i) {
    if (lstrcmpiW(arguments[i], L"/capture") == 0) options.CapturePath = arguments[i + 1];
  }
  LocalFree(arguments);
  return options;
}

}  // namespace

void CloseHostWindow(HWND window, const HostOptions& options) {
  if (!options.CapturePath.empty()) {
    // Everything the window shows is painted before it is read.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CaptureWindowToBmp(window, options.CapturePath);
  }
  DestroyWindow(window);
}

int RunHostProgram(const std::function<HWND(const HostOptions&)>& create) {
  if (FAILED(OleInitialize(nullptr))) return 1;
  const HostOptions options = ReadCommandLine();
  int exitCode = 0;
  if (create(options) == nullptr) {
    exitCode = 1;
  } else {
    MSG message;
    // GetMessageW returns -1 on error, which ends the loop just as WM_QUIT's 0 does.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      // Passing messages through the root window's dialog handling gives Tab navigation between
      // the widgets; a message it handles skips translation and dispatch.
      if (IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // OleUninitialize also runs when window creation failed, pairing the OleInitialize that
  // succeeded.
  OleUninitialize();
  return exitCode;
}

}  // namespace tarn::hosts
