#pragma once
// One control as a COM object: the portable control and its ControlShell behind the platform's
// interfaces. Every interface is a thin adapter; the rules live in automation/ and the control.
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "activex/connection_point.h"
#include "activex/control_window.h"
#include "activex/gdi_devices.h"
#include "activex/gdi_exports.h"
#include "activex/module.h"
#include "activex/system_clipboard.h"
#include "automation/control_shell.h"
#include "automation/identity.h"
#include "core/host_site.h"
#include "render/symbol_control.h"

namespace tarn::automation::com {

class ControlObject;

// The dual interface: a table of operations laid out in the member table's slot order (built in
// dual_interface.h), whose first seven slots are IUnknown and IDispatch.
struct DualInterface {
  const void* const* Table;
  ControlObject* Owner;
};

// What the library supplies about its one control class.
struct ModuleClass {
  const ControlIdentity& Identity;
  const void* const* DualTable;
  std::unique_ptr<SymbolControl> (*Create)(HostSite* site, const Device* screen);
};
// Defined once per library (module_class.cpp).
const ModuleClass& ThisModuleClass();

class ControlObject final : public IViewObjectEx,
                            public IOleInPlaceObjectWindowless,
                            public IOleInPlaceActiveObject,
                            public IOleObject,
                            public IQuickActivate,
                            public IDataObject,
                            public IPersistStreamInit,
                            public IPersistPropertyBag,
                            public IPersistStorage,
                            public IOleControl,
                            public ISpecifyPropertyPages,
                            public IProvideClassInfo2,
                            public IObjectSafety,
                            public IConnectionPointContainer,
                            public IPerPropertyBrowsing,
                            private HostSite,
                            private AmbientSource,
                            private WindowContent {
 public:
  // A new object with one reference on its own (non-delegating) IUnknown; with an outer object
  // every other interface delegates its IUnknown calls there.
  static HRESULT Create(IUnknown* outer, IUnknown** inner);

  ControlShell& Shell() { return shell_; }
  IUnknown* Outer() { return outer_; }
  DualInterface* Dual() { return &dual_; }

  // IUnknown (delegating)
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

  // IDispatch, reached through the dual interface's slots 3 to 6.
  HRESULT GetTypeInfoCount(UINT* count);
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info);
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* dispids);
  HRESULT Invoke(DISPID dispid, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError);

  // IViewObject, IViewObject2, IViewObjectEx (view_object.cpp)
  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc, HDC drawDc,
                    LPCRECTL bounds, LPCRECTL metafileBounds, BOOL(STDMETHODCALLTYPE* keepGoing)(ULONG_PTR),
                    ULONG_PTR keepGoingArgument) override;
  STDMETHODIMP GetColorSet(DWORD aspect, LONG index, void* aspectInfo, DVTARGETDEVICE* device, HDC targetDc,
                           LOGPALETTE** colours) override;
  STDMETHODIMP Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
  STDMETHODIMP Unfreeze(DWORD freeze) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, SIZEL* size) override;
  STDMETHODIMP GetRect(DWORD aspect, RECTL* rect) override;
  STDMETHODIMP GetViewStatus(DWORD* status) override;
  STDMETHODIMP QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG closeHint, DWORD* hit) override;
  STDMETHODIMP QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG closeHint, DWORD* hit) override;
  STDMETHODIMP GetNaturalExtent(DWORD aspect, LONG index, DVTARGETDEVICE* device, HDC targetDc,
                                DVEXTENTINFO* extentInfo, LPSIZEL size) override;

  // IOleWindow (through both in-place interfaces; in_place.cpp)
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;
  // IOleInPlaceObject, IOleInPlaceObjectWindowless
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  STDMETHODIMP ReactivateAndUndo() override;
  STDMETHODIMP OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  STDMETHODIMP GetDropTarget(IDropTarget** target) override;
  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG message) override;
  STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
  STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
  STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
  STDMETHODIMP EnableModeless(BOOL enable) override;

  // IOleObject (ole_object.cpp)
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR application, LPCOLESTR document) override;
  STDMETHODIMP Close(DWORD saveOption) override;
  STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override;
  STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override;
  STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** data) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG message, IOleClientSite* activeSite, LONG index, HWND parent,
                      LPCRECT position) override;
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** verbs) override;
  STDMETHODIMP Update() override;
  STDMETHODIMP IsUpToDate() override;
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* userType) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP Unadvise(DWORD connection) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** advises) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override;

  // IQuickActivate
  STDMETHODIMP QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  STDMETHODIMP SetContentExtent(LPSIZEL size) override;
  STDMETHODIMP GetContentExtent(LPSIZEL size) override;

  // IDataObject (data_object.cpp)
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP QueryGetData(FORMATETC* format) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override;
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP DUnadvise(DWORD connection) override;
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** advises) override;

  // IPersist (all three persistence interfaces)
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  // IPersistStreamInit
  STDMETHODIMP IsDirty() override;
  STDMETHODIMP Load(IStream* stream) override;
  STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
  STDMETHODIMP InitNew() override;
  // IPersistPropertyBag
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
  // IPersistStorage
  STDMETHODIMP InitNew(IStorage* storage) override;
  STDMETHODIMP Load(IStorage* storage) override;
  STDMETHODIMP Save(IStorage* storage, BOOL sameAsLoad) override;
  STDMETHODIMP SaveCompleted(IStorage* storage) override;
  STDMETHODIMP HandsOffStorage() override;

  // IOleControl
  STDMETHODIMP GetControlInfo(CONTROLINFO* info) override;
  STDMETHODIMP OnMnemonic(MSG* message) override;
  STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

  // ISpecifyPropertyPages
  STDMETHODIMP GetPages(CAUUID* pages) override;

  // IProvideClassInfo2
  STDMETHODIMP GetClassInfo(ITypeInfo** info) override;
  STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;

  // IObjectSafety
  STDMETHODIMP GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
  STDMETHODIMP SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IPerPropertyBrowsing
  STDMETHODIMP GetDisplayString(DISPID dispid, BSTR* text) override;
  STDMETHODIMP MapPropertyToPage(DISPID dispid, CLSID* page) override;
  STDMETHODIMP GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) override;
  STDMETHODIMP GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) override;

 private:
  // The non-delegating IUnknown: the object's identity and reference count.
  struct Inner final : IUnknown {
    ControlObject* Owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
  };

  explicit ControlObject(IUnknown* outer);
  ~ControlObject();
  HRESULT LoadTypeInfo();
  void* Find(REFIID iid);

  // HostSite: edit requests and changes reach the sinks of the connection point; a repaint request
  // tells the view's advise sink. Data-change requests have no one to reach before data advise exists.
  bool EventsFrozen() const override { return freezeCount_ > 0; }
  void RequestRepaint() override;
  void NotifyDataChanged() override;
  // WindowContent: the window paints through the paint path.
  void PaintWindow(HDC dc, const RECT& bounds) override;
  IUnknown* AutomationObject() override { return static_cast<IViewObjectEx*>(this); }
  // A click on the window UI-activates the control; the focus follows the UI activation, and the
  // control site hears of every focus change.
  void ActivateByUser() override;
  void FocusChanged(bool gained) override;
  // AmbientSource: the client site's ambient properties (ole_object.cpp).
  std::optional<bool> UserMode() const override;

  // In-place activation for the verbs that show the control; uiActivate also takes the focus
  // and tells the frame.
  HRESULT ActivateInPlace(bool uiActivate, HWND parent, LPCRECT position);
  void ReleaseInPlaceSite();
  bool RequestEdit(int32_t dispid) override;
  void AnnouncePropertyChanged(int32_t dispid) override;

  ModuleReference moduleReference_;
  const ModuleClass& class_;
  Inner inner_;
  IUnknown* outer_;
  ULONG references_ = 1;
  DualInterface dual_;
  GdiScreen screen_;
  GdiDevices devices_;
  GdiExportDevices exportDevices_{screen_};
  SystemClipboard clipboard_;
  std::unique_ptr<SymbolControl> control_;
  ControlShell shell_;
  PropertyNotifyPoint notifyPoint_;
  int freezeCount_ = 0;
  // The view's advise sink (one reference held) and what it asked for.
  IAdviseSink* viewSink_ = nullptr;
  // The host's sites and holders; each holds one reference.
  IOleClientSite* clientSite_ = nullptr;
  IOleAdviseHolder* oleAdvise_ = nullptr;
  IDataAdviseHolder* dataAdvise_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IOleInPlaceFrame* frame_ = nullptr;
  IOleInPlaceUIWindow* uiWindow_ = nullptr;
  HWND window_ = nullptr;
  bool uiActive_ = false;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  ITypeLib* typeLibrary_ = nullptr;
  ITypeInfo* interfaceInfo_ = nullptr;
};

}  // namespace tarn::automation::com
