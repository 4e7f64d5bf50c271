#pragma once
// The PDF417 demo's window: its widgets, the Stackline control placed on it and activated in
// place, the settings copied into the control on every change, and the eight buttons.
#include <windows.h>

#include <memory>
#include <string>

#include "hosts/container/ole_container.h"
#include "hosts/logic/demo_settings.h"
#include "hosts/windows/dispatch_client.h"
#include "hosts/windows/host_program.h"

namespace tarn::hosts {

class DemoWindow {
 public:
  DemoWindow() = default;
  ~DemoWindow();
  DemoWindow(const DemoWindow&) = delete;
  DemoWindow& operator=(const DemoWindow&) = delete;

  // Creates and shows the window, places the control and makes the start-up selections; null
  // when the window or the control cannot be made (the reason has been shown).
  HWND Create(const HostOptions& options);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(int id, int notification);
  bool PlaceControl();
  void LoadSelections();
  void ApplySettings();
  DemoForm ReadForm() const;
  HWND Widget(int id) const { return GetDlgItem(window_, id); }

  // The buttons; each answers the reason of its failure, "" when it succeeded.
  std::wstring CopyToClipboard();
  std::wstring SaveAsWmf();
  std::wstring SaveAsBmp();
  std::wstring PrintMethod1();
  std::wstring PrintMethod2();
  std::wstring PrintMethod3();
  std::wstring PrintMethod4();
  std::wstring PutExportMessage();
  std::wstring FitControlSize(DispatchClient& control, bool byName, bool screenIsTarget, LONG device);
  void RunButton(std::wstring (DemoWindow::*action)());

  HWND window_ = nullptr;
  HostOptions options_;
  std::unique_ptr<Container> container_;
  DispatchClient control_;
  DemoWhiteSpace whiteSpace_;
};

}  // namespace tarn::hosts
