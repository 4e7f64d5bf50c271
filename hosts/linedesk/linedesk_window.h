#pragma once
// The linear-barcode demo's window: its widgets, the TarnBarcode control placed on it and
// activated in place, the settings copied into the control on every change, and seven buttons.
#include <windows.h>

#include <string>

#include "hosts/logic/linedesk_settings.h"
#include "hosts/windows/dispatch_client.h"
#include "hosts/windows/host_program.h"
#include "hosts/windows/host_window.h"

namespace tarn::hosts {

class LinedeskWindow final : public HostWindow {
 public:
  LinedeskWindow();

  // Creates and shows the window, places the control and selects the start-up entry; null when
  // the window or the control cannot be made (the reason has been shown).
  HWND Create(const HostOptions& options);

 private:
  void OnCommand(int id, int notification) override;
  void ApplySettings();
  LinedeskForm ReadForm() const;

  // The buttons; each answers the reason of its failure, "" when it succeeded.
  std::wstring CopyToClipboard();
  std::wstring SaveAsWmf();
  std::wstring SaveAsBmp();
  std::wstring PrintMethod1();
  std::wstring PrintMethod2();
  std::wstring PrintMethod3();
  // The symbol's size on the screen, kept as the last size the control reported.
  std::wstring MeasureOnScreen(DispatchClient& control, bool byName);
  std::wstring ResizeControl(DispatchClient& control, bool byName, LONG width, LONG height);
  // The symbol's size on the screen and the control sized to it with `extra` around it.
  std::wstring FitToScreenSize(DispatchClient& control, bool byName, LONG extraWidth, LONG extraHeight);
  std::wstring FitWithWhiteSpace(DispatchClient& control, bool byName);

  LONG actualWidth_ = 0, actualHeight_ = 0;  // the last size the control reported
  WhiteSpace32 whiteSpace_{kFallbackWhiteSpace, kFallbackWhiteSpace};
};

}  // namespace tarn::hosts
