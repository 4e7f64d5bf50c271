#pragma once
// A small control container of the project's own: a host window with a client site, in-place
// site, in-place frame, control site and ambient properties by dispatch. It places a control the
// way form hosts do (client site first, then initialisation, extent and in-place activation) and
// records what the control asked of it. The tests use it; host programs can use it too.
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <string>
#include <vector>

namespace tarn::wintest {

class TestContainer;

// The frame of the container's window: keeps the active object the control names.
class ContainerFrame final : public IOleInPlaceFrame {
 public:
  explicit ContainerFrame(TestContainer& owner) : owner_(owner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives in its container
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override;
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  ULONG References() const { return references_; }

 private:
  TestContainer& owner_;
  ULONG references_ = 1;
};

// The document window of the container (the container's own window): keeps the active object
// the control names to it.
class ContainerDocument final : public IOleInPlaceUIWindow {
 public:
  explicit ContainerDocument(TestContainer& owner) : owner_(owner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives in its container
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override;

  ULONG References() const { return references_; }

 private:
  TestContainer& owner_;
  ULONG references_ = 1;
};

class TestContainer final : public IOleClientSite,
                            public IOleInPlaceSite,
                            public IOleControlSite,
                            public IDispatch {
 public:
  // A host window of width x height client pixels.
  TestContainer(int width, int height);
  ~TestContainer();
  TestContainer(const TestContainer&) = delete;
  TestContainer& operator=(const TestContainer&) = delete;

  HWND Window() const { return window_; }

  // Places the control: client site first (as its MiscStatus asks), a new state, the extent of the
  // position in HIMETRIC, then in-place activation with `verb`. Returns the first failure.
  HRESULT Place(IUnknown* control, const RECT& position, LONG verb = OLEIVERB_INPLACEACTIVATE);
  // Moves the placed control.
  HRESULT Move(const RECT& position);
  // Lets the control paint what is invalid now.
  void Paint() const;
  // Closes the control and lets go of it; the control is no longer placed.
  HRESULT Remove();

  // The ambient user mode the container answers (DISPID_AMBIENT_USERMODE).
  bool UserMode = true;
  // What the control asked of the container.
  int InPlaceActivations = 0;
  int InPlaceDeactivations = 0;
  int UiActivations = 0;
  int UiDeactivations = 0;
  IOleInPlaceActiveObject* ActiveObject = nullptr;  // as the frame last heard, not held
  IOleInPlaceActiveObject* DocumentActiveObject = nullptr;  // as the document window last heard
  int FocusGains = 0;  // IOleControlSite::OnFocus(TRUE) and (FALSE) calls
  int FocusLosses = 0;

  // IUnknown (all interfaces of the site)
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override { return --references_; }  // lives on the test's stack
  ULONG References() const { return references_; }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override;
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override;
  STDMETHODIMP OnUIActivate() override;
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override;
  STDMETHODIMP OnInPlaceDeactivate() override;
  STDMETHODIMP DiscardUndoState() override { return S_OK; }
  STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
  STDMETHODIMP OnPosRectChange(LPCRECT position) override;

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
  STDMETHODIMP GetExtendedControl(IDispatch** control) override;
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG, DWORD) override { return S_FALSE; }
  STDMETHODIMP OnFocus(BOOL gained) override {
    ++(gained ? FocusGains : FocusLosses);
    return S_OK;
  }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch: the ambient properties
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argError) override;

 private:
  friend class ContainerFrame;
  friend class ContainerDocument;

  HWND window_ = nullptr;
  ContainerFrame frame_{*this};
  ContainerDocument document_{*this};
  IOleObject* control_ = nullptr;
  RECT position_{};
  ULONG references_ = 1;
};

}  // namespace tarn::wintest
