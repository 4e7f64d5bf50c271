/*
 * Base class of the host windows. Derived classes call CreateFrame, PlaceControl and Show in that
 * order: CreateFrame registers the class and creates a hidden window whose client area matches the
 * shape, PlaceControl creates the control and activates it in place, and Show makes the window
 * visible. The static Procedure binds each window to its object through GWLP_USERDATA and forwards
 * messages to Handle. Handle routes commands to the derived OnCommand and tears down the container
 * and control on WM_DESTROY.
 */
#include "hosts/windows/host_window.h"

#include "hosts/container/window_class.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {

HostWindow::~HostWindow() {
  // WM_DESTROY resets container_, so this removal happens only when the object is destroyed while
  // its window still exists.
  if (container_) (void)container_->Remove();
}

bool HostWindow::CreateFrame(const HostOptions& options) {
  options_ = options;
  RegisterWindowClassOnce(shape_.ClassName, Procedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                          LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  RegisterPictureBox();
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, shape_.ClientWidth, shape_.ClientHeight};
  // AdjustWindowRect grows the rectangle by this style's caption and borders, so the client area
  // comes out exactly ClientWidth by ClientHeight.
  AdjustWindowRect(&frame, style, FALSE);
  window_ = CreateWindowExW(0, shape_.ClassName, shape_.Caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  return window_ != nullptr;
}

bool HostWindow::PlaceControl(const wchar_t* progId, const RECT& place) {
  IDispatch* object = nullptr;
  HRESULT hr = CreateByProgId(progId, &object);
  if (SUCCEEDED(hr)) {
    // The container is kept even when Place fails, and the WM_DESTROY sent by DestroyWindow below
    // removes it.
    container_ = std::make_unique<Container>(window_);
    hr = container_->Place(object, place);
    control_.Reset(object);
    object->Release();
  }
  if (SUCCEEDED(hr)) return true;
  ShowError(DescribeFailure(std::wstring(L"Placing the \"") + progId + L"\" control", hr));
  // Destroying the window posts the quit message, which ends the program's message loop.
  DestroyWindow(window_);
  return false;
}

void HostWindow::Show() const {
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void HostWindow::ReportFailure(const std::wstring& failure) const {
  if (!failure.empty()) ShowError(failure);
}

void HostWindow::ShowError(const std::wstring& text) const {
  MessageBoxW(window_, text.c_str(), shape_.Caption.c_str(), MB_ICONERROR | MB_OK);
}

LRESULT CALLBACK HostWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is where the create parameters arrive; any earlier message finds no user data and
  // goes to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // window_ is set here because CreateWindowExW has not yet returned and later creation messages
    // may need it.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self != nullptr ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT HostWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    // The close box goes through Close so that it can write the capture just as the Exit button
    // does.
    case WM_CLOSE: Close(); return 0;
    case WM_DESTROY:
      if (container_) (void)container_->Remove();
      container_.reset();
      control_.Reset(nullptr);
      // The quit message ends RunHostProgram's message loop.
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace tarn::hosts
