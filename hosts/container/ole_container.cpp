/*
 * Hosts one OLE control in a window, acting as its client site, in-place site, control site and
 * ambient-property dispatch. Place obtains the control's IOleObject, sets the client site and a
 * new persistent state in the order the control's misc status asks for, sets its extent, registers
 * the view sink and runs the verb. Move and Remove work only on a placed control. ContainerFrame,
 * ContainerDocument and ViewSink report back into the owning Container, which counts activations
 * and view changes and keeps the active objects.
 */
#include "hosts/container/ole_container.h"

#include "hosts/container/window_class.h"

namespace tarn::hosts {
namespace {

constexpr wchar_t kHostClass[] = L"TarnContainerHost";

// HIMETRIC units of a length in screen pixels.
LONG Himetric(LONG pixels) {
  // Each call reads the screen's horizontal DPI, and the same factor is used for heights.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // MulDiv rounds: 100 pixels at 96 dpi give 100*2540/96 = 2645.8, so 2646.
  return MulDiv(pixels, 2540, dpi);
}

}  // namespace

// ---- Frame ----

STDMETHODIMP ContainerFrame::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The frame answers for its own interface and the ones it derives from; any other iid yields
  // null and E_NOINTERFACE.
  const bool known = iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
                     iid == IID_IOleInPlaceFrame;
  *object = known ? static_cast<IOleInPlaceFrame*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  // Every successful query adds a reference, as COM requires.
  AddRef();
  return S_OK;
}

STDMETHODIMP ContainerFrame::GetWindow(HWND* window) { return owner_.GetWindow(window); }

STDMETHODIMP ContainerFrame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  owner_.ActiveObject = object;
  return S_OK;
}

// ---- View sink ----

STDMETHODIMP ViewSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = iid == IID_IUnknown || iid == IID_IAdviseSink ? static_cast<IAdviseSink*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP_(void) ViewSink::OnViewChange(DWORD, LONG) {
  // Each change is counted first. The redraw only invalidates position_, with the child windows,
  // so the actual painting waits for the message loop, such as the one in Paint.
  ++owner_.ViewChanges;
  // The control's own window is repainted too, after the host's background under it.
  RedrawWindow(owner_.window_, &owner_.position_, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// ---- Document window ----

STDMETHODIMP ContainerDocument::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // The document window is a UI window but not a frame, so IOleInPlaceFrame is refused here.
  const bool known = iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow;
  *object = known ? static_cast<IOleInPlaceUIWindow*>(this) : nullptr;
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP ContainerDocument::GetWindow(HWND* window) { return owner_.GetWindow(window); }

STDMETHODIMP ContainerDocument::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  owner_.DocumentActiveObject = object;
  return S_OK;
}

// ---- Container ----

Container::Container(HWND host) : window_(host) {}

// This constructor creates and shows its own window, and the destructor destroys it; the HWND
// constructor leaves the window to its owner.
Container::Container(int width, int height) : ownsWindow_(true) {
  RegisterWindowClassOnce(kHostClass, DefWindowProcW, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr);
  RECT frame{0, 0, width, height};
  // AdjustWindowRect grows the rectangle by the frame and caption, so the client area is width by
  // height.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  window_ = CreateWindowExW(0, kHostClass, L"Tarn container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

// Remove runs before the window is destroyed, so the control is closed while its parent window
// still exists.
Container::~Container() {
  (void)Remove();
  if (ownsWindow_) DestroyWindow(window_);
}

HRESULT Container::Place(IUnknown* control, const RECT& position, LONG verb) {
  // control_ keeps this IOleObject reference until Remove releases it.
  if (HRESULT hr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&control_)); FAILED(hr)) return hr;
  position_ = position;
  DWORD status = 0;
  control_->GetMiscStatus(DVASPECT_CONTENT, &status);
  // With OLEMISC_SETCLIENTSITEFIRST the site is set before InitNew, otherwise after it below;
  // exactly one of the two calls runs.
  if ((status & OLEMISC_SETCLIENTSITEFIRST) != 0) control_->SetClientSite(this);
  IPersistStreamInit* persist = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)))) {
    // A control without IPersistStreamInit skips this step.
    persist->InitNew();
    persist->Release();
  }
  if ((status & OLEMISC_SETCLIENTSITEFIRST) == 0) control_->SetClientSite(this);
  // The extent is in HIMETRIC: 200 by 100 pixels at 96 dpi give 5292 by 2646.
  SIZEL extent{Himetric(position.right - position.left), Himetric(position.bottom - position.top)};
  control_->SetExtent(DVASPECT_CONTENT, &extent);
  AdviseView(&viewSink_);
  // position_ is passed as the rectangle, the same one GetWindowContext reports.
  return control_->DoVerb(verb, nullptr, this, 0, window_, &position_);
}

