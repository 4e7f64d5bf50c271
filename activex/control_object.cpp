/*
 * Implements the COM object around one control. The constructor wires the control, the shell and
 * the notification point to this object. The non-delegating Inner owns the reference count and
 * answers QueryInterface through Find, while every other interface delegates to outer_. IDispatch,
 * persistence, property-browsing, safety and connection-point methods check the platform's
 * pointers and then forward to the shell or the automation layer, passing a Status back as the
 * HRESULT. Calls that allocate run inside CatchOutOfMemory. The free functions at the end are the
 * dual table's first seven slots, and each one routes to the owning object.
 */
#include "activex/control_object.h"

#include <cstring>
#include <new>

#include "activex/com_text.h"
#include "activex/dispatch.h"
#include "activex/guid_bridge.h"
#include "activex/persistence_bridge.h"
#include "activex/variant_bridge.h"
#include "automation/persistence.h"
#include "automation/property_browsing.h"
#include "core/code_page.h"

namespace tarn::automation::com {

// ---- Creation, identity and references ----

ControlObject::ControlObject(IUnknown* outer)
    : class_(ThisModuleClass()),
      outer_(outer != nullptr ? outer : &inner_),
      dual_{class_.DualTable, this},
      control_(class_.Create(this, &screen_)),
      shell_(*control_, &devices_, this),
      notifyPoint_(this) {
  // Inner has no constructor, so its owner is set here, before Create hands inner_ out to anyone.
  inner_.Owner = this;
  control_->SetClipboard(&clipboard_);
  control_->SetExportDevices(&exportDevices_);
}

// Runs from Inner::Release when the count reaches zero; the type information is released before
// the library that holds it.
ControlObject::~ControlObject() {
  if (interfaceInfo_ != nullptr) interfaceInfo_->Release();
  if (typeLibrary_ != nullptr) typeLibrary_->Release();
  if (viewSink_ != nullptr) viewSink_->Release();
  ReleaseInPlaceSite();
  if (clientSite_ != nullptr) clientSite_->Release();
  if (oleAdvise_ != nullptr) oleAdvise_->Release();
  if (dataAdvise_ != nullptr) dataAdvise_->Release();
}

// The object starts with references_ at 1, and that is the reference returned in *inner. With an
// outer object, AddRef on any other interface reaches the outer object and leaves this count
// alone.
HRESULT ControlObject::Create(IUnknown* outer, IUnknown** inner) {
  *inner = nullptr;
  auto* object = new (std::nothrow) ControlObject(outer);
  if (object == nullptr) return E_OUTOFMEMORY;
  *inner = &object->inner_;
  return S_OK;
}

// The interfaces in the order the controls answer them.
void* ControlObject::Find(REFIID iid) {
  // Both the control's own interface and IDispatch answer with the dual table, whose slots call
  // back into this object.
  if (iid == PlatformGuid(class_.Identity.Iid) || iid == IID_IDispatch) return &dual_;
  if (iid == IID_IViewObjectEx || iid == IID_IViewObject2 || iid == IID_IViewObject) {
    return static_cast<IViewObjectEx*>(this);
  }
  if (iid == IID_IOleInPlaceObjectWindowless || iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) {
    return static_cast<IOleInPlaceObjectWindowless*>(this);
  }
  if (iid == IID_IOleInPlaceActiveObject) return static_cast<IOleInPlaceActiveObject*>(this);
  if (iid == IID_IOleControl) return static_cast<IOleControl*>(this);
  if (iid == IID_IOleObject) return static_cast<IOleObject*>(this);
  if (iid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
  if (iid == IID_IPersistStreamInit) return static_cast<IPersistStreamInit*>(this);
  // Every persistence base begins with IPersist, so a direct cast would be ambiguous; the cast
  // picks the property-bag base.
  if (iid == IID_IPersist) return static_cast<IPersistPropertyBag*>(this);
  if (iid == IID_ISpecifyPropertyPages) return static_cast<ISpecifyPropertyPages*>(this);
  if (iid == IID_IQuickActivate) return static_cast<IQuickActivate*>(this);
  if (iid == IID_IPersistStorage) return static_cast<IPersistStorage*>(this);
  if (iid == IID_IDataObject) return static_cast<IDataObject*>(this);
  if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo*>(static_cast<IProvideClassInfo2*>(this));
  if (iid == IID_IProvideClassInfo2) return static_cast<IProvideClassInfo2*>(this);
  if (iid == IID_IObjectSafety) return static_cast<IObjectSafety*>(this);
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  if (iid == IID_IPerPropertyBrowsing) return static_cast<IPerPropertyBrowsing*>(this);
  return nullptr;
}

STDMETHODIMP ControlObject::Inner::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = iid == IID_IUnknown ? static_cast<IUnknown*>(this) : Owner->Find(iid);
  if (*object == nullptr) return E_NOINTERFACE;
  static_cast<IUnknown*>(*object)->AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) ControlObject::Inner::AddRef() { return ++Owner->references_; }

STDMETHODIMP_(ULONG) ControlObject::Inner::Release() {
  const ULONG left = --Owner->references_;
  if (left == 0) delete Owner;
  return left;
}

// ---- IDispatch ----

HRESULT ControlObject::LoadTypeInfo() {
  // Loaded once and cached. The type library is read from the module's own file, and REGKIND_NONE
  // loads it without registering it.
  if (interfaceInfo_ != nullptr) return S_OK;
  const std::wstring path = ModulePath();
  if (HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &typeLibrary_); FAILED(hr)) return hr;
  return typeLibrary_->GetTypeInfoOfGuid(PlatformGuid(class_.Identity.Iid), &interfaceInfo_);
}

