/*
 * Builds, at compile time, one table of function pointers per control kind for the dual interface:
 * seven IUnknown and IDispatch entries followed by one entry per member row. CType gives each
 * declared argument type its C type and its conversions to and from shell variants. Slot picks a
 * get, put or method wrapper from the row's kind, and MethodSlot expands a method's parameter list
 * into C parameters. Each wrapper packs its values into a Variant array in declared order, calls
 * the owner's shell, and returns the shell's status as the HRESULT.
 */
#pragma once
// The dual interface's table of operations, built from the member table at compile time: slot 7 + i
// is row i of the control's table, with the C signature the IDL declares for it. Every slot packs
// its arguments into shell variants and calls ControlShell::Invoke, so early-bound and late-bound
// callers run the same code.
#include <oaidl.h>
#include <olectl.h>
#include <windows.h>

#include <array>
#include <utility>

#include "activex/com_text.h"
#include "activex/control_object.h"
#include "activex/variant_bridge.h"
#include "automation/member_table.h"

namespace tarn::automation::com {

// The C types of a value or argument as the IDL declares it: In as passed, Out as returned.
template <ArgType T>
struct CType;
// Colours enter as unsigned 32-bit values and come back from the shell's integer truncated to
// OLE_COLOR.
template <>
struct CType<ArgType::Colour> {
  using In = OLE_COLOR;
  static Variant ToShell(In value) { return Variant::UI4(value); }
  static void FromShell(const Variant& value, In* out) { *out = static_cast<OLE_COLOR>(value.Integer()); }
};
template <>
struct CType<ArgType::Text> {
  using In = BSTR;
  // A null BSTR stays distinct from empty text by becoming the shell's null text.
  static Variant ToShell(In value) { return value == nullptr ? Variant::NullText() : Variant::Text(FromBstr(value)); }
  static void FromShell(const Variant& value, In* out) {
    // Null text from the shell comes back as a null BSTR, and any other text as a newly allocated
    // BSTR.
    const std::optional<std::u16string> text = value.TextOrNull();
    *out = text ? ToBstr(*text) : nullptr;
  }
};
template <>
struct CType<ArgType::Bool> {
  using In = VARIANT_BOOL;
  // The VARIANT_BOOL's bits reach the shell unchanged, so -1 for true and 0 for false.
  static Variant ToShell(In value) { return Variant::BoolBits(value); }
  static void FromShell(const Variant& value, In* out) { *out = static_cast<VARIANT_BOOL>(value.Integer()); }
};
template <>
struct CType<ArgType::Short> {
  using In = short;
  static Variant ToShell(In value) { return Variant::I2(value); }
  static void FromShell(const Variant& value, In* out) { *out = static_cast<short>(value.Integer()); }
};
// Long has no FromShell, so a row whose value is Long can only be a put or a method parameter; a
// get of it would not compile.
template <>
struct CType<ArgType::Long> {
  using In = LONG;
  static Variant ToShell(In value) { return Variant::I4(value); }
};
template <>
struct CType<ArgType::Float> {
  using In = float;
  static Variant ToShell(In value) { return Variant::R4(value); }
  static void FromShell(const Variant& value, In* out) { *out = static_cast<float>(value.Real()); }
};
// Picture has only FromShell, so it can be a get's value but never an argument.
template <>
struct CType<ArgType::Picture> {
  using In = IPictureDisp*;
  static void FromShell(const Variant& value, In* out) {
    // If the picture cannot be wrapped as IPictureDisp, the caller gets null while the slot still
    // returns the shell's status.
    if (FAILED(PictureDispatch(value.PictureValue().get(), out))) *out = nullptr;
  }
};
template <>
struct CType<ArgType::ShortRef> {
  using In = short*;
  // The shell receives the caller's own variable, so the member writes straight into it with no
  // copy back.
  static Variant ToShell(In value) { return Variant::I2Ref(value); }
};
template <>
struct CType<ArgType::LongRef> {
  using In = LONG*;
  static_assert(sizeof(LONG) == sizeof(int32_t));
  // The size check above is what lets a LONG pointer be read as an int32_t pointer.
  static Variant ToShell(In value) { return Variant::I4Ref(reinterpret_cast<int32_t*>(value)); }
};
template <>
struct CType<ArgType::BoolRef> {
  using In = VARIANT_BOOL*;
  static Variant ToShell(In value) { return Variant::BoolRef(value); }
};

template <ControlKind Kind, size_t Index>
struct RowOf {
  static constexpr const MemberRow& Row = MembersOf(Kind)[Index];
  // Slot numbers must follow row order: row 2 must declare slot kFirstMemberSlot + 2, or table
  // entry 7 + 2 would call a member the IDL places elsewhere.
  static_assert(Row.Slot == kFirstMemberSlot + static_cast<int32_t>(Index), "the table must be in slot order");
  static constexpr ArgType Value = Row.Signature().Value;
};

// The third parameter defaults to the row's kind, which selects one of the get, put or method
// specialisations.
template <ControlKind Kind, size_t Index, MemberKind = RowOf<Kind, Index>::Row.Kind>
struct Slot;

template <ControlKind Kind, size_t Index>
struct Slot<Kind, Index, MemberKind::Get> {
  using Row = RowOf<Kind, Index>;
  using C = CType<Row::Value>;
  static HRESULT STDMETHODCALLTYPE Call(DualInterface* self, typename C::In* out) {
    if (out == nullptr) return E_POINTER;
    Variant value;
    // A get passes no arguments and takes its value from the shell's out variant.
    const Status status = self->Owner->Shell().Invoke(Row::Row.Dispid, kInvokePropertyGet, {}, &value);
    // The out value is written whatever the status, from a default Variant when the shell set
    // nothing.
    C::FromShell(value, out);
    return status;
  }
};

template <ControlKind Kind, size_t Index>
struct Slot<Kind, Index, MemberKind::Put> {
  using Row = RowOf<Kind, Index>;
  using C = CType<Row::Value>;
  static HRESULT STDMETHODCALLTYPE Call(DualInterface* self, typename C::In value) {
    // A put's single argument becomes a one-element array.
    std::array<Variant, 1> args{C::ToShell(value)};
    return self->Owner->Shell().Invoke(Row::Row.Dispid, kInvokePropertyPut, args, nullptr);
  }
};

template <ControlKind Kind, size_t Index, typename Sequence>
struct MethodSlot;

template <ControlKind Kind, size_t Index, size_t... Arg>
struct MethodSlot<Kind, Index, std::index_sequence<Arg...>> {
  using Row = RowOf<Kind, Index>;
  static constexpr auto Params = Row::Row.Signature().Params;
  // One C parameter per declared parameter, in declared order, so the array needs no reversing as
  // IDispatch's block does.
  static HRESULT STDMETHODCALLTYPE Call(DualInterface* self, typename CType<Params[Arg].Type>::In... values) {
    std::array<Variant, sizeof...(Arg)> args{CType<Params[Arg].Type>::ToShell(values)...};
    return self->Owner->Shell().Invoke(Row::Row.Dispid, kInvokeMethod, args, nullptr);
  }
};

template <ControlKind Kind, size_t Index>
struct Slot<Kind, Index, MemberKind::Method>
    : MethodSlot<Kind, Index, std::make_index_sequence<RowOf<Kind, Index>::Row.Signature().Params.size()>> {};

// Slots 0 to 6: the owner's IUnknown (delegating) and IDispatch.
HRESULT STDMETHODCALLTYPE DualQueryInterface(DualInterface* self, REFIID iid, void** object);
ULONG STDMETHODCALLTYPE DualAddRef(DualInterface* self);
ULONG STDMETHODCALLTYPE DualRelease(DualInterface* self);
HRESULT STDMETHODCALLTYPE DualGetTypeInfoCount(DualInterface* self, UINT* count);
HRESULT STDMETHODCALLTYPE DualGetTypeInfo(DualInterface* self, UINT index, LCID locale, ITypeInfo** info);
HRESULT STDMETHODCALLTYPE DualGetIDsOfNames(DualInterface* self, REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* dispids);
HRESULT STDMETHODCALLTYPE DualInvoke(DualInterface* self, DISPID dispid, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argError);

template <typename Function>
const void* Entry(Function function) {
  // Every entry becomes a const void*, so functions of different signatures share one array.
  return reinterpret_cast<const void*>(function);
}

template <ControlKind Kind, size_t... Index>
const void* const* DualTable(std::index_sequence<Index...>) {
  // A static local array: one table per Kind, built on first use and alive for the program, with
  // the fixed seven entries before the rows' Call functions.
  static const void* const table[] = {
      Entry(&DualQueryInterface), Entry(&DualAddRef),        Entry(&DualRelease), Entry(&DualGetTypeInfoCount),
      Entry(&DualGetTypeInfo),    Entry(&DualGetIDsOfNames), Entry(&DualInvoke),  Entry(&Slot<Kind, Index>::Call)...};
  return table;
}

// The table of operations of Kind's dual interface.
template <ControlKind Kind>
const void* const* DualTable() {
  // The sequence runs over all rows, so the table holds seven entries plus one per row.
  return DualTable<Kind>(std::make_index_sequence<MembersOf(Kind).size()>());
}

}  // namespace tarn::automation::com