void Container::AdviseView(IAdviseSink* sink) const {
  IViewObject* view = nullptr;
  // A control without IViewObject gets no sink, and placement goes on.
  if (FAILED(control_->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) return;
  view->SetAdvise(DVASPECT_CONTENT, 0, sink);
  view->Release();
}

HRESULT Container::Move(const RECT& position) {
  if (control_ == nullptr) return E_UNEXPECTED;
  position_ = position;
  IOleInPlaceObject* inPlace = nullptr;
  if (HRESULT hr = control_->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)); FAILED(hr)) {
    return hr;
  }
  // The same rectangle is used as both position and clip.
  const HRESULT hr = inPlace->SetObjectRects(&position_, &position_);
  inPlace->Release();
  return hr;
}

void Container::Paint() const {
  // RDW_UPDATENOW paints the invalid parts at once; the loop then dispatches every message waiting
  // for this thread.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

HRESULT Container::Remove() {
  if (control_ == nullptr) return S_OK;
  // The sink is detached before Close, so no view change reaches ViewSink during or after closing.
  AdviseView(nullptr);
  const HRESULT hr = control_->Close(OLECLOSE_NOSAVE);
  control_->SetClientSite(nullptr);
  control_->Release();
  // With control_ null, a second Remove, including the destructor's, returns S_OK without touching
  // the control.
  control_ = nullptr;
  return hr;
}

STDMETHODIMP Container::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  // Each interface is returned through the base class that implements it; IOleWindow goes through
  // IOleInPlaceSite.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *object = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *object = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IOleControlSite) {
    *object = static_cast<IOleControlSite*>(this);
  } else if (iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP Container::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP Container::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  // The output is cleared before the refusal.
  return E_NOINTERFACE;
}

STDMETHODIMP Container::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

STDMETHODIMP Container::OnInPlaceActivate() {
  ++InPlaceActivations;
  return S_OK;
}

STDMETHODIMP Container::OnUIActivate() {
  ++UiActivations;
  return S_OK;
}

STDMETHODIMP Container::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  // All five outputs are required; any null fails before a reference is added.
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr) {
    return E_POINTER;
  }
  // Each returned pointer carries its own reference.
  frame_.AddRef();
  *frame = &frame_;
  document_.AddRef();
  *document = &document_;
  *position = position_;
  // The clip is the host window's whole client area.
  GetClientRect(window_, clip);
  info->fMDIApp = FALSE;
  info->hwndFrame = window_;
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP Container::OnUIDeactivate(BOOL) {
  ++UiDeactivations;
  return S_OK;
}

STDMETHODIMP Container::OnInPlaceDeactivate() {
  ++InPlaceDeactivations;
  return S_OK;
}

STDMETHODIMP Container::OnPosRectChange(LPCRECT position) {
  // A position change requested by the control is applied like a Move.
  return position != nullptr ? Move(*position) : E_POINTER;
}

STDMETHODIMP Container::GetExtendedControl(IDispatch** control) {
  if (control != nullptr) *control = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP Container::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP Container::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) {
  // Only property gets of the two ambients below are answered; anything else, including a null
  // result, is not found.
  if ((flags & DISPATCH_PROPERTYGET) == 0 || result == nullptr) return DISP_E_MEMBERNOTFOUND;
  VariantInit(result);
  switch (dispid) {
    case DISPID_AMBIENT_USERMODE:
      result->vt = VT_BOOL;
      // UserMode is read at each query, so a change affects the next one.
      result->boolVal = UserMode ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case DISPID_AMBIENT_BACKCOLOR:
      result->vt = VT_I4;
      result->lVal = 0xFFFFFF;
      return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace tarn::hosts
