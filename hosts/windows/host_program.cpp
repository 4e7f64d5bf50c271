#include "hosts/windows/host_program.h"

#include <shellapi.h>

#include <string>

#include "hosts/windows/host_output.h"

namespace tarn::hosts {
namespace {

// The file named after "/capture", or "" when the switch is absent.
std::wstring CapturePath() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring path;
  for (int i = 1; i + 1 < count; ++i) {
    if (lstrcmpiW(arguments[i], L"/capture") == 0) path = arguments[i + 1];
  }
  LocalFree(arguments);
  return path;
}

}  // namespace

void SettleWindow(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int RunHostProgram(const std::function<HWND()>& create) {
  if (FAILED(OleInitialize(nullptr))) return 1;
  int exitCode = 0;
  if (HWND window = create(); window == nullptr) {
    exitCode = 1;
  } else {
    if (const std::wstring capture = CapturePath(); !capture.empty()) {
      SettleWindow(window);
      exitCode = CaptureWindowToBmp(window, capture) ? 0 : 1;
      DestroyWindow(window);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  OleUninitialize();
  return exitCode;
}

}  // namespace tarn::hosts
