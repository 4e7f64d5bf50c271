/*
 * Builds automation arguments and drives an IDispatch object on which the client holds one counted
 * reference. The Arg helpers fill VARIANTs that borrow their data. Put, Get, Call and the by-name
 * forms all go through Invoke, which reverses the arguments and marks property puts with the named
 * DISPID_PROPERTYPUT. On failure it stores a readable reason built from the exception info, the
 * member's type-information name and the system message. Every Invoke and IdOf call that reaches
 * the object overwrites lastFailure_, so read it before the next call.
 */
#include "hosts/windows/dispatch_client.h"

#include <algorithm>
#include <vector>

namespace tarn::hosts {
namespace {

// VariantInit clears the value, so only the field the caller sets is meaningful alongside vt.
VARIANT Typed(VARTYPE type) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  return value;
}

std::wstring SystemText(HRESULT hr) {
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the pointer passed in, hence the cast of &text. LocalFree below releases that buffer.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0,
                                      nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : L"";
  LocalFree(text);
  // System messages end with a line break, which is removed so the text fits on one line after ":
  // ".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

VARIANT ArgBool(bool value) {
  VARIANT v = Typed(VT_BOOL);
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
VARIANT ArgI2(short value) {
  VARIANT v = Typed(VT_I2);
  v.iVal = value;
  return v;
}
VARIANT ArgI4(LONG value) {
  VARIANT v = Typed(VT_I4);
  v.lVal = value;
  return v;
}
VARIANT ArgR4(float value) {
  VARIANT v = Typed(VT_R4);
  v.fltVal = value;
  return v;
}
VARIANT ArgText(const Bstr& text) {
  VARIANT v = Typed(VT_BSTR);
  // The VARIANT borrows the Bstr's string, so the Bstr must outlive the call and the VARIANT must
  // not be cleared with VariantClear.
  v.bstrVal = text.Get();
  return v;
}
VARIANT ArgRefI2(short* value) {
  // By-reference arguments let the control write back into the caller's variable, so the pointer
  // must stay valid until the call returns.
  VARIANT v = Typed(VT_BYREF | VT_I2);
  v.piVal = value;
  return v;
}
VARIANT ArgRefI4(LONG* value) {
  VARIANT v = Typed(VT_BYREF | VT_I4);
  v.plVal = value;
  return v;
}
VARIANT ArgRefBool(VARIANT_BOOL* value) {
  VARIANT v = Typed(VT_BYREF | VT_BOOL);
  v.pboolVal = value;
  return v;
}

std::wstring DescribeFailure(const std::wstring& member, HRESULT hr, const EXCEPINFO* exception) {
  HRESULT code = hr;
  std::wstring description;
  // Only DISP_E_EXCEPTION fills EXCEPINFO; when scode is set, it replaces the generic HRESULT in
  // the message.
  if (hr == DISP_E_EXCEPTION && exception != nullptr) {
    if (exception->scode != 0) code = exception->scode;
    if (exception->bstrDescription != nullptr) description = exception->bstrDescription;
  }
  // With no description from the control, the system text for the code is used, and that text may
  // itself be empty.
  if (description.empty()) description = SystemText(code);
  wchar_t number[16];
  // Eight hex digits padded with zeros: a code of 0x1 prints as 0x00000001.
  wsprintfW(number, L"0x%08X", static_cast<unsigned>(code));
  std::wstring text = member + L" failed (" + number + L")";
  if (!description.empty()) text += L": " + description;
  return text;
}

DispatchClient::DispatchClient(IDispatch* object) : object_(object) {
  // The client takes its own reference, which Reset releases.
  if (object_ != nullptr) object_->AddRef();
}

DispatchClient::~DispatchClient() { Reset(nullptr); }

void DispatchClient::Reset(IDispatch* object) {
  // AddRef comes before Release so that passing in the object already held does not free it.
  if (object != nullptr) object->AddRef();
  if (object_ != nullptr) object_->Release();
  object_ = object;
}

HRESULT DispatchClient::Invoke(DISPID member, WORD flags, std::initializer_list<VARIANT> arguments,
                               VARIANT* result) {
  // With no object held, no new failure text is written and the previous one stays.
  if (object_ == nullptr) return E_POINTER;
  // Automation takes the arguments last first.
  std::vector<VARIANT> reversed(arguments.begin(), arguments.end());
  std::reverse(reversed.begin(), reversed.end());
  // A property put passes its value as the named argument DISPID_PROPERTYPUT; `named` must live
  // until Invoke returns because parameters points to it.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  if (flags == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &named;
    parameters.cNamedArgs = 1;
  }
  // Zeroed so the BSTR fields stay null unless the object fills them.
  EXCEPINFO exception{};
  UINT argumentError = 0;
  const HRESULT hr = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result, &exception,
                                     &argumentError);
  lastFailure_.clear();
  // Cleared on every call, so a success wipes out an earlier failure.
  if (FAILED(hr)) lastFailure_ = DescribeFailure(MemberName(member), hr, &exception);
  // The caller owns the BSTRs the object may put in EXCEPINFO; they are freed only after
  // DescribeFailure has copied the description.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

// The member's name from the object's type information, for the user; its number without one.
std::wstring DispatchClient::MemberName(DISPID member) const {
  std::wstring name = L"Member " + std::to_wstring(member);
  ITypeInfo* type = nullptr;
  if (FAILED(object_->GetTypeInfo(0, LOCALE_USER_DEFAULT, &type)) || type == nullptr) return name;
  BSTR found = nullptr;
  UINT count = 0;
  // GetNames with room for one name returns only the member's own name, not its parameter names.
  if (SUCCEEDED(type->GetNames(member, &found, 1, &count)) && count == 1) name = found;
  SysFreeString(found);
  type->Release();
  return name;
}

HRESULT DispatchClient::Put(DISPID member, VARIANT value) {
  // A put returns no value, so no result buffer is passed.
  return Invoke(member, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

HRESULT DispatchClient::Get(DISPID member, VARIANT* result) {
  return Invoke(member, DISPATCH_PROPERTYGET, {}, result);
}

HRESULT DispatchClient::Call(DISPID member, std::initializer_list<VARIANT> arguments, VARIANT* result) {
  return Invoke(member, DISPATCH_METHOD, arguments, result);
}

HRESULT DispatchClient::IdOf(const wchar_t* name, DISPID* member) {
  if (object_ == nullptr) return E_POINTER;
  // GetIDsOfNames takes a non-const array of names, so the cast only changes the type for the
  // call.
  auto* names = const_cast<LPOLESTR>(name);
  const HRESULT hr = object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, member);
  // With no DISPID yet, a failed lookup names the member by the text given.
  lastFailure_ = FAILED(hr) ? DescribeFailure(name, hr) : L"";
  return hr;
}

HRESULT DispatchClient::PutByName(const wchar_t* name, VARIANT value) {
  DISPID member = 0;
  // A failed lookup returns at once and leaves its reason in LastFailure.
  if (HRESULT hr = IdOf(name, &member); FAILED(hr)) return hr;
  return Put(member, value);
}

HRESULT DispatchClient::CallByName(const wchar_t* name, std::initializer_list<VARIANT> arguments) {
  DISPID member = 0;
  if (HRESULT hr = IdOf(name, &member); FAILED(hr)) return hr;
  // No result is asked for, so any return value of the method is dropped.
  return Call(member, arguments);
}

HRESULT CreateByProgId(const wchar_t* progId, IDispatch** object) {
  CLSID clsid{};
  // The ProgID is looked up in the registry, so an unregistered control fails here before anything
  // is created.
  if (HRESULT hr = CLSIDFromProgID(progId, &clsid); FAILED(hr)) return hr;
  // The control is loaded only as an in-process server; the caller receives the IDispatch
  // reference and must release it.
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(object));
}

}  // namespace tarn::hosts
