#pragma once
// What both host programs do around their window: OLE for the process, the message loop, the
// command line, and the close that can leave a capture of the window behind
// ("/capture FILE.bmp": when the window closes, what it shows at that moment is written first).
#include <windows.h>

#include <functional>
#include <string>

namespace tarn::hosts {

struct HostOptions {
  std::wstring CapturePath;  // "" without the switch
};

// `create` makes the main window (null on failure); returns the process exit code.
int RunHostProgram(const std::function<HWND(const HostOptions&)>& create);

// Closes the main window, writing its capture first when the options ask for one.
void CloseHostWindow(HWND window, const HostOptions& options);

}  // namespace tarn::hosts
