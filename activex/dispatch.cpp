#include "activex/dispatch.h"

#include <algorithm>
#include <array>
#include <vector>

#include "activex/com_text.h"
#include "activex/variant_bridge.h"
#include "automation/automation_status.h"
#include "automation/member_table.h"
#include "core/code_page.h"

namespace tarn::automation::com {
namespace {

constexpr size_t kMostArguments = 5;

// The row a call reaches, chosen as the shell chooses it: a put first; a method, else a get, for
// hosts that ask for both.
const MemberRow* RowOf(ControlKind kind, DISPID dispid, WORD flags) {
  if (flags & DISPATCH_PROPERTYPUT) return FindMember(kind, dispid, MemberKind::Put);
  if (flags & DISPATCH_METHOD) {
    if (const MemberRow* row = FindMember(kind, dispid, MemberKind::Method)) return row;
  }
  if (flags & DISPATCH_PROPERTYGET) return FindMember(kind, dispid, MemberKind::Get);
  return nullptr;
}

// The declared type of argument i of the row (call order).
ArgType ParamType(const MemberRow& row, size_t i) {
  return row.Kind == MemberKind::Method ? row.Signature().Params[i].Type : row.Signature().Value;
}

VARTYPE ReferencedType(ArgType type) {
  switch (type) {
    case ArgType::ShortRef: return VT_I2;
    case ArgType::LongRef: return VT_I4;
    default: return VT_BOOL;
  }
}

// Script hosts pass a by-reference parameter as a VARIANT by reference to their variable. Such an
// argument is coerced into a variable of the declared type, which the member writes, and copied
// back into the script's variable in that type afterwards. GetPatternData's buffer is an array
// of Size elements: from a script variable holding an array, its elements; from a scalar, the
// first element only.
class ScriptReferences {
 public:
  // Takes arg (a VARIANT by reference) for parameter i of the declared type.
  HRESULT Take(size_t i, ArgType type, VARIANT* target, Variant* out) {
    slots_[i].Target = target;
    slots_[i].Type = ReferencedType(type);
    VARIANT coerced;
    VariantInit(&coerced);
    if (FAILED(VariantChangeType(&coerced, target, 0, slots_[i].Type))) return DISP_E_TYPEMISMATCH;
    switch (slots_[i].Type) {
      case VT_I2:
        slots_[i].Short = coerced.iVal;
        *out = Variant::I2Ref(&slots_[i].Short);
        break;
      case VT_I4:
        slots_[i].Long = coerced.lVal;
        *out = Variant::I4Ref(&slots_[i].Long);
        break;
      default:
        slots_[i].Short = coerced.boolVal;
        *out = Variant::BoolRef(&slots_[i].Short);
        break;
    }
    return S_OK;
  }

  // The pattern buffer from a script variable: an array of elements the size the call asks for.
  HRESULT TakeBuffer(VARIANT* target, int32_t size, Variant* out) {
    bufferTarget_ = target;
    const size_t elements = std::max<size_t>({1, size > 0 ? static_cast<size_t>(size) : 0, ArrayLength(target)});
    buffer_.assign(elements, 0);
    *out = Variant::I2Ref(buffer_.data());
    return S_OK;
  }

  void WriteBack() {
    for (Slot& slot : slots_) {
      if (slot.Target == nullptr) continue;
      VariantClear(slot.Target);
      slot.Target->vt = slot.Type;
      if (slot.Type == VT_I4)
        slot.Target->lVal = slot.Long;
      else
        slot.Target->iVal = slot.Short;  // VT_I2 and VT_BOOL share the 16 bits
    }
    if (bufferTarget_ != nullptr) WriteBufferBack();
  }

 private:
  struct Slot {
    VARIANT* Target = nullptr;
    VARTYPE Type = VT_EMPTY;
    int16_t Short = 0;
    int32_t Long = 0;
  };

  static SAFEARRAY* ArrayOf(VARIANT* target) {
    if ((target->vt & VT_ARRAY) == 0) return nullptr;
    SAFEARRAY* array = (target->vt & VT_BYREF) ? *target->pparray : target->parray;
    return array != nullptr && SafeArrayGetDim(array) == 1 ? array : nullptr;
  }
  static size_t ArrayLength(VARIANT* target) {
    SAFEARRAY* array = ArrayOf(target);
    return array == nullptr ? 0 : array->rgsabound[0].cElements;
  }

  void WriteBufferBack() {
    if (SAFEARRAY* array = ArrayOf(bufferTarget_)) {
      const VARTYPE element = static_cast<VARTYPE>(bufferTarget_->vt & VT_TYPEMASK);
      const LONG first = array->rgsabound[0].lLbound;
      for (ULONG i = 0; i < array->rgsabound[0].cElements && i < buffer_.size(); ++i) {
        LONG index = first + static_cast<LONG>(i);
        if (element == VT_VARIANT) {
          VARIANT value;
          VariantInit(&value);
          value.vt = VT_I2;
          value.iVal = buffer_[i];
          SafeArrayPutElement(array, &index, &value);
        } else if (element == VT_I2) {
          SafeArrayPutElement(array, &index, &buffer_[i]);
        }
      }
      return;
    }
    VariantClear(bufferTarget_);
    bufferTarget_->vt = VT_I2;
    bufferTarget_->iVal = buffer_[0];
  }

