/*
 * Converts values between the platform's VARIANT and the shell's Variant in both directions, and
 * builds the platform's picture object from picture bytes. Inbound, ToShellVariant peels off
 * references and hands by-value work to ByValue, which falls back to an R8 conversion for numeric
 * types the shell lacks. Outbound, ToPlatformVariant fills the union member before setting vt,
 * relying on the two sides sharing type numbers.
 */
#include "activex/variant_bridge.h"

#include <cstring>

#include "activex/com_text.h"
#include "render/image_export.h"

namespace tarn::automation::com {
namespace {

// A VARIANT that clears itself.
struct OwnedVariant {
  VARIANT Value;
  OwnedVariant() { VariantInit(&Value); }
  ~OwnedVariant() { VariantClear(&Value); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

HRESULT ByValue(const VARIANT& in, Variant* out) {
  switch (in.vt) {
    case VT_EMPTY: *out = Variant(); return S_OK;
    case VT_I2: *out = Variant::I2(in.iVal); return S_OK;
    case VT_UI2: *out = Variant::UI2(in.uiVal); return S_OK;
    case VT_I4: *out = Variant::I4(in.lVal); return S_OK;
    case VT_UI4: *out = Variant::UI4(in.ulVal); return S_OK;
    case VT_R4: *out = Variant::R4(in.fltVal); return S_OK;
    case VT_R8: *out = Variant::R8(in.dblVal); return S_OK;
    case VT_BOOL: *out = Variant::BoolBits(in.boolVal); return S_OK;
    // A null BSTR stays apart from the empty string as the shell's null text.
    case VT_BSTR: *out = in.bstrVal == nullptr ? Variant::NullText() : Variant::Text(FromBstr(in.bstrVal)); return S_OK;
    default: break;
  }
  OwnedVariant number;
  // For example a VT_UI1 of 200 arrives as R8 200.0; a type with no numeric form, such as VT_NULL,
  // fails and is reported as a type mismatch.
  if (FAILED(VariantChangeType(&number.Value, const_cast<VARIANT*>(&in), 0, VT_R8))) return DISP_E_TYPEMISMATCH;
  *out = Variant::R8(number.Value.dblVal);
  return S_OK;
}

}  // namespace

HRESULT ToShellVariant(const VARIANT& in, Variant* out) {
  if ((in.vt & VT_BYREF) == 0) return ByValue(in, out);
  switch (in.vt) {
    case VT_BYREF | VT_I2: *out = Variant::I2Ref(in.piVal); return S_OK;
    // The reinterpret_cast holds because LONG is 32 bits on this platform.
    case VT_BYREF | VT_I4: *out = Variant::I4Ref(reinterpret_cast<int32_t*>(in.plVal)); return S_OK;
    case VT_BYREF | VT_R4: *out = Variant::R4Ref(in.pfltVal); return S_OK;
    case VT_BYREF | VT_BOOL: *out = Variant::BoolRef(in.pboolVal); return S_OK;
    case VT_BYREF | VT_VARIANT: return in.pvarVal == nullptr ? DISP_E_TYPEMISMATCH : ToShellVariant(*in.pvarVal, out);
    default: break;
  }
  if (in.vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  OwnedVariant value;
  // VariantCopyInd makes an owned by-value copy, so a by-reference BSTR becomes its own BSTR,
  // freed when value goes out of scope.
  if (FAILED(VariantCopyInd(&value.Value, const_cast<VARIANT*>(&in)))) return DISP_E_TYPEMISMATCH;
  return ByValue(value.Value, out);
}

HRESULT ToPlatformVariant(const Variant& in, VARIANT* out) {
  // Initialising first leaves out a valid empty VARIANT on every early return.
  VariantInit(out);
  switch (in.Type()) {
    case VarType::Empty: return S_OK;
    case VarType::I2: out->iVal = static_cast<SHORT>(in.Integer()); break;
    case VarType::UI2: out->uiVal = static_cast<USHORT>(in.Integer()); break;
    case VarType::I4: out->lVal = static_cast<LONG>(in.Integer()); break;
    case VarType::UI4: out->ulVal = static_cast<ULONG>(in.Integer()); break;
    case VarType::R4: out->fltVal = static_cast<float>(in.Real()); break;
    case VarType::R8: out->dblVal = in.Real(); break;
    case VarType::Bool: out->boolVal = static_cast<VARIANT_BOOL>(in.Integer()); break;
    case VarType::Text: {
      const std::optional<std::u16string> text = in.TextOrNull();
      out->bstrVal = nullptr;
      if (text) {
        out->bstrVal = ToBstr(*text);
        if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
      }
      break;
    }
    case VarType::Picture: {
      IPictureDisp* picture = nullptr;
      if (HRESULT hr = PictureDispatch(in.PictureValue().get(), &picture); FAILED(hr)) return hr;
      out->pdispVal = picture;
      break;
    }
  }
  // vt is set last from the shared type number, so an early return never leaves a tag over an
  // unset member.
  out->vt = static_cast<VARTYPE>(in.Type());
  if (in.Type() == VarType::Picture) out->vt = VT_DISPATCH;
  return S_OK;
}

HRESULT PictureDispatch(const Picture* picture, IPictureDisp** out) {
  *out = nullptr;
  if (picture == nullptr) return S_OK;
  const std::vector<uint8_t>& bytes = picture->Bytes();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return E_OUTOFMEMORY;
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream frees the memory on its last release, so it is freed here only when no
  // stream was made.
  if (HRESULT hr = CreateStreamOnHGlobal(memory, TRUE, &stream); FAILED(hr)) {
    GlobalFree(memory);
    return hr;
  }
  const HRESULT hr =
      OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPictureDisp, reinterpret_cast<void**>(out));
  stream->Release();
  return hr;
}

}  // namespace tarn::automation::com
