#pragma once
// The linear-barcode demo's window: its widgets, the TarnBarcode control placed on it and
// activated in place, the settings copied into the control on every change, and seven buttons.
#include <windows.h>

#include <memory>
#include <string>

#include "hosts/container/ole_container.h"
#include "hosts/logic/linedesk_settings.h"
#include "hosts/windows/dispatch_client.h"
#include "hosts/windows/host_program.h"

namespace tarn::hosts {

class LinedeskWindow {
 public:
  LinedeskWindow() = default;
  ~LinedeskWindow();
  LinedeskWindow(const LinedeskWindow&) = delete;
  LinedeskWindow& operator=(const LinedeskWindow&) = delete;

  // Creates and shows the window, places the control and selects the start-up entry; null when
  // the window or the control cannot be made (the reason has been shown).
  HWND Create(const HostOptions& options);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  bool PlaceControl();
  void ApplySettings();
  LinedeskForm ReadForm() const;
  HWND Widget(int id) const { return GetDlgItem(window_, id); }

  // The buttons; each answers the reason of its failure, "" when it succeeded.
  std::wstring CopyToClipboard();
  std::wstring SaveAsWmf();
  std::wstring SaveAsBmp();
  std::wstring PrintMethod1();
  std::wstring PrintMethod2();
  std::wstring PrintMethod3();
  // The symbol's size on the screen and the control sized to it with `extra` around it.
  std::wstring FitToScreenSize(DispatchClient& control, bool byName, LONG extraWidth, LONG extraHeight);
  std::wstring FitWithWhiteSpace(DispatchClient& control, bool byName);
  void RunButton(std::wstring (LinedeskWindow::*action)());

  HWND window_ = nullptr;
  HostOptions options_;
  std::unique_ptr<Container> container_;
  DispatchClient control_;
  LONG actualWidth_ = 0, actualHeight_ = 0;  // the last size the control reported
  WhiteSpace32 whiteSpace_{kFallbackWhiteSpace, kFallbackWhiteSpace};
};

}  // namespace tarn::hosts
