#pragma once
// Late-bound calls on a control, the way a form host makes them: by DISPID, or by member name
// through GetIDsOfNames. Arguments are given in call order; a failure keeps its reason for the
// message the user sees.
#include <oaidl.h>
#include <windows.h>

#include <initializer_list>
#include <string>

namespace tarn::hosts {

// A BSTR owned for the length of a call.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return value_; }

 private:
  BSTR value_;
};

// Arguments as the automation types the members declare (none owns what it points to).
VARIANT ArgBool(bool value);
VARIANT ArgI2(short value);
VARIANT ArgI4(LONG value);
VARIANT ArgR4(float value);
VARIANT ArgText(const Bstr& text);
VARIANT ArgRefI2(short* value);
VARIANT ArgRefI4(LONG* value);
VARIANT ArgRefBool(VARIANT_BOOL* value);

// The reason of a failed call, for a message box: the member, the code and the system's text.
std::wstring DescribeFailure(const std::wstring& member, HRESULT hr, const EXCEPINFO* exception = nullptr);

class DispatchClient {
 public:
  DispatchClient() = default;
  explicit DispatchClient(IDispatch* object);
  ~DispatchClient();
  DispatchClient(const DispatchClient&) = delete;
  DispatchClient& operator=(const DispatchClient&) = delete;

  IDispatch* Object() const { return object_; }
  // Holds another object (or none), letting go of the one held.
  void Reset(IDispatch* object);
  HRESULT Put(DISPID member, VARIANT value);
  HRESULT Get(DISPID member, VARIANT* result);
  HRESULT Call(DISPID member, std::initializer_list<VARIANT> arguments, VARIANT* result = nullptr);
  // The DISPID of a member name.
  HRESULT IdOf(const wchar_t* name, DISPID* member);
  HRESULT PutByName(const wchar_t* name, VARIANT value);
  HRESULT CallByName(const wchar_t* name, std::initializer_list<VARIANT> arguments);
  // The reason of the last failed call ("" after a success).
  const std::wstring& LastFailure() const { return lastFailure_; }

 private:
  HRESULT Invoke(DISPID member, WORD flags, std::initializer_list<VARIANT> arguments, VARIANT* result);
  std::wstring MemberName(DISPID member) const;

  IDispatch* object_ = nullptr;
  std::wstring lastFailure_;
};

// A control created by its ProgID (an instance of its own, not placed on any window).
HRESULT CreateByProgId(const wchar_t* progId, IDispatch** object);

}  // namespace tarn::hosts