HRESULT ControlObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT ControlObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (HRESULT hr = LoadTypeInfo(); FAILED(hr)) return hr;
  interfaceInfo_->AddRef();
  *info = interfaceInfo_;
  return S_OK;
}

HRESULT ControlObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* dispids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // names[0] is checked only when count is above 0, so count 0 reaches the E_INVALIDARG check
  // below.
  if (names == nullptr || dispids == nullptr || (count > 0 && names[0] == nullptr)) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  // Only member names have identifiers: arguments are passed by position.
  for (UINT i = 1; i < count; ++i) dispids[i] = DISPID_UNKNOWN;
  int32_t dispid = DISPID_UNKNOWN;
  const Status status = shell_.GetIDOfName(View(names[0], std::wcslen(names[0])), &dispid);
  dispids[0] = status == kOk ? dispid : DISPID_UNKNOWN;
  // A Status uses the same codes as an HRESULT, so a lookup failure passes out unchanged.
  if (status != kOk) return status;
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ControlObject::Invoke(DISPID dispid, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argError) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return CatchOutOfMemory([&] {
    // The ProgId is converted from UTF-8 inside the handler because the conversion allocates; it
    // becomes the exception source text.
    const std::wstring source = ToWide(Utf8ToUtf16(class_.Identity.ProgId));
    return static_cast<Status>(InvokeShell(shell_, dispid, flags, params, result, exception, argError, source.c_str()));
  });
}

// ---- Persistence ----

STDMETHODIMP ControlObject::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = PlatformGuid(class_.Identity.Clsid);
  return S_OK;
}

// A set save mark means unsaved changes, which IsDirty reports as S_OK.
STDMETHODIMP ControlObject::IsDirty() { return control_->State().SaveMark ? S_OK : S_FALSE; }

STDMETHODIMP ControlObject::Load(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  ComStream channel(stream);
  return CatchOutOfMemory([&] { return LoadFromStream(shell_, channel); });
}

STDMETHODIMP ControlObject::Save(IStream* stream, BOOL clearDirty) {
  if (stream == nullptr) return E_POINTER;
  ComStream channel(stream);
  return CatchOutOfMemory([&] { return SaveToStream(shell_, channel, clearDirty != FALSE); });
}

STDMETHODIMP ControlObject::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  // The exact size of a save now: a save to memory that leaves the save mark alone.
  return CatchOutOfMemory([&] {
    MemoryStream measure;
    // The measuring save passes false for clearing dirtiness, so asking for the size leaves
    // IsDirty's answer as it was.
    if (Status status = SaveToStream(shell_, measure, false); status != kOk) return status;
    size->QuadPart = measure.Bytes().size();
    return kOk;
  });
}

STDMETHODIMP ControlObject::InitNew() {
  automation::InitNew(shell_);
  return S_OK;
}

STDMETHODIMP ControlObject::Load(IPropertyBag* bag, IErrorLog* log) {
  if (bag == nullptr) return E_POINTER;
  ComPropertyBag channel(bag, log);
  return CatchOutOfMemory([&] { return LoadFromPropertyBag(shell_, channel); });
}

STDMETHODIMP ControlObject::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (bag == nullptr) return E_POINTER;
  // Saving uses no error log; only Load passes the caller's log through.
  ComPropertyBag channel(bag, nullptr);
  return CatchOutOfMemory([&] { return SaveToPropertyBag(shell_, channel, clearDirty != FALSE); });
}

STDMETHODIMP ControlObject::InitNew(IStorage* storage) {
  if (storage == nullptr) return E_POINTER;
  // The storage is not kept, so SaveCompleted and HandsOffStorage have nothing to take up or let
  // go of.
  automation::InitNew(shell_);
  return S_OK;
}

