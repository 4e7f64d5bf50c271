// The control as an embedded object: its client site (asked for before anything else), the verbs
// that show it, its extent in HIMETRIC (the persisted "_cx" / "_cy"), advise through the
// platform's holders, and the quick activation that hands all of that over in one call.
#include "activex/control_object.h"
#include "activex/guid_bridge.h"
#include "automation/registry_script.h"

namespace tarn::automation::com {

STDMETHODIMP ControlObject::SetClientSite(IOleClientSite* site) {
  if (site != nullptr) site->AddRef();
  if (clientSite_ != nullptr) clientSite_->Release();
  clientSite_ = site;
  return S_OK;
}

// The host's ambient UserMode through the site's IDispatch, asked when a load needs it (a host
// may switch between designing and running); a site without ambient properties, or without this
// one, cannot tell.
std::optional<bool> ControlObject::UserMode() const {
  if (clientSite_ == nullptr) return std::nullopt;
  IDispatch* ambient = nullptr;
  if (FAILED(clientSite_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) || ambient == nullptr)
    return std::nullopt;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                     &none, &value, nullptr, nullptr);
  ambient->Release();
  std::optional<bool> userMode;
  if (SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)))
    userMode = value.boolVal != VARIANT_FALSE;
  VariantClear(&value);
  return userMode;
}

STDMETHODIMP ControlObject::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = clientSite_;
  if (clientSite_ != nullptr) clientSite_->AddRef();
  return S_OK;
}

STDMETHODIMP ControlObject::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP ControlObject::Close(DWORD saveOption) {
  InPlaceDeactivate();
  const bool save = saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE;
  if (save && clientSite_ != nullptr && IsDirty() == S_OK) {
    clientSite_->SaveObject();
    if (oleAdvise_ != nullptr) oleAdvise_->SendOnSave();
  }
  if (oleAdvise_ != nullptr) oleAdvise_->SendOnClose();
  return S_OK;
}

STDMETHODIMP ControlObject::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP ControlObject::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlObject::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP ControlObject::GetClipboardData(DWORD, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

// Every verb that shows the control activates it in place with its window; the user-interface
// verbs (and the primary one) make it the active object of the frame as well.
STDMETHODIMP ControlObject::DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND parent,
                                   LPCRECT position) {
  if (clientSite_ == nullptr && activeSite != nullptr) SetClientSite(activeSite);
  switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_UIACTIVATE: return ActivateInPlace(true, parent, position);
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE: return ActivateInPlace(false, parent, position);
    case OLEIVERB_HIDE:
      UIDeactivate();
      if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
      return S_OK;
    default: return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
  }
}

STDMETHODIMP ControlObject::EnumVerbs(IEnumOLEVERB** verbs) {
  if (verbs == nullptr) return E_POINTER;
  return OleRegEnumVerbs(PlatformGuid(class_.Identity.Clsid), verbs);
}

STDMETHODIMP ControlObject::Update() { return S_OK; }
STDMETHODIMP ControlObject::IsUpToDate() { return S_OK; }

STDMETHODIMP ControlObject::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

STDMETHODIMP ControlObject::GetUserType(DWORD form, LPOLESTR* userType) {
  if (userType == nullptr) return E_POINTER;
  return OleRegGetUserType(PlatformGuid(class_.Identity.Clsid), form, userType);
}

STDMETHODIMP ControlObject::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size->cx < 0 || size->cy < 0) return E_INVALIDARG;
  const Extent extent{static_cast<uint32_t>(size->cx), static_cast<uint32_t>(size->cy)};
  if (extent == shell_.GetExtent()) return S_OK;
  shell_.SetExtent(extent);
  // The control recomposes on resize: its picture and its data are new.
  RequestRepaint();
  NotifyDataChanged();
  return S_OK;
}

STDMETHODIMP ControlObject::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  return GetExtent(aspect, -1, nullptr, size);
}

STDMETHODIMP ControlObject::Advise(IAdviseSink* sink, DWORD* connection) {
  if (sink == nullptr || connection == nullptr) return E_POINTER;
  if (oleAdvise_ == nullptr) {
    if (HRESULT hr = CreateOleAdviseHolder(&oleAdvise_); FAILED(hr)) return hr;
  }
  return oleAdvise_->Advise(sink, connection);
}

STDMETHODIMP ControlObject::Unadvise(DWORD connection) {
  return oleAdvise_ != nullptr ? oleAdvise_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

STDMETHODIMP ControlObject::EnumAdvise(IEnumSTATDATA** advises) {
  if (advises == nullptr) return E_POINTER;
  *advises = nullptr;
  return oleAdvise_ != nullptr ? oleAdvise_->EnumAdvise(advises) : E_FAIL;
}

STDMETHODIMP ControlObject::GetMiscStatus(DWORD aspect, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = aspect == DVASPECT_CONTENT ? kMiscStatusContent : 0;
  return S_OK;
}

STDMETHODIMP ControlObject::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// ---- IQuickActivate ----

STDMETHODIMP ControlObject::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (container == nullptr || control == nullptr) return E_POINTER;
  if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
  SetClientSite(container->pClientSite);
  if (container->pAdviseSink != nullptr) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
  control->dwMiscStatus = kMiscStatusContent;
  GetViewStatus(&control->dwViewStatus);
  control->dwEventCookie = 0;  // no event interface
  control->dwPropNotifyCookie = 0;
  control->dwPointerActivationPolicy = 0;
  if (container->pPropertyNotifySink != nullptr) {
    notifyPoint_.Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
  }
  return S_OK;
}

STDMETHODIMP ControlObject::SetContentExtent(LPSIZEL size) { return SetExtent(DVASPECT_CONTENT, size); }
STDMETHODIMP ControlObject::GetContentExtent(LPSIZEL size) { return GetExtent(DVASPECT_CONTENT, size); }

}  // namespace tarn::automation::com
