// Linedesk: the linear-barcode control on a window of standard controls. "/capture FILE.bmp"
// writes what the window shows when it closes.
#include <windows.h>

#include "hosts/linedesk/linedesk_window.h"
#include "hosts/windows/host_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  tarn::hosts::LinedeskWindow window;
  return tarn::hosts::RunHostProgram([&window](const tarn::hosts::HostOptions& options) { return window.Create(options); });
}