STDMETHODIMP ControlObject::Load(IStorage* storage) {
  if (storage == nullptr) return E_POINTER;
  ComStorage channel(storage);
  return CatchOutOfMemory([&] { return LoadFromStorage(shell_, channel); });
}

STDMETHODIMP ControlObject::Save(IStorage* storage, BOOL sameAsLoad) {
  if (storage == nullptr) return E_POINTER;
  ComStorage channel(storage);
  return CatchOutOfMemory([&] { return SaveToStorage(shell_, channel, sameAsLoad != FALSE); });
}

STDMETHODIMP ControlObject::SaveCompleted(IStorage*) { return S_OK; }
STDMETHODIMP ControlObject::HandsOffStorage() { return S_OK; }

// ---- IOleControl: the controls have no mnemonics and no accelerators ----

STDMETHODIMP ControlObject::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  // cb must cover at least the structure this code writes.
  if (info->cb < sizeof(CONTROLINFO)) return E_INVALIDARG;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

// The control announces no mnemonics (GetControlInfo), so a key reaching it here has nothing to do.
STDMETHODIMP ControlObject::OnMnemonic(MSG* message) { return message != nullptr ? S_OK : E_INVALIDARG; }

// The drawing reads no ambient property, but a host that changed one expects to see it applied.
STDMETHODIMP ControlObject::OnAmbientPropertyChange(DISPID) {
  // Invalidates the whole window without erasing it; with no window, nothing is invalidated.
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

STDMETHODIMP ControlObject::FreezeEvents(BOOL freeze) {
  // Freezes nest: two freezes need two thaws before EventsFrozen turns false again, and a thaw at
  // zero is ignored.
  if (freeze)
    ++freezeCount_;
  else if (freezeCount_ > 0)
    --freezeCount_;
  return S_OK;
}

bool ControlObject::RequestEdit(int32_t dispid) { return notifyPoint_.RequestEdit(dispid); }
void ControlObject::AnnouncePropertyChanged(int32_t dispid) { notifyPoint_.Changed(dispid); }

// ---- Property pages, class information, safety ----

STDMETHODIMP ControlObject::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  // There are no property pages, so the answer is an empty counted array.
  pages->cElems = 0;
  pages->pElems = nullptr;
  return S_OK;
}

STDMETHODIMP ControlObject::GetClassInfo(ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (HRESULT hr = LoadTypeInfo(); FAILED(hr)) return hr;
  // The class's type information is read by CLSID from the library that LoadTypeInfo loaded.
  return typeLibrary_->GetTypeInfoOfGuid(PlatformGuid(class_.Identity.Clsid), info);
}

STDMETHODIMP ControlObject::GetGUID(DWORD kind, GUID* guid) {
  if (guid == nullptr) return E_POINTER;
  // The controls have no event interface, so there is no default source to name.
  *guid = GUID_NULL;
  // GUID_NULL is written in both cases; the default-source kind gets E_FAIL and any other kind
  // gets E_INVALIDARG.
  return kind == GUIDKIND_DEFAULT_SOURCE_DISP_IID ? E_FAIL : E_INVALIDARG;
}

STDMETHODIMP ControlObject::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  // Options exist only for interfaces that Find answers; IID_IUnknown is not among them, so it
  // gets E_NOINTERFACE.
  if (Find(iid) == nullptr) {
    *supported = *enabled = 0;
    return E_NOINTERFACE;
  }
  uint32_t supportedOptions = 0, enabledOptions = 0;
  shell_.GetSafetyOptions(&supportedOptions, &enabledOptions);
  *supported = supportedOptions;
  *enabled = enabledOptions;
  return S_OK;
}

STDMETHODIMP ControlObject::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  if (Find(iid) == nullptr) return E_NOINTERFACE;
  return shell_.SetSafetyOptions(mask, enabled);
}

// ---- Connection points ----

STDMETHODIMP ControlObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points == nullptr) return E_POINTER;
  *points = new ConnectionPointEnumerator({&notifyPoint_});
  return S_OK;
}

STDMETHODIMP ControlObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (iid != IID_IPropertyNotifySink) return CONNECT_E_NOCONNECTION;
  *point = &notifyPoint_;
  // The point's AddRef is this object's AddRef, so the caller keeps the whole object alive.
  notifyPoint_.AddRef();
  return S_OK;
}

// ---- Property browsing ----

