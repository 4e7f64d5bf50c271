#pragma once
// The PDF417 demo's window: its widgets, the Stackline control placed on it and activated in
// place, the settings copied into the control on every change, and the eight buttons.
#include <windows.h>

#include <string>

#include "hosts/logic/demo_settings.h"
#include "hosts/windows/dispatch_client.h"
#include "hosts/windows/host_program.h"
#include "hosts/windows/host_window.h"

namespace tarn::hosts {

class DemoWindow final : public HostWindow {
 public:
  DemoWindow();

  // Creates and shows the window, places the control and makes the start-up selections; null
  // when the window or the control cannot be made (the reason has been shown).
  HWND Create(const HostOptions& options);

 private:
  void OnCommand(int id, int notification) override;
  void LoadSelections();
  void ApplySettings();
  DemoForm ReadForm() const;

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

  DemoWhiteSpace whiteSpace_;
};

}  // namespace tarn::hosts
