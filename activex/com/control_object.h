#pragma once
// One control as a COM object: the portable control and its ControlShell behind the platform's
// interfaces. Every interface is a thin adapter; the rules live in activex/ and the control.
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "activex/com/connection_point.h"
#include "activex/com/gdi_devices.h"
#include "activex/com/module.h"
#include "activex/com/system_clipboard.h"
#include "activex/control_shell.h"
#include "activex/identity.h"
#include "core/host_site.h"
#include "render/symbol_control.h"

namespace tarn::activex::com {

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
                            public IPersistStreamInit,
                            public IPersistPropertyBag,
                            public IPersistStorage,
                            public IOleControl,
                            public ISpecifyPropertyPages,
                            public IProvideClassInfo2,
                            public IObjectSafety,
                            public IConnectionPointContainer,
                            public IPerPropertyBrowsing,
                            private HostSite {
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
  SystemClipboard clipboard_;
  std::unique_ptr<SymbolControl> control_;
  ControlShell shell_;
  PropertyNotifyPoint notifyPoint_;
  int freezeCount_ = 0;
  // The view's advise sink (one reference held) and what it asked for.
  IAdviseSink* viewSink_ = nullptr;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  ITypeLib* typeLibrary_ = nullptr;
  ITypeInfo* interfaceInfo_ = nullptr;
};

}  // namespace tarn::activex::com