STDMETHODIMP ControlObject::GetDisplayString(DISPID dispid, BSTR* text) {
  if (text == nullptr) return E_POINTER;
  return CatchOutOfMemory([&] {
    std::u16string display;
    const Status status = automation::GetDisplayString(shell_, dispid, &display);
    if (status != kOk) return status;
    *text = ToBstr(display);
    // ToBstr answers null when memory runs out, and that becomes kOutOfMemory.
    return *text == nullptr ? kOutOfMemory : kOk;
  });
}

STDMETHODIMP ControlObject::MapPropertyToPage(DISPID dispid, CLSID* page) {
  if (page == nullptr) return E_POINTER;
  *page = CLSID_NULL;
  // The page is always CLSID_NULL; only the status comes from the property rules.
  return automation::MapPropertyToPage(shell_.Core().Rules(), dispid);
}

STDMETHODIMP ControlObject::GetPredefinedStrings(DISPID dispid, CALPOLESTR* strings, CADWORD* cookies) {
  if (strings == nullptr || cookies == nullptr) return E_POINTER;
  *strings = CALPOLESTR{0, nullptr};
  *cookies = CADWORD{0, nullptr};
  std::vector<std::u16string> texts;
  std::vector<uint32_t> values;
  const Status listed =
      CatchOutOfMemory([&] { return automation::GetPredefinedStrings(shell_.Core().Rules(), dispid, &texts, &values); });
  if (listed != kOk) return listed;
  // The lists go to the caller in task-allocator memory; on a shortage everything taken so far
  // is given back.
  const size_t count = texts.size();
  auto* elements = static_cast<LPOLESTR*>(CoTaskMemAlloc(count * sizeof(LPOLESTR)));
  auto* numbers = static_cast<DWORD*>(CoTaskMemAlloc(count * sizeof(DWORD)));
  size_t copied = 0;
  // The loop stops at the first failed allocation, and copied then counts the strings that were
  // finished.
  for (; elements != nullptr && numbers != nullptr && copied < count; ++copied) {
    const size_t bytes = (texts[copied].size() + 1) * sizeof(OLECHAR);
    elements[copied] = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (elements[copied] == nullptr) break;
    // bytes includes one extra unit, so the terminating null is copied along with the text.
    std::memcpy(elements[copied], texts[copied].c_str(), bytes);
    numbers[copied] = values[copied];
  }
  // For example, with count 3 and the third string failing, copied is 2: those two strings and
  // both arrays are freed, and CoTaskMemFree ignores a null array.
  if (copied != count) {
    for (size_t i = 0; elements != nullptr && i < copied; ++i) CoTaskMemFree(elements[i]);
    CoTaskMemFree(elements);
    CoTaskMemFree(numbers);
    return E_OUTOFMEMORY;
  }
  *strings = CALPOLESTR{static_cast<ULONG>(count), elements};
  *cookies = CADWORD{static_cast<ULONG>(count), numbers};
  return S_OK;
}

STDMETHODIMP ControlObject::GetPredefinedValue(DISPID dispid, DWORD cookie, VARIANT* value) {
  if (value == nullptr) return E_POINTER;
  Variant entry;
  if (Status status = automation::GetPredefinedValue(shell_.Core().Rules(), dispid, cookie, &entry); status != kOk) {
    return status;
  }
  // The rules' Variant is converted into the caller's VARIANT.
  return ToPlatformVariant(entry, value);
}

// ---- The dual interface's first seven slots ----

HRESULT STDMETHODCALLTYPE DualQueryInterface(DualInterface* self, REFIID iid, void** object) {
  // Each slot receives the DualInterface pointer as its first argument, and Owner leads back to
  // the object. QueryInterface goes through the delegating IUnknown, so aggregation holds here
  // too.
  return self->Owner->QueryInterface(iid, object);
}
ULONG STDMETHODCALLTYPE DualAddRef(DualInterface* self) { return self->Owner->AddRef(); }
ULONG STDMETHODCALLTYPE DualRelease(DualInterface* self) { return self->Owner->Release(); }
HRESULT STDMETHODCALLTYPE DualGetTypeInfoCount(DualInterface* self, UINT* count) {
  return self->Owner->GetTypeInfoCount(count);
}
HRESULT STDMETHODCALLTYPE DualGetTypeInfo(DualInterface* self, UINT index, LCID locale, ITypeInfo** info) {
  return self->Owner->GetTypeInfo(index, locale, info);
}
HRESULT STDMETHODCALLTYPE DualGetIDsOfNames(DualInterface* self, REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* dispids) {
  return self->Owner->GetIDsOfNames(iid, names, count, locale, dispids);
}
HRESULT STDMETHODCALLTYPE DualInvoke(DualInterface* self, DISPID dispid, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError) {
  return self->Owner->Invoke(dispid, iid, locale, flags, params, result, exception, argError);
}

}  // namespace tarn::automation::com
