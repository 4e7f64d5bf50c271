#include "activex/control_window.h"

#include <oleacc.h>

#include "activex/module.h"

namespace tarn::automation::com {
namespace {

// One class name for the four libraries: a class is the library's own because it is registered
// with the library's instance handle.
constexpr wchar_t kClassName[] = L"TarnControlWindow";

WindowContent* ContentOf(HWND window) {
  return reinterpret_cast<WindowContent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK ControlWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND: return 1;  // the paint fills the whole box itself
    case WM_MOUSEACTIVATE:
      if (WindowContent* content = ContentOf(window)) content->ActivateByUser();
      break;  // the host's windows decide on their own activation
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (WindowContent* content = ContentOf(window)) content->FocusChanged(message == WM_SETFOCUS);
      return 0;
    case WM_GETOBJECT: {
      WindowContent* content = ContentOf(window);
      if (content == nullptr || static_cast<LONG>(lParam) != OBJID_NATIVEOM) break;
      IDispatch* automation = nullptr;
      if (FAILED(content->AutomationObject()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&automation)))) break;
      const LRESULT answer = LresultFromObject(IID_IDispatch, wParam, automation);
      automation->Release();  // the answer holds its own reference
      return answer;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      if (WindowContent* content = ContentOf(window)) {
        content->PaintWindow(dc, client);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterControlClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(WNDCLASSEXW);
  if (GetClassInfoExW(ThisModule(), kClassName, &existing)) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = ControlWindowProcedure;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = kClassName;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

HWND CreateControlWindow(HWND parent, const RECT& position, WindowContent* content) {
  if (!RegisterControlClass()) return nullptr;
  return CreateWindowExW(0, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         position.left, position.top, position.right - position.left,
                         position.bottom - position.top, parent, nullptr, ThisModule(), content);
}

void DestroyControlWindow(HWND window) {
  if (window == nullptr) return;
  DestroyWindow(window);
  // Refused while other windows of the class live; the last window's destruction removes it, so
  // an unloaded library leaves no class behind that names its code.
  UnregisterClassW(kClassName, ThisModule());
}

}  // namespace tarn::automation::com
