#pragma once
// The frame both host programs put their form in: a fixed-size top-level window of standard
// controls with one control placed on it and activated in place. The window procedure, the close
// (which may capture the window first) and the clean-up on destruction live here; each program
// adds its widgets, its settings routine and its buttons by answering its commands.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "hosts/container/ole_container.h"
#include "hosts/windows/dispatch_client.h"
#include "hosts/windows/host_program.h"

namespace tarn::hosts {

// What tells one program's window from the other's before any widget is made.
struct HostWindowShape {
  const wchar_t* ClassName;
  std::wstring Caption;
  int ClientWidth, ClientHeight;
};

class HostWindow {
 public:
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

 protected:
  explicit HostWindow(HostWindowShape shape) : shape_(std::move(shape)) {}
  virtual ~HostWindow();

  // Registers the class and creates the (still hidden) window; false when it cannot be made.
  bool CreateFrame(const HostOptions& options);
  // Creates the control by ProgID and activates it in place at `place`; on failure the reason is
  // shown and the window destroyed.
  bool PlaceControl(const wchar_t* progId, const RECT& place);
  void Show() const;

  // Shows a button's failure; nothing when it succeeded ("").
  void ReportFailure(const std::wstring& failure) const;
  // The Exit button and the close box alike.
  void Close() const { CloseHostWindow(window_, options_); }

  HWND Window() const { return window_; }
  HWND Widget(int id) const { return GetDlgItem(window_, id); }
  DispatchClient& Control() { return control_; }

 private:
  virtual void OnCommand(int id, int notification) = 0;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void ShowError(const std::wstring& text) const;

  HostWindowShape shape_;
  HWND window_ = nullptr;
  HostOptions options_;
  std::unique_ptr<Container> container_;
  DispatchClient control_;
};

}  // namespace tarn::hosts
