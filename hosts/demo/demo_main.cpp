// Demo: the PDF417 control on a window of standard controls. "/capture FILE.bmp" writes what
// the window shows when it closes.
#include <windows.h>

#include "hosts/demo/demo_window.h"
#include "hosts/windows/host_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  tarn::hosts::DemoWindow window;
  return tarn::hosts::RunHostProgram([&window](const tarn::hosts::HostOptions& options) { return window.Create(options); });
}