  std::array<Slot, kMostArguments> slots_{};
  VARIANT* bufferTarget_ = nullptr;
  std::vector<int16_t> buffer_;
};

bool IsScriptReference(const VARIANT& arg) { return arg.vt == (VT_BYREF | VT_VARIANT) && arg.pvarVal != nullptr; }

// Statuses of the dispatch itself go back as they are; a member's own failure reaches late-bound
// callers as an exception carrying its code.
bool IsDispatchStatus(Status status) {
  return status == kMemberNotFound || status == kBadParamCount || status == kTypeMismatch || status == kOverflow ||
         status == kUnknownName;
}

HRESULT MemberFailure(Status status, EXCEPINFO* exception, const wchar_t* source) {
  if (exception != nullptr) {
    *exception = EXCEPINFO{};
    exception->scode = status;
    exception->bstrSource = SysAllocString(source);
  }
  return DISP_E_EXCEPTION;
}

// A request that built no symbol keeps its status 1 (S_FALSE), as every control answers it. Its
// reason cannot travel in the caller's EXCEPINFO: a caller frees that only after
// DISP_E_EXCEPTION, so strings placed there with a success status would never be freed. The
// reason becomes the thread's error object instead (source the control, description the
// encoder's words), which a host reads with GetErrorInfo right after the call; a request without
// a reason clears it, so no earlier call's reason is read as this one's.
void DescribeNoSymbol(const ControlShell& shell, const wchar_t* source) {
  const std::string_view reason = shell.LastFailure();
  ICreateErrorInfo* created = nullptr;
  if (reason.empty() || FAILED(CreateErrorInfo(&created))) {
    SetErrorInfo(0, nullptr);
    return;
  }
  const std::wstring description = ToWide(Utf8ToUtf16(reason));
  created->SetSource(const_cast<LPOLESTR>(source));
  created->SetDescription(const_cast<LPOLESTR>(description.c_str()));
  IErrorInfo* error = nullptr;
  if (SUCCEEDED(created->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error)))) {
    SetErrorInfo(0, error);
    error->Release();
  }
  created->Release();
}

// A put names its value DISPID_PROPERTYPUT; no other call takes named arguments.
HRESULT CheckNamedArguments(const DISPPARAMS& params, bool put) {
  if (!put) return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
  const bool named = params.cNamedArgs == 1 && params.rgdispidNamedArgs != nullptr &&
                     params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
  return named ? S_OK : DISP_E_PARAMNOTOPTIONAL;
}

size_t ArgumentCount(const MemberRow& row) {
  switch (row.Kind) {
    case MemberKind::Method: return row.Signature().Params.size();
    case MemberKind::Put: return 1;
    case MemberKind::Get: return 0;
  }
  return 0;
}

// The block holds the arguments last first.
UINT BlockIndex(size_t count, size_t i) { return static_cast<UINT>(count - 1 - i); }

// The block's arguments as shell variants in call order; script variables by reference go
// through references. *argError names the block position of an argument that does not convert.
HRESULT ConvertArguments(const MemberRow& row, const DISPPARAMS& params, std::span<Variant> args,
                         ScriptReferences& references, UINT* argError) {
  const size_t count = args.size();
  std::optional<VARIANT*> scriptBuffer;
  for (size_t i = 0; i < count; ++i) {
    VARIANT& arg = params.rgvarg[BlockIndex(count, i)];
    const ArgType type = ParamType(row, i);
    HRESULT hr = S_OK;
    if (!IsByReference(type) || !IsScriptReference(arg))
      hr = ToShellVariant(arg, &args[i]);
    else if (row.Id == MemberId::GetPatternData && i == 0)
      scriptBuffer = arg.pvarVal;  // sized by Size, below
    else
      hr = references.Take(i, type, arg.pvarVal, &args[i]);
    if (FAILED(hr)) {
      if (argError != nullptr) *argError = BlockIndex(count, i);
      return hr;
    }
  }
  if (scriptBuffer) {
    const int32_t* size = args[1].I4Target();
    references.TakeBuffer(*scriptBuffer, size != nullptr ? *size : 0, &args[0]);
  }
  return S_OK;
}

// A get's value for the caller. A colour goes back as a signed 32-bit integer, bit for bit:
// script engines refuse unsigned integers in expressions, and VB reads OLE_COLOR as a Long anyway.
HRESULT ReturnValue(const MemberRow& row, Variant value, VARIANT* result) {
  if (row.Signature().Value == ArgType::Colour) value = Variant::I4(static_cast<int32_t>(value.Integer()));
  return ToPlatformVariant(value, result);
}

}  // namespace

HRESULT InvokeShell(ControlShell& shell, DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* exception, UINT* argError, const wchar_t* source) {
  if (params == nullptr) return E_INVALIDARG;
  if (result != nullptr) VariantInit(result);
  const MemberRow* row = RowOf(shell.Kind(), dispid, flags);
  if (row == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (HRESULT hr = CheckNamedArguments(*params, (flags & DISPATCH_PROPERTYPUT) != 0); FAILED(hr)) return hr;
  const size_t count = params->cArgs;
  if (count != ArgumentCount(*row)) return DISP_E_BADPARAMCOUNT;

  std::array<Variant, kMostArguments> storage;
  const std::span<Variant> args(storage.data(), count);
  ScriptReferences references;
  if (HRESULT hr = ConvertArguments(*row, *params, args, references, argError); FAILED(hr)) return hr;

  Variant value;
  uint32_t shellArgError = 0;
  const Status status = shell.Invoke(dispid, flags, args, &value, &shellArgError);
  references.WriteBack();
  if (status < 0 && !IsDispatchStatus(status)) return MemberFailure(status, exception, source);
  if (status == kNothingDone && row->Kind == MemberKind::Method) DescribeNoSymbol(shell, source);
  if (status < 0) {
    if (argError != nullptr && count > 0) *argError = BlockIndex(count, std::min<size_t>(shellArgError, count - 1));
    return status;
  }
  if (result != nullptr && row->Kind == MemberKind::Get) {
    if (HRESULT hr = ReturnValue(*row, std::move(value), result); FAILED(hr)) return hr;
  }
  return status;
}

}  // namespace tarn::automation::com
