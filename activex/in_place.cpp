// In-place activation: the control always shows itself in a child window of its own on the host's
// window (never windowless), painted through the paint path.
#include "activex/control_object.h"

namespace tarn::automation::com {

// Releases the interface if one is held and nulls the pointer in every case, so a second call, or
// a call on a pointer never set, does nothing.
template <typename T>
void ReleaseAndClear(T*& pointer) {
  if (pointer != nullptr) pointer->Release();
  pointer = nullptr;
}

// Returns E_UNEXPECTED until a client site is set. Only the first call links the site and creates
// the child window; later calls just move the window when a position is given. UI activation runs
// once, until UIDeactivate clears uiActive_.
HRESULT ControlObject::ActivateInPlace(bool uiActivate, HWND parent, LPCRECT position) {
  if (clientSite_ == nullptr) return E_UNEXPECTED;
  if (inPlaceSite_ == nullptr) {
    IOleInPlaceSite* site = nullptr;
    if (FAILED(clientSite_->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)))) {
      return E_NOINTERFACE;
    }
    // A site that refuses in-place activation is released at once, and inPlaceSite_ stays null.
    if (site->CanInPlaceActivate() != S_OK) {
      site->Release();
      return E_FAIL;
    }
    inPlaceSite_ = site;
    // inPlaceSite_ is set before the window can fail, so the failure path below can undo it
    // through InPlaceDeactivate.
    inPlaceSite_->OnInPlaceActivate();
    RECT placed{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    frameInfo.cb = sizeof(OLEINPLACEFRAMEINFO);
    inPlaceSite_->GetWindowContext(&frame_, &uiWindow_, &placed, &clip, &frameInfo);
    HWND host = nullptr;
    // A site without a window of its own makes the caller's parent the host. When position is
    // null, the rectangle the site placed in GetWindowContext sizes the window.
    if (FAILED(inPlaceSite_->GetWindow(&host))) host = parent;
    window_ = CreateControlWindow(host, position != nullptr ? *position : placed, this);
    if (window_ == nullptr) {
      InPlaceDeactivate();
      return E_FAIL;
    }
    clipboard_.SetOwner(window_);
  } else if (position != nullptr) {
    SetObjectRects(position, position);
  }
  ShowWindow(window_, SW_SHOW);
  // The object registers with the frame and any document window as the active object, then asks
  // for no border space.
  if (uiActivate && !uiActive_) {
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    if (GetFocus() != window_) SetFocus(window_);
    auto* active = static_cast<IOleInPlaceActiveObject*>(this);
    if (frame_ != nullptr) frame_->SetActiveObject(active, nullptr);
    if (uiWindow_ != nullptr) uiWindow_->SetActiveObject(active, nullptr);
    if (frame_ != nullptr) frame_->SetBorderSpace(nullptr);
    if (uiWindow_ != nullptr) uiWindow_->SetBorderSpace(nullptr);
  }
  return S_OK;
}

// Clipboard ownership and the window's user-data slot are cleared before the window is destroyed.
// The three interfaces are then released and nulled, so a repeat call does nothing.
void ControlObject::ReleaseInPlaceSite() {
  if (window_ != nullptr) {
    clipboard_.SetOwner(nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyControlWindow(window_);
    window_ = nullptr;
  }
  ReleaseAndClear(frame_);
  ReleaseAndClear(uiWindow_);
  ReleaseAndClear(inPlaceSite_);
}

void ControlObject::PaintWindow(HDC dc, const RECT& bounds) {
  (void)PaintOnDevice(*control_, dc, nullptr, RECTL{bounds.left, bounds.top, bounds.right, bounds.bottom});
}

void ControlObject::ActivateByUser() {
  // Parent and position are null because the site already exists, so ActivateInPlace skips window
  // creation and only UI-activates.
  if (inPlaceSite_ != nullptr && !uiActive_) (void)ActivateInPlace(true, nullptr, nullptr);
}

void ControlObject::FocusChanged(bool gained) {
  // Focus given by the host (a tab into the control) makes it the active object as a click does.
  if (gained) ActivateByUser();
  // The control site hears of every focus change; a site without IOleControlSite is not told.
  if (clientSite_ == nullptr) return;
  IOleControlSite* site = nullptr;
  if (SUCCEEDED(clientSite_->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&site)))) {
    site->OnFocus(gained ? TRUE : FALSE);
    site->Release();
  }
}

// ---- IOleWindow ----

STDMETHODIMP ControlObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return window_ != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP ControlObject::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// ---- IOleInPlaceObject, IOleInPlaceObjectWindowless ----

STDMETHODIMP ControlObject::InPlaceDeactivate() {
  if (inPlaceSite_ == nullptr) return S_OK;
  UIDeactivate();
  // UI deactivation runs first, while the frame and site are still held. The extra reference keeps
  // the site alive through ReleaseInPlaceSite, so OnInPlaceDeactivate can still be sent
  // afterwards.
  IOleInPlaceSite* site = inPlaceSite_;
  site->AddRef();
  ReleaseInPlaceSite();
  site->OnInPlaceDeactivate();
  site->Release();
  return S_OK;
}

STDMETHODIMP ControlObject::UIDeactivate() {
  // Undoes the UI half of ActivateInPlace: the active object is withdrawn from the document
  // window, then from the frame, and then the site is told.
  if (!uiActive_) return S_OK;
  uiActive_ = false;
  if (uiWindow_ != nullptr) uiWindow_->SetActiveObject(nullptr, nullptr);
  if (frame_ != nullptr) frame_->SetActiveObject(nullptr, nullptr);
  if (inPlaceSite_ != nullptr) inPlaceSite_->OnUIDeactivate(FALSE);
  return S_OK;
}

// Only the position is used; the clip rectangle is ignored, and the call succeeds even without a
// window.
STDMETHODIMP ControlObject::SetObjectRects(LPCRECT position, LPCRECT) {
  if (position == nullptr) return E_POINTER;
  if (window_ != nullptr) {
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  }
  return S_OK;
}

STDMETHODIMP ControlObject::ReactivateAndUndo() { return E_NOTIMPL; }

// The control has a window of its own: messages reach it there, never through the host.
STDMETHODIMP ControlObject::OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT* result) {
  if (result != nullptr) *result = 0;
  return S_FALSE;
}

STDMETHODIMP ControlObject::GetDropTarget(IDropTarget** target) {
  if (target == nullptr) return E_POINTER;
  *target = nullptr;
  return E_NOTIMPL;
}

// ---- IOleInPlaceActiveObject: no accelerators, menus or borders of the control's own ----

// The control has no keys of its own: every message goes back to the host's own translation.
STDMETHODIMP ControlObject::TranslateAccelerator(LPMSG message) { return message != nullptr ? S_FALSE : E_INVALIDARG; }
STDMETHODIMP ControlObject::OnFrameWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP ControlObject::OnDocWindowActivate(BOOL) { return S_OK; }
STDMETHODIMP ControlObject::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
STDMETHODIMP ControlObject::EnableModeless(BOOL) { return S_OK; }

}  // namespace tarn::automation::com
