#pragma once
// What both host programs do around their window: OLE for the process, the message loop, and the
// command-line switch that writes a capture of the window once it has loaded and painted
// ("/capture FILE.bmp", then the program ends).
#include <windows.h>

#include <functional>

namespace tarn::hosts {

// `create` makes the main window (null on failure); returns the process exit code.
int RunHostProgram(const std::function<HWND()>& create);

// Lets the window and its children process every waiting message and paint.
void SettleWindow(HWND window);

}  // namespace tarn::hosts
