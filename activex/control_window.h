#pragma once
// The window a control activates with: a child of the host's window whose paints go through the
// control's paint path. The window class belongs to the library and is registered on first use.
#include <unknwn.h>
#include <windows.h>

namespace tarn::automation::com {

// What the window asks of the control it shows.
class WindowContent {
 public:
  virtual ~WindowContent() = default;
  // Paints the client area (bounds in pixels) on the window's device context.
  virtual void PaintWindow(HDC dc, const RECT& bounds) = 0;
  // The object whose automation interface the window hands to whoever asks it for its native
  // object model (WM_GETOBJECT, OBJID_NATIVEOM): accessibility tools and drivers of a running
  // host reach the control's properties through it, also from another process.
  virtual IUnknown* AutomationObject() = 0;
  // The user pressed a mouse button on the window: a control comes forward to be worked with.
  virtual void ActivateByUser() = 0;
  // The window gained or lost the keyboard focus.
  virtual void FocusChanged(bool gained) = 0;
};

// A visible child window of `parent` at `position` (parent's client pixels) painted by `content`,
// which must outlive it; null when the window cannot be made.
HWND CreateControlWindow(HWND parent, const RECT& position, WindowContent* content);
// Destroys the window; the library's window class goes with the last one.
void DestroyControlWindow(HWND window);

}  // namespace tarn::automation::com
