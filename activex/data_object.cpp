// The symbol as data: the export drawing as an enhanced metafile and as a metafile picture (the
// same recordings CopyToClipboard and ImageData make), the list of those two formats, and data
// advise through the platform's holder.
#include <array>
#include <vector>

#include "activex/connection_point.h"
#include "activex/control_object.h"
#include "render/emf_recorder.h"

namespace tarn::automation::com {
namespace {

// Offered formats in enumeration order, both for the content aspect, with no target device (null
// ptd) and lindex -1; EnumFormatEtc hands out a copy of this list.
constexpr std::array<FORMATETC, 2> kFormats{{
    {CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF},
    {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
}};

// The format of the list a request names, or null.
const FORMATETC* Offered(const FORMATETC& request) {
  for (const FORMATETC& format : kFormats) {
    // The format must match exactly, but tymed is a bit mask, so a request naming TYMED_ENHMF |
    // TYMED_HGLOBAL still matches the first entry; an aspect of zero counts as content, and ptd
    // and lindex are not compared.
    if (request.cfFormat == format.cfFormat && (request.tymed & format.tymed) != 0 &&
        (request.dwAspect == DVASPECT_CONTENT || request.dwAspect == 0)) {
      // Points into the static list, so the pointer stays valid for the program's life.
      return &format;
    }
  }
  return nullptr;
}

using FormatEnumerator = SnapshotEnumerator<IEnumFORMATETC, FORMATETC, &IID_IEnumFORMATETC, ValueTraits>;

// HIMETRIC units of `pixels` at `dpi`.
LONG Himetric(int32_t pixels, int32_t dpi) { return MulDiv(pixels, 2540, dpi > 0 ? dpi : kDefaultScreenResolution); }

}  // namespace

// The medium is zeroed before anything else, so every failure leaves TYMED_NULL with no handle,
// and a success hands the caller a handle with no pUnkForRelease, which the caller then owns.
STDMETHODIMP ControlObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_POINTER;
  *medium = STGMEDIUM{};
  const FORMATETC* offered = Offered(*format);
  if (offered == nullptr) return DV_E_FORMATETC;
  return CatchOutOfMemory([&]() -> Status {
    // The box's width and height size the enhanced metafile recording.
    const DrawingBox& box = control_->State().Box;
    if (offered->cfFormat == CF_ENHMETAFILE) {
      EmfRecorder recorder(box.Width, box.Height, screen_);
      (void)control_->DrawExport(recorder, false);
      // The recording's bytes become a new enhanced metafile handle; whatever DrawExport reported
      // is ignored.
      const std::vector<uint8_t> bytes = recorder.Finish();
      medium->hEnhMetaFile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
      medium->tymed = TYMED_ENHMF;
      // A null handle from SetEnhMetaFileBits is the only failure of this branch.
      return medium->hEnhMetaFile != nullptr ? kOk : kFailed;
    }
    std::shared_ptr<Picture> picture;
    // The metafile picture comes from the same picture ImageData returns; a negative status or a
    // null picture fails the request.
    if (control_->GetImageData(&picture) < 0 || picture == nullptr) return kFailed;
    // The metafile follows the 22-byte placeable header.
    const std::vector<uint8_t>& bytes = picture->Bytes();
    // Only the bytes after the header form the metafile handle.
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - 22), bytes.data() + 22);
    // TYMED_MFPICT carries a METAFILEPICT in global memory, allocated movable and locked while it
    // is filled in.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* header = memory != nullptr ? static_cast<METAFILEPICT*>(GlobalLock(memory)) : nullptr;
    // If either the metafile or the locked header is missing, whichever was created is released
    // before reporting out of memory.
    if (metafile == nullptr || header == nullptr) {
      if (metafile != nullptr) DeleteMetaFile(metafile);
      if (memory != nullptr) GlobalFree(memory);
      return kOutOfMemory;
    }
    *header = METAFILEPICT{MM_ANISOTROPIC, Himetric(picture->Width(), picture->UnitsPerInch()),
                           Himetric(picture->Height(), picture->UnitsPerInch()), metafile};
    // The extents are HIMETRIC sizes: 200 units at 100 units per inch gives MulDiv(200, 2540, 100)
    // = 5080, and a resolution of zero or less falls back to the default screen resolution.
    GlobalUnlock(memory);
    medium->hMetaFilePict = memory;
    medium->tymed = TYMED_MFPICT;
    return kOk;
  });
}

STDMETHODIMP ControlObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

STDMETHODIMP ControlObject::QueryGetData(FORMATETC* format) {
  if (format == nullptr) return E_POINTER;
  // Shares Offered with GetData, so a format this accepts is one GetData can render.
  return Offered(*format) != nullptr ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP ControlObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* canonical) {
  // The device pointer of the output is cleared even though the call reports E_NOTIMPL.
  if (canonical != nullptr) canonical->ptd = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP ControlObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

STDMETHODIMP ControlObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
  if (formats == nullptr) return E_POINTER;
  *formats = nullptr;
  // Only the get direction has a list; asking for the set direction gives E_NOTIMPL with *formats
  // null.
  if (direction != DATADIR_GET) return E_NOTIMPL;
  return CatchOutOfMemory([&] {
    *formats = new FormatEnumerator(std::vector<FORMATETC>(kFormats.begin(), kFormats.end()));
    return kOk;
  });
}

STDMETHODIMP ControlObject::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
  if (format == nullptr || sink == nullptr || connection == nullptr) return E_POINTER;
  // The advise holder is created on the first DAdvise and reused by every later advise call.
  if (dataAdvise_ == nullptr) {
    if (HRESULT hr = CreateDataAdviseHolder(&dataAdvise_); FAILED(hr)) return hr;
  }
  // The holder is given this object as the data source whose changes it reports to the sink.
  return dataAdvise_->Advise(static_cast<IDataObject*>(this), format, flags, sink, connection);
}

STDMETHODIMP ControlObject::DUnadvise(DWORD connection) {
  // Before the first DAdvise there is no holder and so no connection to remove.
  return dataAdvise_ != nullptr ? dataAdvise_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

STDMETHODIMP ControlObject::EnumDAdvise(IEnumSTATDATA** advises) {
  if (advises == nullptr) return E_POINTER;
  *advises = nullptr;
  // With no holder yet, *advises stays null and the call fails.
  return dataAdvise_ != nullptr ? dataAdvise_->EnumAdvise(advises) : E_FAIL;
}

void ControlObject::NotifyDataChanged() {
  // Does nothing until some DAdvise has created the holder; otherwise the holder passes the change
  // on to every sink it has registered.
  if (dataAdvise_ != nullptr) dataAdvise_->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
}

}  // namespace tarn::automation::com
