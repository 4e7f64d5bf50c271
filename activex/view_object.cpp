// The control's view: drawing into any device the host hands over (screen, memory, metafile,
// printer) through the paint path, its extent, the view's advise sink, and hit tests.
#include "activex/control_object.h"

namespace tarn::automation::com {

STDMETHODIMP ControlObject::Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC targetDc, HDC drawDc, LPCRECTL bounds,
                                 LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (drawDc == nullptr || bounds == nullptr) return E_INVALIDARG;
  return CatchOutOfMemory([&] { return PaintOnDevice(*control_, drawDc, targetDc, *bounds); });
}

STDMETHODIMP ControlObject::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colours) {
  if (colours != nullptr) *colours = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlObject::Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP ControlObject::Unfreeze(DWORD) { return E_NOTIMPL; }

STDMETHODIMP ControlObject::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  if (sink != nullptr) sink->AddRef();
  if (viewSink_ != nullptr) viewSink_->Release();
  viewSink_ = sink;
  viewAspects_ = aspects;
  viewFlags_ = flags;
  return S_OK;
}

STDMETHODIMP ControlObject::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewAspects_;
  if (flags != nullptr) *flags = viewFlags_;
  if (sink != nullptr) {
    *sink = viewSink_;
    if (viewSink_ != nullptr) viewSink_->AddRef();
  }
  return S_OK;
}

// The extent is the host's size of the control in HIMETRIC, the persisted "_cx" and "_cy".
STDMETHODIMP ControlObject::GetExtent(DWORD, LONG, DVTARGETDEVICE*, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  const Extent extent = shell_.GetExtent();
  size->cx = static_cast<LONG>(extent.Cx);
  size->cy = static_cast<LONG>(extent.Cy);
  return S_OK;
}

STDMETHODIMP ControlObject::GetRect(DWORD, RECTL*) { return E_NOTIMPL; }

// Every drawing fills the whole bounds with the background first.
STDMETHODIMP ControlObject::GetViewStatus(DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  return S_OK;
}

STDMETHODIMP ControlObject::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT location, LONG, DWORD* hit) {
  if (bounds == nullptr || hit == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  *hit = PtInRect(bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

STDMETHODIMP ControlObject::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG, DWORD* hit) {
  if (bounds == nullptr || location == nullptr || hit == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return E_FAIL;
  RECT common{};
  *hit = IntersectRect(&common, bounds, location) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

// The control has no size of its own apart from the one the host gave it.
STDMETHODIMP ControlObject::GetNaturalExtent(DWORD aspect, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO* extentInfo,
                                             LPSIZEL size) {
  if (extentInfo == nullptr || size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT || extentInfo->dwExtentMode != DVEXTENT_CONTENT) return E_NOTIMPL;
  return GetExtent(aspect, -1, nullptr, size);
}

void ControlObject::RequestRepaint() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  if (viewSink_ != nullptr && (viewAspects_ & DVASPECT_CONTENT) != 0) viewSink_->OnViewChange(DVASPECT_CONTENT, -1);
  if (viewSink_ != nullptr && (viewFlags_ & ADVF_ONLYONCE) != 0) {
    viewSink_->Release();
    viewSink_ = nullptr;
  }
}

}  // namespace tarn::automation::com
