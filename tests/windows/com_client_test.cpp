// The four control libraries as a COM client sees them, under Wine: creation, interfaces,
// aggregation, unloading, every member late-bound and through the table of operations against the
// portable control, persistence against the tool's bytes, events, safety and browsing.
// Usage: tarn_com_client_tests EXPECTED_DIR [CASE...] (the tool's outputs written by
// run_wine_tests.sh; with case names, only those run)
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Gridlet_h.h"
#include "Hexmark_h.h"
#include "Stackline_h.h"
#include "Tessera_h.h"
#include "automation/automation_status.h"
#include "activex/variant_bridge.h"
#include "automation/member_table.h"
#include "automation/persistence.h"
#include "com_support.h"
#include "core/code_page.h"
#include "hosts/container/ole_container.h"
#include "render/raster_surface.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::ArgType;
using automation::ControlIdentity;
using automation::MemberId;
using automation::MemberKind;
using automation::MemberRow;
using automation::Variant;

// Builds the path of one of the tool's outputs that run_wine_tests.sh wrote: the directory main
// takes from argv[1], a slash, the control's library name, then the extension, for example the
// directory plus "/", the library and ".stream".
std::string ExpectedFile(const ControlIdentity& id, const char* extension) {
  return ExpectedDirectory() + "/" + std::string(id.Library) + extension;
}

// Converts a portable Variant to the platform VARIANT that CallLate's argument lists and
// DISPPARAMS take, so each late-bound call starts from the same values the portable control
// receives.
VARIANT Platform(const Variant& value) { return ToPlatformArgument(value); }

// Turns a late-bound result back into the portable Variant, so that CompareGets can compare it
// with operator== against what the portable control's Shell returns for the same member.
Variant Shell(const VARIANT& value) {
  Variant shell;
  automation::com::ToShellVariant(value, &shell);
  return shell;
}

// The settings run_wine_tests.sh gives the tool for the persistence comparisons.
constexpr const wchar_t* kMessage = L"Tarn 2026";
// Values here must match the ones PortableLoad, the method test and
// RenderDrawsOnARealDeviceContext give the portable control by hand, and the Data text must equal
// kMessage; a change in one place has to be made in all of them.
void ApplyToolSettings(IDispatch* object) {
  PutByName(object, L"Orientation", Variant::I2(1));
  PutByName(object, L"BarColor", Variant::UI4(0x102030));
  PutByName(object, L"Data", Variant::Text(u"Tarn 2026"));
}

// A value of each type for the property sweep.
Variant SampleValue(ArgType type) {
  // Picks one value per argument type for the put sweep; each differs from the tool's settings so
  // a put that does nothing shows up in the later get comparison.
  switch (type) {
    case ArgType::Colour: return Variant::UI4(0x123456);
    case ArgType::Text: return Variant::Text(u"Tarn 42");
    // -1 sets every bit, which is the VARIANT_BOOL pattern of VARIANT_TRUE.
    case ArgType::Bool: return Variant::BoolBits(-1);
    case ArgType::Short: return Variant::I2(1);
    case ArgType::Float: return Variant::R4(0.1f);
    // Picture and any other type get an empty Variant; such puts are compared only by their status
    // against the portable control's.
    default: return Variant();
  }
}

// Every get of the control, late-bound, against the portable control's.
void CompareGets(const ControlIdentity& id, IDispatch* object, Reference& reference) {
  // Walks the control's member table, skipping everything but property gets; each get is made
  // late-bound on the platform object and through Invoke on the portable Shell with the same
  // dispid.
  for (const MemberRow& row : automation::MembersOf(id.Kind)) {
    if (row.Kind != MemberKind::Get) continue;
    VARIANT result;
    VariantInit(&result);
    // No arguments: DISPATCH_PROPERTYGET fills result, which starts as VT_EMPTY from VariantInit
    // so a call that writes nothing leaves a value that fails the comparison.
    const HRESULT hr = CallLate(object, row.Dispid, DISPATCH_PROPERTYGET, {}, &result);
    Variant expected;
    // The portable Status is compared directly with the HRESULT below, so a refusal on one side
    // must be the same refusal on the other.
    const Status status = reference.Shell.Invoke(row.Dispid, automation::kInvokePropertyGet, {}, &expected);
    CHECK_EQ(hr, status);
    // A picture has no comparable value, so only its kind and a non-null object are checked.
    if (row.Signature().Value == ArgType::Picture) {
      CHECK(result.vt == VT_DISPATCH && result.pdispVal != nullptr);
    } else if (row.Signature().Value == ArgType::Colour) {
      // Late-bound colours are signed 32-bit integers with the colour's bits.
      CHECK(result.vt == VT_I4 && static_cast<uint32_t>(result.lVal) == expected.Integer());
    } else {
      CHECK(Shell(result) == expected);
      // Converts again only to print the member's name when the check above failed, so the log
      // tells which get differed.
      if (!(Shell(result) == expected)) std::printf("    get %s\n", std::string(row.Name()).c_str());
    }
    // Frees whatever the get returned, a BSTR or a dispatch pointer, before result is reused for
    // the next row.
    VariantClear(&result);
  }
}

// ---- Creation and identity ----

WIN_TEST(CreatesByBothProgIdsByClsidAndAggregated) {
  // ForEachControl runs the lambda once per control library; each must pass every step below.
  ForEachControl([](const ControlIdentity& id) {
    // The versioned and the version-independent ProgId must both resolve to the one CLSID the
    // identity table gives.
    for (std::string_view progId : {id.ProgId, id.VersionIndependentProgId}) {
      CLSID clsid{};
      CHECK_EQ(CLSIDFromProgID(Wide(progId).c_str(), &clsid), S_OK);
      CHECK(clsid == ToPlatform(id.Clsid));
      ComPtr<IDispatch> object;
      // Creating by the resolved CLSID in process must succeed for each ProgId, not only for the
      // CLSID that CreateControl uses.
      CHECK_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid()), S_OK);
    }
    CHECK(static_cast<bool>(CreateControl(id)));
  });
}

// An outer object that counts what its inner object delegates to it.
class Outer final : public IUnknown {
 public:
  // Counts every query, including ones forwarded from the inner object's interfaces, so the test
  // can see that delegation reaches this object.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    ++Queries;
    // Only IUnknown is answered by the outer object itself, which is what makes it the aggregate's
    // identity.
    if (iid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    // Every other interface comes from the inner object; before Inner is set there is nothing to
    // forward to, so the query is refused.
    return Inner ? Inner->QueryInterface(iid, object) : E_NOINTERFACE;
  }
  // Counts only and never deletes: the object lives on the test's stack and is destroyed by scope.
  STDMETHODIMP_(ULONG) AddRef() override { return ++References; }
  STDMETHODIMP_(ULONG) Release() override { return --References; }
  // The inner object's own IUnknown, received from CoCreateInstance with this object as the outer
  // one.
  ComPtr<IUnknown> Inner;
  // Starts at one for the stack owner, so a matched AddRef and Release return it to one.
  ULONG References = 1;
  int Queries = 0;
};

// An aggregated control must give its inner IUnknown only, and its interfaces must delegate
// AddRef, Release and QueryInterface to the outer object.
WIN_TEST(AggregationHandsOutTheInnerUnknownOnly) {
  ForEachControl([](const ControlIdentity& id) {
    const CLSID clsid = ToPlatform(id.Clsid);
    Outer outer;
    // COM requires an outer object to ask for IUnknown; asking for IDispatch with an outer object
    // must fail with CLASS_E_NOAGGREGATION and leave this pointer empty.
    ComPtr<IDispatch> refused;
    CHECK_EQ(CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, IID_IDispatch, refused.OutVoid()),
             CLASS_E_NOAGGREGATION);
    // Asking for IUnknown with the outer object succeeds and yields the inner, non-delegating
    // unknown, stored in Outer::Inner so forwarded queries can reach it.
    CHECK_EQ(CoCreateInstance(clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, outer.Inner.OutVoid()), S_OK);
    // The inner unknown answers IDispatch itself; the dispatch it returns is one of the delegating
    // interfaces examined below.
    ComPtr<IDispatch> dispatch = outer.Inner.As<IDispatch>(IID_IDispatch);
    CHECK(static_cast<bool>(dispatch));
    // The interfaces' IUnknown is the outer object's.
    const ULONG before = outer.References;
    // The dispatch's AddRef must land on the outer count, for example one becoming two.
    dispatch->AddRef();
    CHECK_EQ(outer.References, before + 1);
    // Released at once so the outer count is back where it was before the next checks.
    dispatch->Release();
    ComPtr<IPersistStreamInit> persist;
    // Snapshot of the query count: a query through the dispatch must reach Outer::QueryInterface
    // exactly once, which then forwards to the inner object.
    const int queries = outer.Queries;
    CHECK_EQ(dispatch->QueryInterface(IID_IPersistStreamInit, persist.OutVoid()), S_OK);
    CHECK_EQ(outer.Queries, queries + 1);
    ComPtr<IUnknown> identity;
    // The IUnknown reached through any interface must be the outer object itself, not the inner
    // one.
    dispatch->QueryInterface(IID_IUnknown, identity.OutVoid());
    CHECK(identity.Get() == static_cast<IUnknown*>(&outer));
    // Every interface is released before the inner unknown, and all of them before outer leaves
    // scope, since the delegating interfaces call into the stack object.
    persist.Reset();
    identity.Reset();
    dispatch.Reset();
    outer.Inner.Reset();
  });
}

// The control must answer the full list of interfaces a container expects and refuse a few that
// belong to containers or error reporting.
WIN_TEST(AnswersItsInterfacesAndNoOthers) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    // Each interface here must answer S_OK; the control's own dual interface comes from the
    // identity table, the rest are platform IIDs.
    const IID answered[] = {ToPlatform(id.Iid),
                            IID_IDispatch,
                            IID_IViewObjectEx,
                            IID_IViewObject2,
                            IID_IViewObject,
                            IID_IOleInPlaceObjectWindowless,
                            IID_IOleInPlaceObject,
                            IID_IOleWindow,
                            IID_IOleInPlaceActiveObject,
                            IID_IOleControl,
                            IID_IOleObject,
                            IID_IPersistPropertyBag,
                            IID_IPersistStreamInit,
                            IID_IPersist,
                            IID_ISpecifyPropertyPages,
                            IID_IQuickActivate,
                            IID_IPersistStorage,
                            IID_IDataObject,
                            IID_IProvideClassInfo,
                            IID_IProvideClassInfo2,
                            IID_IObjectSafety,
                            IID_IConnectionPointContainer,
                            IID_IPerPropertyBrowsing};
    for (const IID& iid : answered) {
      ComPtr<IUnknown> face;
      CHECK_EQ(object->QueryInterface(iid, face.OutVoid()), S_OK);
    }
    // The dual interface and IDispatch are one table.
    ComPtr<IUnknown> dual;
    // Querying for the dual interface must return the same pointer as the IDispatch the control
    // was created as, so both use one table.
    object->QueryInterface(ToPlatform(id.Iid), dual.OutVoid());
    CHECK(dual.Get() == static_cast<IUnknown*>(object.Get()));
    // Interfaces the control must not claim; each query must end in E_NOINTERFACE.
    const IID others[] = {IID_ISupportErrorInfo, IID_IOleInPlaceSite, IID_IOleContainer};
    for (const IID& iid : others) {
      ComPtr<IUnknown> face;
      CHECK_EQ(object->QueryInterface(iid, face.OutVoid()), E_NOINTERFACE);
    }
  });
}

// DllCanUnloadNow must say S_FALSE while an object or a server lock exists and S_OK only when
// neither does.
WIN_TEST(LibraryUnloadsOnlyWhenNothingIsAlive) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IClassFactory> factory;
    // Getting the class object loads the library, which GetModuleHandleW below relies on to find
    // the module by name.
    CHECK_EQ(
        CoGetClassObject(ToPlatform(id.Clsid), CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.OutVoid()),
        S_OK);
    // The module name is the library name plus ".dll"; a null handle means the library was loaded
    // under another name.
    HMODULE module = GetModuleHandleW(Wide(std::string(id.Library) + ".dll").c_str());
    CHECK(module != nullptr);
    // GetProcAddress hands out a generic function pointer; the export's real type is restored.
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    CHECK(canUnload != nullptr);
    // Stops this control's case instead of calling through a null pointer; the CHECK above has
    // already recorded the failure.
    if (canUnload == nullptr) return;
    ComPtr<IUnknown> object;
    // One live instance, created from the factory before the factory is released, so only the
    // instance can keep the library in use.
    CHECK_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.OutVoid()), S_OK);
    factory.Reset();
    CHECK_EQ(canUnload(), S_FALSE);
    object.Reset();
    // With the factory and the only instance released nothing is alive, so the library may now
    // unload.
    CHECK_EQ(canUnload(), S_OK);
    CoGetClassObject(ToPlatform(id.Clsid), CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.OutVoid());
    // A server lock keeps the library loaded with no object alive: after the factory is released
    // the answer must still be S_FALSE.
    factory->LockServer(TRUE);
    factory.Reset();
    CHECK_EQ(canUnload(), S_FALSE);
    // A fresh class object is needed because the previous one was released; LockServer(FALSE) on
    // it undoes the lock taken through the earlier factory.
    CoGetClassObject(ToPlatform(id.Clsid), CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.OutVoid());
    factory->LockServer(FALSE);
    factory.Reset();
    CHECK_EQ(canUnload(), S_OK);
  });
}

// The type information must come from the library embedded in the control's module: one type info,
// the dual interface's IID, and a coclass with the control's CLSID.
WIN_TEST(TypeInformationComesFromTheEmbeddedLibrary) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    UINT count = 0;
    CHECK_EQ(object->GetTypeInfoCount(&count), S_OK);
    CHECK_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    CHECK_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Out()), S_OK);
    // Without a type info there is nothing to inspect, so the case stops after the failed check.
    if (!info) return;
    TYPEATTR* attributes = nullptr;
    info->GetTypeAttr(&attributes);
    CHECK(attributes->guid == ToPlatform(id.Iid));
    // The dual interface's functions follow IUnknown's and IDispatch's seven.
    CHECK_EQ(static_cast<size_t>(attributes->cFuncs), automation::kFirstMemberSlot + automation::MembersOf(id.Kind).size());
    info->ReleaseTypeAttr(attributes);
    // IProvideClassInfo2 gives both the coclass type info and the default source interface query
    // below.
    ComPtr<IProvideClassInfo2> classInfo = object.As<IProvideClassInfo2>(IID_IProvideClassInfo2);
    ComPtr<ITypeInfo> coclass;
    CHECK_EQ(classInfo->GetClassInfo(coclass.Out()), S_OK);
    if (coclass) {
      coclass->GetTypeAttr(&attributes);
      CHECK(attributes->guid == ToPlatform(id.Clsid));
      coclass->ReleaseTypeAttr(attributes);
    }
    GUID source{};
    // The test expects E_FAIL for the default source dispinterface: the control offers no such
    // interface to report.
    CHECK_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), E_FAIL);
  });
}

// The type of a property's value in its function description: a get's return value (or its
// retval parameter, which points to it), a put's argument.
const TYPEDESC* PropertyValueType(const FUNCDESC& function) {
  // Put: the value is the single parameter, for example a colour put with one OLE_COLOR argument
  // gives that parameter's type.
  if (function.invkind == INVOKE_PROPERTYPUT)
    return function.cParams == 1 ? &function.lprgelemdescParam[0].tdesc : nullptr;
  // A get with no parameters returns the value directly as the function's result type.
  if (function.cParams == 0) return &function.elemdescFunc.tdesc;
  // Otherwise the value arrives through the last parameter, the retval pointer: VT_PTR to the
  // value type, so a colour get gives VT_PTR whose lptdesc is the OLE_COLOR alias; any other shape
  // gives null, which fails the check below.
  const TYPEDESC& retval = function.lprgelemdescParam[function.cParams - 1].tdesc;
  return retval.vt == VT_PTR ? retval.lptdesc : nullptr;
}

// Every colour property's value is stdole's public alias OLE_COLOR (by which property browsers
// offer a colour picker), an unsigned 32-bit integer; no other property is.
WIN_TEST(ColourPropertiesAreTheOleColorAlias) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<ITypeInfo> info;
    CHECK_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Out()), S_OK);
    if (!info) return;
    // Counts only aliases that resolve to a type info, so an alias that fails to resolve shows as
    // a count below four.
    int colours = 0;
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      if (row.Kind == MemberKind::Method) continue;
      // The type info lists IUnknown's and IDispatch's seven functions first, so a member's vtable
      // slot is also its index among the function descriptions.
      const UINT index = static_cast<UINT>(row.Slot);
      FUNCDESC* function = nullptr;
      CHECK_EQ(info->GetFuncDesc(index, &function), S_OK);
      if (function == nullptr) continue;
      // The function found at the slot must carry the member's dispid, proving slot and dispid
      // agree.
      CHECK_EQ(function->memid, row.Dispid);
      const TYPEDESC* value = PropertyValueType(*function);
      CHECK(value != nullptr);
      // A user-defined value type is the mark of an alias; the next check requires it on colour
      // rows and forbids it on all others.
      const bool alias = value != nullptr && value->vt == VT_USERDEFINED;
      CHECK_EQ(alias, row.Signature().Value == ArgType::Colour);
      ComPtr<ITypeInfo> named;
      // Resolves the alias through its reference handle; a failure skips the inner checks and
      // leaves the count short.
      if (alias && SUCCEEDED(info->GetRefTypeInfo(value->hreftype, named.Out()))) {
        ++colours;
        BSTR name = nullptr;
        named->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
        CHECK(name != nullptr && std::wstring(name) == L"OLE_COLOR");
        SysFreeString(name);
        TYPEATTR* attributes = nullptr;
        named->GetTypeAttr(&attributes);
        // The referenced type must be an alias of VT_UI4 with stdole's GUID for OLE_COLOR, not a
        // private type with the same name.
        CHECK_EQ(attributes->typekind, TKIND_ALIAS);
        CHECK(attributes->guid == ToPlatform(automation::kOleColorAlias));
        CHECK_EQ(attributes->tdescAlias.vt, VT_UI4);
        named->ReleaseTypeAttr(attributes);
      }
      // Each function description must be given back to the type info that handed it out, also for
      // rows that were not colours.
      info->ReleaseFuncDesc(function);
    }
    CHECK_EQ(colours, 4);  // BarColor and BackColor, get and put
  });
}

// Every member's name, lowercased, must map to its table dispid through GetIDsOfNames, and an
// unknown name must be refused.
WIN_TEST(EveryMemberNameResolvesToItsDispid) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      std::wstring name = Wide(row.Name());
      // Names are lowercased because late-bound lookup is case-insensitive; a lookup that compared
      // case would fail here.
      for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
      CHECK_EQ(DispidOf(object.Get(), name.c_str()), row.Dispid);
    }
    DISPID dispid = 0;
    // GetIDsOfNames takes a non-const name array, hence the cast on a literal it does not write.
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
    CHECK_EQ(object->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &dispid), DISP_E_UNKNOWNNAME);
  });
}

// ---- Every member against the portable control ----

WIN_TEST(EveryPropertyLateBoundMatchesThePortableControl) {
  // Gets are compared before the puts, checking the defaults, and again after them, checking that
  // every put stored the same value on both sides.
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    // A fresh portable control of the same kind, holding the expected state that the platform
    // control must track.
    Reference reference(id.Kind);
    CompareGets(id, object.Get(), reference);
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      if (row.Kind != MemberKind::Put) continue;
      Variant value = SampleValue(row.Signature().Value);
      // Each put carries SampleValue's value late-bound; its status must equal the portable
      // Invoke's status for the same dispid, including refusals.
      const HRESULT hr = CallLate(object.Get(), row.Dispid, DISPATCH_PROPERTYPUT, {Platform(value)});
      std::array<Variant, 1> args{value};
      CHECK_EQ(hr, reference.Shell.Invoke(row.Dispid, automation::kInvokePropertyPut, args, nullptr));
    }
    CompareGets(id, object.Get(), reference);
  });
}

// The stack pointer, for the check of the x86 calling convention.
inline uintptr_t StackPointer() {
  // On targets other than 32-bit x86 the pointer stays zero, so CallSlot's before and after always
  // match there and no failure is reported.
  uintptr_t pointer = 0;
#if defined(__i386__)
  // Copies esp into a register output; the memory clobber keeps the compiler from moving memory
  // accesses across the read.
  asm volatile("movl %%esp, %0" : "=r"(pointer) : : "memory");
#endif
  return pointer;
}

// Calls slot `slot` of the dual interface with the C signature F. On x86 the slot must also take
// its arguments off the stack (stdcall): a slot built with another convention leaves them behind,
// which code that restores its stack from a frame pointer hides and a host's checked call does not.
template <typename F, typename... Args>
HRESULT CallSlot(IDispatch* object, int32_t slot, Args... args) {
  // The first pointer-sized word of a COM object is its vtable; slot indexes that table directly,
  // bypassing IDispatch::Invoke.
  void** table = *reinterpret_cast<void***>(object);
  const uintptr_t before = StackPointer();
  // The object is passed first, as the implicit this of a COM method, then the typed arguments in
  // the order F declares.
  const HRESULT hr = reinterpret_cast<F>(table[slot])(object, args...);
  const uintptr_t after = StackPointer();
  // The report is before minus after, so arguments a slot leaves on the stack show as a positive
  // number of bytes.
  if (before != after) {
    Runner::Instance().Fail("slot " + std::to_string(slot) + " moved the caller's stack by " +
                            std::to_string(static_cast<intptr_t>(before - after)) + " bytes");
  }
  return hr;
}

// Calls a get's slot with an out parameter of the member's C type and turns what it wrote into a
// portable Variant for comparison.
HRESULT GetThroughTable(IDispatch* object, const MemberRow& row, Variant* out) {
  using automation::ArgType;
  HRESULT hr = E_FAIL;
  switch (row.Signature().Value) {
    case ArgType::Colour: {
      OLE_COLOR value = 0;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, OLE_COLOR*)>(object, row.Slot, &value);
      *out = Variant::UI4(value);
      break;
    }
    case ArgType::Text: {
      BSTR value = nullptr;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, BSTR*)>(object, row.Slot, &value);
      *out = value == nullptr ? Variant::NullText() : Variant::Text(std::u16string(value, value + SysStringLen(value)));
      // The caller owns a returned BSTR; SysFreeString also accepts the null case.
      SysFreeString(value);
      break;
    }
    case ArgType::Bool: {
      VARIANT_BOOL value = 0;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, VARIANT_BOOL*)>(object, row.Slot, &value);
      *out = Variant::BoolBits(value);
      break;
    }
    case ArgType::Short: {
      short value = 0;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, short*)>(object, row.Slot, &value);
      *out = Variant::I2(value);
      break;
    }
    case ArgType::Float: {
      float value = 0;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, float*)>(object, row.Slot, &value);
      *out = Variant::R4(value);
      break;
    }
    case ArgType::Picture: {
      IPictureDisp* value = nullptr;
      hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, IPictureDisp**)>(object, row.Slot, &value);
      *out = Variant();
      // The picture is only required to exist; it is released at once and the comparison skips its
      // value.
      if (value != nullptr)
        value->Release();
      else
        hr = E_FAIL;
      break;
    }
    // Types without a typed call here leave the status E_FAIL and out untouched.
    default: break;
  }
  return hr;
}

// The put counterpart: the value is passed by value in the slot's C type, converted from the
// portable Variant's integer or real.
HRESULT PutThroughTable(IDispatch* object, const MemberRow& row, const Variant& value) {
  switch (row.Signature().Value) {
    case ArgType::Colour:
      // Colours travel as OLE_COLOR, an unsigned 32-bit integer, so 0x123456 arrives with the same
      // bits.
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, OLE_COLOR)>(object, row.Slot,
                                                                          static_cast<OLE_COLOR>(value.Integer()));
    case ArgType::Text: {
      // The values passed here come from SampleValue, whose text is not null, so TextOrNull is
      // dereferenced directly.
      const std::u16string text = *value.TextOrNull();
      // An in-parameter BSTR stays the caller's: it is allocated with its exact length before the
      // call and freed after it.
      BSTR bstr = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.c_str()), static_cast<UINT>(text.size()));
      const HRESULT hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, BSTR)>(object, row.Slot, bstr);
      SysFreeString(bstr);
      return hr;
    }
    case ArgType::Bool:
      // The Variant's integer carries the bool's bits, -1 for true, narrowed to VARIANT_BOOL.
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, VARIANT_BOOL)>(
          object, row.Slot, static_cast<VARIANT_BOOL>(value.Integer()));
    case ArgType::Short:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, short)>(object, row.Slot,
                                                                      static_cast<short>(value.Integer()));
    case ArgType::Float:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, float)>(object, row.Slot,
                                                                      static_cast<float>(value.Real()));
    // Types without a typed put here return E_FAIL instead of calling a slot with the wrong
    // signature.
    default: return E_FAIL;
  }
}

// All puts run first and all gets after, so each get through the table reads a value set through
// the table, compared with the portable control after the same puts.
WIN_TEST(EveryPropertyThroughTheTableMatchesThePortableControl) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    Reference reference(id.Kind);
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      if (row.Kind != MemberKind::Put) continue;
      const Variant value = SampleValue(row.Signature().Value);
      std::array<Variant, 1> args{value};
      CHECK_EQ(PutThroughTable(object.Get(), row, value),
               reference.Shell.Invoke(row.Dispid, automation::kInvokePropertyPut, args, nullptr));
    }
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      if (row.Kind != MemberKind::Get) continue;
      Variant got, expected;
      const HRESULT hr = GetThroughTable(object.Get(), row, &got);
      const Status status = reference.Shell.Invoke(row.Dispid, automation::kInvokePropertyGet, {}, &expected);
      CHECK_EQ(hr, status);
      // Pictures are compared by status only, since GetThroughTable leaves an empty Variant for
      // them.
      if (row.Signature().Value != ArgType::Picture) CHECK(got == expected);
    }
  });
}

// The methods' outputs for one caller: what the by-reference arguments received.
struct MethodOutputs {
  // Size starts at 4000, the buffer's capacity handed to GetPatternData; the other fields start at
  // zero so a call that writes nothing is visible.
  int32_t Width = 0, Height = 0, Rows = 0, Columns = 0, Size = 4000;
  int16_t PatternRows = 0, PatternColumns = 0, Result = 0;
  // Receives the pattern row by row, PatternColumns elements per row; 4000 elements is the room
  // announced in Size.
  std::vector<int16_t> Buffer = std::vector<int16_t>(4000);
  // Defaulted equality compares every field and the whole buffer, so the late, early and portable
  // outputs must agree element by element.
  friend bool operator==(const MethodOutputs&, const MethodOutputs&) = default;
};

// The arguments of a method for one caller, by-reference ones pointing into outputs.
std::vector<Variant> MethodArguments(MemberId id, MethodOutputs& out, const std::u16string& file) {
  // The values must match MethodThroughTable's fixed arguments (300 by 200, true with 1 and 2,
  // true with handle 0) so that all three callers make the same call.
  switch (id) {
    case MemberId::SetSize: return {Variant::I4(300), Variant::I4(200)};
    case MemberId::SetStructuredAppend: return {Variant::BoolBits(-1), Variant::I2(1), Variant::I2(2)};
    case MemberId::GetActualSize:
      // True, then device handle 0, then the two out values that receive the width and height.
      return {Variant::BoolBits(-1), Variant::I4(0), Variant::I4Ref(&out.Width), Variant::I4Ref(&out.Height)};
    case MemberId::GetActualRC: return {Variant::I4Ref(&out.Rows), Variant::I4Ref(&out.Columns)};
    case MemberId::GetPatternData:
      // The buffer is passed by reference to its first element; the method writes up to Size
      // elements through it.
      return {Variant::I2Ref(out.Buffer.data()), Variant::I4Ref(&out.Size), Variant::I2Ref(&out.PatternRows),
              Variant::I2Ref(&out.PatternColumns), Variant::BoolRef(&out.Result)};
    case MemberId::SaveAsBMP:
    case MemberId::SaveAsWMF: return {Variant::Text(file)};
    // CopyToClipboard and any other member take no arguments.
    default: return {};
  }
}

// Makes each method's call straight through its vtable slot with the C types of its signature;
// outputs land in out like the late-bound ones.
HRESULT MethodThroughTable(IDispatch* object, const MemberRow& row, MethodOutputs& out, const std::u16string& file) {
  switch (row.Id) {
    case MemberId::SetSize:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, LONG, LONG)>(object, row.Slot, 300, 200);
    case MemberId::SetStructuredAppend:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, VARIANT_BOOL, short, short)>(
          object, row.Slot, VARIANT_BOOL{-1}, short{1}, short{2});
    case MemberId::GetActualSize:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, VARIANT_BOOL, LONG, LONG*, LONG*)>(
          object, row.Slot, VARIANT_BOOL{-1}, LONG{0}, reinterpret_cast<LONG*>(&out.Width),
          reinterpret_cast<LONG*>(&out.Height));
    case MemberId::GetActualRC:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, LONG*, LONG*)>(
          object, row.Slot, reinterpret_cast<LONG*>(&out.Rows), reinterpret_cast<LONG*>(&out.Columns));
    case MemberId::GetPatternData:
      return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, short*, LONG*, short*, short*, VARIANT_BOOL*)>(
          object, row.Slot, out.Buffer.data(), reinterpret_cast<LONG*>(&out.Size), &out.PatternRows,
          &out.PatternColumns, &out.Result);
    case MemberId::SaveAsBMP:
    case MemberId::SaveAsWMF: {
      // The file name goes in as a BSTR allocated with its exact length and is freed after the
      // call.
      BSTR name = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(file.c_str()), static_cast<UINT>(file.size()));
      const HRESULT hr = CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*, BSTR)>(object, row.Slot, name);
      SysFreeString(name);
      return hr;
    }
    // No arguments beyond the object; the result shows only in the status.
    case MemberId::CopyToClipboard: return CallSlot<HRESULT(STDMETHODCALLTYPE*)(IDispatch*)>(object, row.Slot);
    default: return E_FAIL;
  }
}

// Each object keeps the state of earlier calls, so this order, SetSize first, gives all three
// callers the same 300 by 200 size for every later query and export.
constexpr MemberId kMethodOrder[] = {MemberId::SetSize,     MemberId::SetStructuredAppend, MemberId::GetActualSize,
                                     MemberId::GetActualRC, MemberId::GetPatternData,      MemberId::SaveAsBMP,
                                     MemberId::SaveAsWMF,   MemberId::CopyToClipboard};

// Gives each caller its own export file, for example the library name, "-late" and ".bmp" for
// SaveAsBMP; every other member gets ".wmf".
std::u16string FileFor(const ControlIdentity& id, MemberId member, const char* caller) {
  const std::string name = std::string(id.Library) + "-" + caller + (member == MemberId::SaveAsBMP ? ".bmp" : ".wmf");
  return Utf8ToUtf16(name);
}

// Two platform objects, one called late-bound and one through the table, each compared with a
// portable control given the same settings and the same methods in order.
WIN_TEST(EveryMethodLateBoundAndThroughTheTableMatchesThePortableControl) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> late = CreateControl(id);
    ComPtr<IDispatch> early = CreateControl(id);
    Reference reference(id.Kind);
    // Both platform objects get the tool's settings; the portable reference receives the same
    // three values through its Shell just below.
    for (IDispatch* object : {late.Get(), early.Get()}) ApplyToolSettings(object);
    {
      // The values here repeat ApplyToolSettings by hand, so the reference starts from the same
      // state as the platform objects.
      std::array<Variant, 1> orientation{Variant::I2(1)}, bar{Variant::UI4(0x102030)},
          data{Variant::Text(u"Tarn 2026")};
      (void)reference.Shell.Invoke(*automation::FindDispid(id.Kind, u"Orientation"), automation::kInvokePropertyPut,
                                   orientation, nullptr);
      (void)reference.Shell.Invoke(*automation::FindDispid(id.Kind, u"BarColor"), automation::kInvokePropertyPut, bar,
                                   nullptr);
      (void)reference.Shell.Invoke(*automation::FindDispid(id.Kind, u"Data"), automation::kInvokePropertyPut, data, nullptr);
    }
    for (MemberId member : kMethodOrder) {
      const MemberRow* row = automation::FindMember(id.Kind, member);
      // Members the control does not have are skipped, so each kind runs only its own methods.
      if (row == nullptr) continue;
      MethodOutputs lateOut, earlyOut, expectedOut;
      // By-reference arguments point into lateOut, so what the late-bound call writes back lands
      // there for comparison.
      std::vector<Variant> lateArgs = MethodArguments(member, lateOut, FileFor(id, member, "late"));
      std::vector<VARIANT> platformArgs;
      for (const Variant& arg : lateArgs) platformArgs.push_back(Platform(arg));
      const HRESULT lateStatus = CallLate(late.Get(), row->Dispid, DISPATCH_METHOD, platformArgs);
      const HRESULT earlyStatus = MethodThroughTable(early.Get(), *row, earlyOut, FileFor(id, member, "early"));
      std::vector<Variant> args = MethodArguments(member, expectedOut, FileFor(id, member, "portable"));
      // The portable call uses the same arguments pointing into expectedOut, and its status is the
      // one both platform calls must return.
      const Status expected = reference.Shell.Invoke(row->Dispid, automation::kInvokeMethod, args, nullptr);
      CHECK_EQ(lateStatus, expected);
      CHECK_EQ(earlyStatus, expected);
      // All outputs written back, including the pattern buffer, must be equal element by element
      // to the portable control's.
      CHECK(lateOut == expectedOut);
      CHECK(earlyOut == expectedOut);
      // Export files are compared byte for byte: the early file with the late one, the late one
      // with the portable one, which must not be empty.
      if (member == MemberId::SaveAsBMP || member == MemberId::SaveAsWMF) {
        const auto portable = ReadFileBytes(Utf16ToUtf8(FileFor(id, member, "portable")));
        const auto lateFile = ReadFileBytes(Utf16ToUtf8(FileFor(id, member, "late")));
        CHECK(!portable.empty());
        CHECK(ReadFileBytes(Utf16ToUtf8(FileFor(id, member, "early"))) == lateFile);
        CHECK(lateFile == portable);
      }
    }
  });
}

// The module pattern as `tarn pattern` prints it for the same settings: rows of "1" and "0".
WIN_TEST(PatternsEqualTheTools) {
  // The pattern printed from the late-bound GetPatternData must equal the tool's pattern file for
  // the same settings.
  ForEachControl([](const ControlIdentity& id) {
    const MemberRow* row = automation::FindMember(id.Kind, MemberId::GetPatternData);
    if (row == nullptr) return;  // the hexagonal grid has no pattern member
    ComPtr<IDispatch> object = CreateControl(id);
    ApplyToolSettings(object.Get());
    MethodOutputs out;
    std::vector<VARIANT> args;
    // GetPatternData takes no file name, so an empty one is passed.
    for (const Variant& arg : MethodArguments(MemberId::GetPatternData, out, u"")) args.push_back(Platform(arg));
    CHECK_EQ(CallLate(object.Get(), row->Dispid, DISPATCH_METHOD, args), S_OK);
    std::string printed;
    for (int r = 0; r < out.PatternRows; ++r) {
      // Element r times PatternColumns plus c holds the module at row r, column c; with three
      // columns, row 1, column 2 is element 5, and its value is taken as a character.
      for (int c = 0; c < out.PatternColumns; ++c) printed += static_cast<char>(out.Buffer[r * out.PatternColumns + c]);
      printed += '\n';
    }
    // The tool's pattern file must exist and hold the same rows, each ended by a newline.
    const std::vector<uint8_t> expected = ReadFileBytes(ExpectedFile(id, ".pattern"));
    CHECK(!expected.empty());
    CHECK_EQ(printed, std::string(expected.begin(), expected.end()));
  });
}

// The widl headers of the checked-in IDL reach the same members as the table (a slot out of
// place would show here).
template <typename Interface>
void DriveThroughIdlHeader(const ControlIdentity& id) {
  // Calls members through the C++ interface widl generated from the IDL, so a slot out of place
  // would call the wrong member or fail here.
  ComPtr<IDispatch> object = CreateControl(id);
  // The template keyword is needed because As is a member template of a type that depends on
  // Interface.
  ComPtr<Interface> control = object.template As<Interface>(ToPlatform(id.Iid));
  CHECK(static_cast<bool>(control));
  if (!control) return;
  // A text put and get through the header's methods: the string must come back unchanged.
  BSTR data = SysAllocString(L"IDL 1");
  CHECK_EQ(control->put_Data(data), S_OK);
  SysFreeString(data);
  BSTR read = nullptr;
  CHECK_EQ(control->get_Data(&read), S_OK);
  CHECK(read != nullptr && std::wstring(read) == L"IDL 1");
  SysFreeString(read);
  // Orientation 2 must read back as 2 through the header's get.
  CHECK_EQ(control->put_Orientation(2), S_OK);
  short orientation = 0;
  CHECK_EQ(control->get_Orientation(&orientation), S_OK);
  CHECK_EQ(orientation, 2);
  LONG width = 0, height = 0;
  // GetActualSize with true and device handle 0; the portable control gets the same data and
  // orientation and is asked with no device.
  CHECK_EQ(control->GetActualSize(-1, 0, &width, &height), S_OK);
  Reference reference(id.Kind);
  (void)reference.Control->PutData(u"IDL 1");
  (void)reference.Control->PutOrientation(2);
  int32_t expectedWidth = 0, expectedHeight = 0;
  (void)reference.Control->GetActualSize(-1, nullptr, &expectedWidth, &expectedHeight);
  CHECK_EQ(width, expectedWidth);
  CHECK_EQ(height, expectedHeight);
  VARIANT_BOOL enabled = 0;
  CHECK_EQ(control->get_Enabled(&enabled), S_OK);
  // A null out pointer must be refused with E_POINTER instead of being written through.
  CHECK_EQ(control->get_Enabled(nullptr), E_POINTER);
}

// The interface type is chosen at compile time, so the four controls are driven one by one instead
// of through ForEachControl.
WIN_TEST(IdlHeadersReachTheSameMembers) {
  SetControlContext(automation::IdentityOf(ControlKind::DataMatrix));
  DriveThroughIdlHeader<ITarnTessera>(automation::IdentityOf(ControlKind::DataMatrix));
  SetControlContext(automation::IdentityOf(ControlKind::QrCode));
  DriveThroughIdlHeader<IQRCode>(automation::IdentityOf(ControlKind::QrCode));
  SetControlContext(automation::IdentityOf(ControlKind::Pdf417));
  DriveThroughIdlHeader<IPDF417>(automation::IdentityOf(ControlKind::Pdf417));
  SetControlContext(automation::IdentityOf(ControlKind::Hexmark));
  DriveThroughIdlHeader<ITarnHexmark>(automation::IdentityOf(ControlKind::Hexmark));
}

// ---- Late binding's own rules ----

WIN_TEST(InvokeReportsArgumentsAndFailuresAsLateBindingExpects) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    const DISPID setSize = DispidOf(object.Get(), L"SetSize");
    const DISPID orientation = DispidOf(object.Get(), L"Orientation");
    // Seeded with 99 so that a call that writes the error position is told apart from one that
    // leaves it.
    UINT argError = 99;
    // SetSize takes two arguments; one must be refused as a wrong count.
    CHECK_EQ(CallLate(object.Get(), setSize, DISPATCH_METHOD, {Platform(Variant::I4(1))}), DISP_E_BADPARAMCOUNT);
    // Width (the first argument) is the last in the block.
    CHECK_EQ(CallLate(object.Get(), setSize, DISPATCH_METHOD,
                      {Platform(Variant::Text(u"wide")), Platform(Variant::I4(5))}, nullptr, nullptr, &argError),
             DISP_E_TYPEMISMATCH);
    // The position counts within the reversed argument block, so the first of two arguments is
    // position 1.
    CHECK_EQ(argError, 1u);
    // 70000 is beyond a short's range of -32768 to 32767, so coercing it to Orientation overflows,
    // reported at position 0, the only argument.
    CHECK_EQ(CallLate(object.Get(), orientation, DISPATCH_PROPERTYPUT, {Platform(Variant::I4(70000))}, nullptr, nullptr,
                      &argError),
             DISP_E_OVERFLOW);
    CHECK_EQ(argError, 0u);
    // Dispid 999 belongs to no member.
    CHECK_EQ(CallLate(object.Get(), 999, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
    // A put without its named argument.
    VARIANT value = Platform(Variant::I2(1));
    // A property put without the DISPID_PROPERTYPUT named argument, which late binding requires,
    // must be refused as a missing parameter.
    DISPPARAMS params{&value, nullptr, 1, 0};
    EXCEPINFO exception{};
    CHECK_EQ(object->Invoke(orientation, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &exception, &argError),
             DISP_E_PARAMNOTOPTIONAL);
    // Coercion: text to a number, as scripts pass it.
    CHECK_EQ(CallLate(object.Get(), orientation, DISPATCH_PROPERTYPUT, {Platform(Variant::Text(u" 3 "))}), S_OK);
    VARIANT result;
    VariantInit(&result);
    CHECK_EQ(CallLate(object.Get(), orientation, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    CHECK(result.vt == VT_I2 && result.iVal == 3);

    // A member's failure arrives as an exception with its code: exports refused to untrusted callers.
    ComPtr<IObjectSafety> safety = object.As<IObjectSafety>(IID_IObjectSafety);
    // With untrusted callers enabled on IDispatch, the exports must refuse to write files.
    CHECK_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                               INTERFACESAFE_FOR_UNTRUSTED_CALLER),
             S_OK);
    exception = EXCEPINFO{};
    // A member's failure reaches a late-bound caller as DISP_E_EXCEPTION with the reason in the
    // EXCEPINFO.
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"SaveAsBMP"), DISPATCH_METHOD,
                      {Platform(Variant::Text(u"refused.bmp"))}, nullptr, &exception),
             DISP_E_EXCEPTION);
    CHECK_EQ(exception.scode, E_ACCESSDENIED);
    // After DISP_E_EXCEPTION the EXCEPINFO's strings belong to the caller; the source is freed
    // here.
    SysFreeString(exception.bstrSource);
    // The refused export must not have created its file.
    CHECK(GetFileAttributesW(L"refused.bmp") == INVALID_FILE_ATTRIBUTES);
  });
}

// By-reference script variables of other types must be converted to the parameter's type and
// replaced by the results.
WIN_TEST(ScriptVariablesByReferenceAreCoercedAndWrittenBack) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    Reference reference(id.Kind);
    int32_t expectedWidth = 0, expectedHeight = 0;
    (void)reference.Control->GetActualSize(-1, nullptr, &expectedWidth, &expectedHeight);
    // What VBScript passes for `o.GetActualSize True, 0, w, h` with w = "" and h empty.
    VARIANT width, height;
    VariantInit(&width);
    VariantInit(&height);
    // The width variable starts as text; after the call it must be VT_I4 holding the computed
    // width, not a refusal.
    width.vt = VT_BSTR;
    width.bstrVal = SysAllocString(L"7");
    VARIANT widthRef{}, heightRef{};
    // Each argument is a VARIANT pointing to the script's variable, the form VBScript passes for
    // variables given to by-reference parameters.
    widthRef.vt = heightRef.vt = VT_BYREF | VT_VARIANT;
    widthRef.pvarVal = &width;
    heightRef.pvarVal = &height;
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"GetActualSize"), DISPATCH_METHOD,
                      {Platform(Variant::Bool(true)), Platform(Variant::I4(0)), widthRef, heightRef}),
             S_OK);
    // Both variables are written back as VT_I4, height from VT_EMPTY, with the portable control's
    // sizes for a call without a device.
    CHECK(width.vt == VT_I4 && width.lVal == expectedWidth);
    CHECK(height.vt == VT_I4 && height.lVal == expectedHeight);
    // A value that does not convert is a type mismatch at its position.
    VariantClear(&width);
    width.vt = VT_BSTR;
    width.bstrVal = SysAllocString(L"wide");
    UINT argError = 0;
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"GetActualSize"), DISPATCH_METHOD,
                      {Platform(Variant::Bool(true)), Platform(Variant::I4(0)), widthRef, heightRef}, nullptr, nullptr,
                      &argError),
             DISP_E_TYPEMISMATCH);
    // Text that does not convert to a number is refused at position 1, the width's place in the
    // reversed block.
    CHECK_EQ(argError, 1u);
    VariantClear(&width);
  });
}

// A call that succeeds without doing anything returns S_FALSE, both late-bound and through the
// table.
WIN_TEST(StatusOneIsReturnedAsOne) {
  // A message no QR Code symbol holds: the query did nothing, late-bound and through the table.
  const ControlIdentity& id = automation::IdentityOf(ControlKind::QrCode);
  SetControlContext(id);
  ComPtr<IDispatch> object = CreateControl(id);
  // 3500 copies of "é" are more than any QR Code symbol holds, so the queries below have no symbol
  // to measure.
  CHECK_EQ(PutByName(object.Get(), L"Data", Variant::Text(std::u16string(3500, u'\u00e9'))), S_OK);
  LONG rows = 0, columns = 0;
  CHECK_EQ(
      CallLate(object.Get(), DispidOf(object.Get(), L"GetActualRC"), DISPATCH_METHOD, {I4Ref(&rows), I4Ref(&columns)}),
      S_FALSE);
  ComPtr<IQRCode> control = object.As<IQRCode>(ToPlatform(id.Iid));
  CHECK_EQ(control->GetActualRC(&rows, &columns), S_FALSE);
  // A null out pointer is still refused with E_POINTER, ahead of the S_FALSE outcome.
  CHECK_EQ(control->GetActualRC(nullptr, &columns), E_POINTER);
  // A caller frees its EXCEPINFO only after DISP_E_EXCEPTION: status 1 leaves it empty, and the
  // reason is the thread's error object.
  EXCEPINFO exception{};
  CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"SaveAsWMF"), DISPATCH_METHOD,
                    {Platform(Variant::Text(u"no-symbol.wmf"))}, nullptr, &exception),
           S_FALSE);
  // With S_FALSE nothing is written to the EXCEPINFO, so there is nothing for the caller to free.
  CHECK(exception.bstrSource == nullptr && exception.bstrDescription == nullptr && exception.scode == 0);
  IErrorInfo* error = nullptr;
  // The reason waits on the thread's error object, which GetErrorInfo hands over and clears.
  CHECK_EQ(GetErrorInfo(0, &error), S_OK);
  if (error != nullptr) {
    BSTR description = nullptr;
    error->GetDescription(&description);
    CHECK(description != nullptr && SysStringLen(description) > 0);
    SysFreeString(description);
    error->Release();
  }
}

// The message reaches the encoder in the calling thread's ANSI code page, chosen at run time:
// under a Cyrillic thread locale (code page 1251) "Ж" is the byte 0xC6, which Windows-1252 reads
// as "Æ".
WIN_TEST(TextTakesTheThreadsCodePage) {
  // Data Matrix only: the control converts the message with the thread's code page at the time of
  // the call.
  const ControlIdentity& id = automation::IdentityOf(ControlKind::DataMatrix);
  SetControlContext(id);
  ComPtr<IDispatch> object = CreateControl(id);
  // The thread locale is saved and restored after the calls, so later tests and the portable
  // reference run under the original one.
  const LCID previous = GetThreadLocale();
  SetThreadLocale(MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), SORT_DEFAULT));
  const DISPID data = DispidOf(object.Get(), L"Data");
  CHECK_EQ(CallLate(object.Get(), data, DISPATCH_PROPERTYPUT, {Platform(Variant::Text(u"\u0416"))}), S_OK);
  VARIANT value;
  VariantInit(&value);
  CallLate(object.Get(), data, DISPATCH_PROPERTYGET, {}, &value);
  // The Data property keeps the Unicode text; only what reaches the encoder is converted, so it
  // reads back as "Ж" and not "Æ".
  CHECK(value.vt == VT_BSTR && std::wstring(value.bstrVal) == L"\u0416");
  VariantClear(&value);
  MethodOutputs out;
  std::vector<VARIANT> args;
  for (const Variant& arg : MethodArguments(MemberId::GetPatternData, out, u"")) args.push_back(Platform(arg));
  // The pattern is taken while the Russian locale is still in force, so the encoder receives the
  // byte 0xC6.
  CallLate(object.Get(), DispidOf(object.Get(), L"GetPatternData"), DISPATCH_METHOD, args);
  // Restored before the portable reference runs, so the reference and later tests see the original
  // locale.
  SetThreadLocale(previous);

  Reference reference(id.Kind);
  (void)reference.Control->PutData(u"\u00c6");
  // The reference was given "Æ", which the Windows-1252 table turns into the same byte 0xC6, so
  // the two patterns must be equal.
  MethodOutputs expected;
  std::vector<Variant> expectedArgs = MethodArguments(MemberId::GetPatternData, expected, u"");
  (void)reference.Shell.Invoke(DispidOf(object.Get(), L"GetPatternData"), automation::kInvokeMethod, expectedArgs,
                               nullptr);
  CHECK(out == expected);
}

// Characters the code page lacks become its default character "?", never a best-fit look-alike
// (Ω is no "O", a full-width solidus no "/", a character beyond the 16-bit plane two "?"), and
// the page's bytes read back as the characters they were written from: the platform's
// conversion gives the portable table's bytes in both directions, for every text member.
WIN_TEST(TextOutsideTheCodePageBecomesQuestionMarksBothWays) {
  // Each text mixes characters outside the code page with ones inside it; the last checks bytes
  // from 0x80 up.
  const std::u16string texts[] = {u"\u03a9mega", u"a\uff0fb", u"\uff21\u0100\u2044\u01c4", u"x\U0001F600y",
                                  u"\u20ac\u0081\u00e9\u009d\u00ff"};
  // The platform's conversion and the portable table must give the same bytes for each text.
  for (const std::u16string& text : texts) CHECK(ToAnsi(text) == ToAnsi(text, kAnsiCodePage));
  // Every single byte from 1 to 255 must decode the same both ways; byte 0 is left out because it
  // would end the string.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    CHECK(FromAnsi(bytes) == FromAnsi(bytes, kAnsiCodePage));
    // Prints the byte that decoded differently so the log names it.
    if (FromAnsi(bytes) != FromAnsi(bytes, kAnsiCodePage))
      std::printf("    byte 0x%02X\n", static_cast<unsigned>(byte));
  }
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    for (const MemberRow& row : automation::MembersOf(id.Kind)) {
      // Only text puts are swept, and FieldVal is left out of the sweep.
      if (row.Kind != MemberKind::Put || row.Signature().Value != ArgType::Text || row.Id == MemberId::FieldVal)
        continue;
      // Both texts hold characters the code page lacks, including one beyond the 16-bit plane
      // stored as two UTF-16 units.
      for (const std::u16string& text : {std::u16string(u"\u03a9\uff0f"), std::u16string(u"1\U0001F600\u0081")}) {
        CHECK_EQ(CallLate(object.Get(), row.Dispid, DISPATCH_PROPERTYPUT, {Platform(Variant::Text(text))}), S_OK);
        VARIANT value;
        VariantInit(&value);
        CallLate(object.Get(), row.Dispid, DISPATCH_PROPERTYGET, {}, &value);
        // The expected read-back is the round trip through the portable table, so "Ω" and the
        // full-width solidus come back as "?".
        const std::u16string expected = FromAnsi(ToAnsi(text, kAnsiCodePage), kAnsiCodePage);
        CHECK(value.vt == VT_BSTR && std::wstring(value.bstrVal) == std::wstring(expected.begin(), expected.end()));
        VariantClear(&value);
      }
    }
  });
}

// ---- Persistence ----

WIN_TEST(StreamSaveEqualsTheToolsBytesAndLoadsBack) {
  // Saving with the tool's settings must give the bytes of the tool's stream file, which a second
  // control loads and saves again unchanged.
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ApplyToolSettings(object.Get());
    ComPtr<IPersistStreamInit> persist = object.As<IPersistStreamInit>(IID_IPersistStreamInit);
    // The settings just applied make the control dirty.
    CHECK_EQ(persist->IsDirty(), S_OK);
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.Out());
    // Saving with fClearDirty TRUE must clear the dirty state, checked on the next line.
    CHECK_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    CHECK_EQ(persist->IsDirty(), S_FALSE);
    const std::vector<uint8_t> bytes = StreamBytes(stream.Get());
    CHECK(bytes == ReadFileBytes(ExpectedFile(id, ".stream")));
    ULARGE_INTEGER size{};
    // GetSizeMax must report the exact size of the saved bytes, not an upper bound larger than
    // them.
    CHECK_EQ(persist->GetSizeMax(&size), S_OK);
    CHECK_EQ(size.QuadPart, bytes.size());

    ComPtr<IDispatch> loaded = CreateControl(id);
    ComPtr<IPersistStreamInit> loader = loaded.As<IPersistStreamInit>(IID_IPersistStreamInit);
    LARGE_INTEGER start{};
    // The stream's position is at its end after the save; it is rewound so that the load reads
    // from the start.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    CHECK_EQ(loader->Load(stream.Get()), S_OK);
    ComPtr<IStream> again;
    CreateStreamOnHGlobal(nullptr, TRUE, again.Out());
    // Saving the loaded control with FALSE must produce the same bytes.
    loader->Save(again.Get(), FALSE);
    CHECK(StreamBytes(again.Get()) == bytes);
    // InitNew resets the control to new and leaves it dirty.
    CHECK_EQ(loader->InitNew(), S_OK);
    CHECK_EQ(loader->IsDirty(), S_OK);
  });
}

// A property bag save must produce the tool's bag text, and a control loaded from that bag must
// save the same text.
WIN_TEST(PropertyBagSaveEqualsTheToolsBagAndLoadsBack) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ApplyToolSettings(object.Get());
    ComPtr<IPersistPropertyBag> persist = object.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    PropertyBagObject bag;
    CHECK_EQ(persist->Save(&bag, TRUE, TRUE), S_OK);
    const std::vector<uint8_t> expected = ReadFileBytes(ExpectedFile(id, ".bag"));
    CHECK_EQ(bag.Text(), std::string(expected.begin(), expected.end()));

    ComPtr<IDispatch> loaded = CreateControl(id);
    ComPtr<IPersistPropertyBag> loader = loaded.As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    // No error log is passed; the load must still succeed.
    CHECK_EQ(loader->Load(&bag, nullptr), S_OK);
    PropertyBagObject again;
    loader->Save(&again, FALSE, TRUE);
    CHECK_EQ(again.Text(), bag.Text());
  });
}

// A storage save must put the stream save's bytes into a stream named "Contents", and loading that
// storage must restore the message.
WIN_TEST(StorageKeepsTheStreamBytesInContents) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ApplyToolSettings(object.Get());
    ComPtr<IPersistStorage> persist = object.As<IPersistStorage>(IID_IPersistStorage);
    ComPtr<IStorage> storage;
    // A temporary compound file without a name, deleted when the storage is released.
    CHECK_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                              storage.Out()),
             S_OK);
    CHECK_EQ(persist->Save(storage.Get(), TRUE), S_OK);
    // SaveCompleted ends the save so the storage can be loaded from below.
    CHECK_EQ(persist->SaveCompleted(nullptr), S_OK);
    ComPtr<IStream> contents;
    CHECK_EQ(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.Out()), S_OK);
    if (contents) CHECK(StreamBytes(contents.Get()) == ReadFileBytes(ExpectedFile(id, ".stream")));
    // The stream was opened for exclusive use, so it is released before Load opens "Contents"
    // again.
    contents.Reset();

    ComPtr<IDispatch> loaded = CreateControl(id);
    ComPtr<IPersistStorage> loader = loaded.As<IPersistStorage>(IID_IPersistStorage);
    CHECK_EQ(loader->Load(storage.Get()), S_OK);
    BSTR data = nullptr;
    VARIANT result;
    VariantInit(&result);
    CallLate(loaded.Get(), DispidOf(loaded.Get(), L"Data"), DISPATCH_PROPERTYGET, {}, &result);
    // The loaded control must hold the tool's message, proving the load read the stream's fields.
    CHECK(result.vt == VT_BSTR && std::wstring(result.bstrVal) == kMessage);
    VariantClear(&result);
    (void)data;
    // An empty storage has no "Contents".
    ComPtr<IStorage> empty;
    StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                     empty.Out());
    // Loading a storage without "Contents" must report STG_E_FILENOTFOUND.
    CHECK_EQ(loader->Load(empty.Get()), STG_E_FILENOTFOUND);
  });
}

// A stream on the test's stack that answers only reading and writing (and has no statistics, so
// a load reads the fields as a running host does): the doubles below say how they read and write.
class StreamStub : public IStream {
 public:
  // Gives a base for the doubles; only Read is left to them, and everything else answers
  // E_NOTIMPL.
  virtual ~StreamStub() = default;
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts: the stream lives on the test's stack and must never be deleted by a Release.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Revert() override { return E_NOTIMPL; }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  // No statistics: a load that asks for them gets E_NOTIMPL and must do without.
  STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }
};

// A stream whose every read and write fails with its own status.
class FailingStream final : public StreamStub {
 public:
  // Reports zero bytes read and a read fault; the load must pass this status on unchanged.
  STDMETHODIMP Read(void*, ULONG, ULONG* read) override {
    if (read) *read = 0;
    return STG_E_READFAULT;
  }
  // Reports zero bytes written and a full medium; the save must pass this status on unchanged.
  STDMETHODIMP Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_MEDIUMFULL;
  }
};

// Save must return STG_E_MEDIUMFULL and Load STG_E_READFAULT, exactly the stream's own failures.
WIN_TEST(AFailingStreamsStatusIsTheLoadsOrSavesStatus) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IPersistStreamInit> persist = object.As<IPersistStreamInit>(IID_IPersistStreamInit);
    FailingStream stream;
    CHECK_EQ(persist->Save(&stream, TRUE), STG_E_MEDIUMFULL);
    CHECK_EQ(persist->Load(&stream), STG_E_READFAULT);
  });
}

// Bytes that read like a host's stream which cannot report its statistics.
class StreamWithoutStatistics final : public StreamStub {
 public:
  // Takes its own copy of the bytes; reading starts at position 0.
  explicit StreamWithoutStatistics(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  STDMETHODIMP Read(void* into, ULONG count, ULONG* read) override {
    // Reads at most what is left: with 12 bytes, position 8 and a request for 8, it gives 4, still
    // with S_OK.
    const ULONG taken = std::min<ULONG>(count, static_cast<ULONG>(bytes_.size() - position_));
    std::memcpy(into, bytes_.data() + position_, taken);
    position_ += taken;
    if (read) *read = taken;
    return S_OK;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// A client site without ambient properties (no IDispatch).
class SiteWithoutAmbients final : public IOleClientSite {
 public:
  // Only IUnknown and IOleClientSite are answered, so a control asking the site for IDispatch
  // finds no ambient properties.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IUnknown || iid == IID_IOleClientSite) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SaveObject() override { return S_OK; }
  // Clears the out pointer before refusing, so the caller never holds an uninitialised moniker.
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  // No container is offered; the out pointer is cleared first.
  STDMETHODIMP GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// The portable control's state after the same stream load with a host of that user mode.
std::vector<uint8_t> PortableLoad(ControlKind kind, const std::vector<uint8_t>& bytes, std::optional<bool> userMode) {
  // Plays the host's ambient UserMode for the portable control: an empty value means a host that
  // gives none, like a site without ambient properties.
  struct Ambient final : automation::AmbientSource {
    std::optional<bool> Mode;
    std::optional<bool> UserMode() const override { return Mode; }
  } ambient;
  ambient.Mode = userMode;
  Reference reference(kind);
  // The ambient source is local, so the reference must not outlive this function.
  reference.Shell.SetAmbient(&ambient);
  // The tool's settings with the message "Other", the same state the platform control is given
  // before its load.
  const std::pair<std::u16string_view, Variant> settings[] = {
      {u"Orientation", Variant::I2(1)}, {u"BarColor", Variant::UI4(0x102030)}, {u"Data", Variant::Text(u"Other")}};
  for (const auto& [name, value] : settings) {
    std::array<Variant, 1> argument{value};
    (void)reference.Shell.Invoke(*automation::FindDispid(kind, name), automation::kInvokePropertyPut, argument, nullptr);
  }
  automation::MemoryStream stream(bytes);
  // Statistics are turned off, so the portable load takes the same path as the platform load from
  // StreamWithoutStatistics.
  stream.SetStatistics(false);
  (void)automation::LoadFromStream(reference.Shell, stream);
  // The state after the load is captured as a stream save, comparable byte for byte with the
  // platform control's save.
  automation::MemoryStream saved;
  (void)automation::SaveToStream(reference.Shell, saved, false);
  return saved.Bytes();
}

// A stream load that cannot read the stream's statistics asks the client site's ambient UserMode.
// A designing host gets each control's fallback for a stream that holds only the framework part
// (PDF417 and Data Matrix restore fixed values, QR Code and Hexmark change nothing); a running
// host, and a site without ambient properties, have the control's own fields read.
WIN_TEST(StreamLoadAsksTheSitesAmbientUserMode) {
  ForEachControl([](const ControlIdentity& id) {
    // Twelve bytes holding only the framework part, with none of the control's own fields.
    const std::vector<uint8_t> frameworkOnly = {0x00, 0x08, 0, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    const std::vector<uint8_t> full = ReadFileBytes(ExpectedFile(id, ".stream"));
    // Two hosted containers of 100 by 100; only the designing one has UserMode false.
    hosts::Container designing(100, 100), running(100, 100);
    designing.UserMode = false;
    SiteWithoutAmbients plain;
    struct Case {
      IOleClientSite* Site;
      std::optional<bool> UserMode;
      const std::vector<uint8_t>* Bytes;
    };
    // Designing host with the framework-only stream, running host with the full stream, and a site
    // without ambients with the full stream.
    const Case cases[] = {{&designing, false, &frameworkOnly}, {&running, true, &full}, {&plain, std::nullopt, &full}};
    for (const Case& c : cases) {
      ComPtr<IDispatch> object = CreateControl(id);
      ComPtr<IOleObject> embedded = object.As<IOleObject>(IID_IOleObject);
      CHECK_EQ(embedded->SetClientSite(c.Site), S_OK);
      // The tool's settings with another message, so that a load that read the fields shows.
      ApplyToolSettings(object.Get());
      PutByName(object.Get(), L"Data", Variant::Text(u"Other"));
      ComPtr<IPersistStreamInit> persist = object.As<IPersistStreamInit>(IID_IPersistStreamInit);
      StreamWithoutStatistics stream(*c.Bytes);
      CHECK_EQ(persist->Load(&stream), S_OK);
      ComPtr<IStream> saved;
      CreateStreamOnHGlobal(nullptr, TRUE, saved.Out());
      persist->Save(saved.Get(), FALSE);
      // The site is detached before the next case, so the control never refers to a site from a
      // previous case.
      embedded->SetClientSite(nullptr);
      std::vector<uint8_t> expected = PortableLoad(id.Kind, *c.Bytes, c.UserMode);
      CHECK(StreamBytes(saved.Get()) == expected);
      VARIANT data;
      VariantInit(&data);
      CallLate(object.Get(), DispidOf(object.Get(), L"Data"), DISPATCH_PROPERTYGET, {}, &data);
      const bool restores = id.Kind == ControlKind::Pdf417 || id.Kind == ControlKind::DataMatrix;
      // The full stream restores kMessage; the framework-only stream gives "12" for PDF417 and
      // Data Matrix and leaves "Other" for QR Code and Hexmark.
      const wchar_t* message = c.Bytes == &full ? kMessage : restores ? L"12" : L"Other";
      CHECK(data.vt == VT_BSTR && std::wstring(data.bstrVal) == message);
      VariantClear(&data);
    }
  });
}

// An export must create the file under the exact name given, including characters outside the ANSI
// code page.
WIN_TEST(ExportsWriteTheFileNameTheCallerGave) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    // Characters outside the ANSI code page must not become "?".
    const std::u16string name = u"\u03a9-\u540d-" + Utf8ToUtf16(id.Library) + u".bmp";
    CHECK_EQ(
        CallLate(object.Get(), DispidOf(object.Get(), L"SaveAsBMP"), DISPATCH_METHOD, {Platform(Variant::Text(name))}),
        S_OK);
    const std::wstring wide(name.begin(), name.end());
    CHECK(GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES);
    // The name with both characters replaced by "?" must not exist, proving no ANSI conversion
    // took place.
    CHECK(GetFileAttributesW((L"?-?-" + Wide(id.Library) + L".bmp").c_str()) == INVALID_FILE_ATTRIBUTES);
    // The export file is removed so later runs start without it.
    DeleteFileW(wide.c_str());
  });
}

// ---- Events ----

WIN_TEST(EnabledAsksRealSinksAndAnnouncesTheChange) {
  // The control must offer exactly one connection point, IPropertyNotifySink, whose sink is asked
  // before Enabled changes and told afterwards.
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IConnectionPointContainer> container = object.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
    ComPtr<IConnectionPoint> point;
    CHECK_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.Out()), S_OK);
    ComPtr<IConnectionPoint> none;
    // A dispatch source is not offered.
    CHECK_EQ(container->FindConnectionPoint(IID_IDispatch, none.Out()), CONNECT_E_NOCONNECTION);
    ComPtr<IEnumConnectionPoints> points;
    CHECK_EQ(container->EnumConnectionPoints(points.Out()), S_OK);
    IConnectionPoint* listed[2] = {};
    ULONG fetched = 0;
    // Asking for two points fetches the one there is, so the answer is S_FALSE with a count of 1.
    CHECK_EQ(points->Next(2, listed, &fetched), S_FALSE);
    CHECK_EQ(fetched, 1u);
    // The listed point must be the same object FindConnectionPoint returned.
    CHECK(listed[0] == point.Get());
    if (listed[0]) listed[0]->Release();
    CHECK_EQ(points->Reset(), S_OK);
    // After a reset the first skip passes the one point and the second goes past the end, giving
    // S_FALSE.
    CHECK_EQ(points->Skip(1), S_OK);
    CHECK_EQ(points->Skip(1), S_FALSE);
    ComPtr<IEnumConnectionPoints> copy;
    CHECK_EQ(points->Clone(copy.Out()), S_OK);
    CHECK_EQ(copy->Next(1, listed, nullptr), S_FALSE);  // the copy stands where the original stood
    copy->Reset();
    CHECK_EQ(copy->Next(1, listed, nullptr), S_OK);
    if (listed[0]) listed[0]->Release();

    NotifySink sink;
    DWORD cookie = 0;
    CHECK_EQ(point->Advise(&sink, &cookie), S_OK);
    ComPtr<IEnumConnections> connections;
    // The connection enumerator lists the advised sink with its cookie; its pUnk comes with a
    // reference that the caller releases.
    point->EnumConnections(connections.Out());
    CONNECTDATA connection{};
    CHECK_EQ(connections->Next(1, &connection, nullptr), S_OK);
    CHECK_EQ(connection.dwCookie, cookie);
    if (connection.pUnk) connection.pUnk->Release();
    connections.Reset();

    // Whether a control asks before editing Enabled comes from the portable control's rules;
    // without the protocol the sink hears nothing.
    const bool hasProtocol = Reference(id.Kind).Control->Rules().EnabledEditProtocol;
    // DISPID_ENABLED is -514, the number that appears in the sink's recorded calls.
    const DISPID enabled = DISPID_ENABLED;
    CHECK_EQ(CallLate(object.Get(), enabled, DISPATCH_PROPERTYPUT, {Platform(Variant::Bool(false))}), S_OK);
    // The order matters: OnRequestEdit is asked first, and OnChanged follows only after the change
    // was made.
    const std::vector<std::string> asked = {"edit -514", "changed -514"};
    CHECK(sink.Calls == (hasProtocol ? asked : std::vector<std::string>{}));
    sink.Calls.clear();
    // A refusing sink must stop the put: the status becomes S_FALSE, only the request is recorded,
    // and Enabled stays false.
    sink.Refuse = true;
    CHECK_EQ(CallLate(object.Get(), enabled, DISPATCH_PROPERTYPUT, {Platform(Variant::Bool(true))}),
             hasProtocol ? S_FALSE : S_OK);
    CHECK(sink.Calls == (hasProtocol ? std::vector<std::string>{"edit -514"} : std::vector<std::string>{}));
    VARIANT value;
    VariantInit(&value);
    CallLate(object.Get(), enabled, DISPATCH_PROPERTYGET, {}, &value);
    if (hasProtocol) CHECK(value.vt == VT_BOOL && value.boolVal == VARIANT_FALSE);
    // Frozen events: nobody is asked.
    sink.Calls.clear();
    ComPtr<IOleControl> control = object.As<IOleControl>(IID_IOleControl);
    // While events are frozen the put must not ask or notify the sink.
    control->FreezeEvents(TRUE);
    CallLate(object.Get(), enabled, DISPATCH_PROPERTYPUT, {Platform(Variant::Bool(true))});
    CHECK(sink.Calls.empty());
    control->FreezeEvents(FALSE);

    CHECK_EQ(point->Unadvise(cookie), S_OK);
    // A cookie already unadvised must be refused.
    CHECK_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    // Every reference the connection took on the sink must have been given back.
    CHECK_EQ(sink.References(), 1u);
  });
}

// ---- Safety and browsing ----

WIN_TEST(ObjectSafetyReportsBothOptions) {
  // The control must report both safety options as supported and enabled, refuse unknown options
  // and interfaces, and let an option be cleared.
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IObjectSafety> safety = object.As<IObjectSafety>(IID_IObjectSafety);
    DWORD supported = 0, enabled = 0;
    CHECK_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    // 3 is INTERFACESAFE_FOR_UNTRUSTED_CALLER together with INTERFACESAFE_FOR_UNTRUSTED_DATA.
    CHECK_EQ(supported, 3u);
    CHECK_EQ(enabled, 3u);
    CHECK_EQ(safety->GetInterfaceSafetyOptions(IID_IOleInPlaceSite, &supported, &enabled), E_NOINTERFACE);
    // Bit 4 is not among the supported options, so the request is refused.
    CHECK_EQ(safety->SetInterfaceSafetyOptions(IID_IPersistPropertyBag, 4, 4), E_FAIL);
    // Mask with the data option and value 0 clears that option; IDispatch's answer then shows only
    // the caller option, so the options are shared between interfaces.
    CHECK_EQ(safety->SetInterfaceSafetyOptions(IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA, 0), S_OK);
    safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    CHECK_EQ(enabled, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));
  });
}

// Orientation has a predefined list for property browsers; Data has none and no page, and the
// control names no property pages at all.
WIN_TEST(PropertyBrowsersGetTheValueLists) {
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    ComPtr<IPerPropertyBrowsing> browsing = object.As<IPerPropertyBrowsing>(IID_IPerPropertyBrowsing);
    const DISPID orientation = DispidOf(object.Get(), L"Orientation");
    CALPOLESTR strings{};
    CADWORD cookies{};
    CHECK_EQ(browsing->GetPredefinedStrings(orientation, &strings, &cookies), S_OK);
    // Four strings with their cookies; the second reads "90 degrees" and the fourth's cookie is 3.
    CHECK_EQ(strings.cElems, 4u);
    if (strings.cElems == 4) {
      CHECK(std::wstring(strings.pElems[1]) == L"90 degrees");
      CHECK_EQ(cookies.pElems[3], 3u);
    }
    // The caller owns the strings and both arrays, all freed with CoTaskMemFree.
    for (ULONG i = 0; i < strings.cElems; ++i) CoTaskMemFree(strings.pElems[i]);
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);
    VARIANT value;
    VariantInit(&value);
    // Cookie 2 maps to the value 2 as a short.
    CHECK_EQ(browsing->GetPredefinedValue(orientation, 2, &value), S_OK);
    CHECK(value.vt == VT_I2 && value.iVal == 2);
    BSTR display = nullptr;
    CHECK_EQ(browsing->GetDisplayString(orientation, &display), S_OK);
    // The current orientation, the default 0, is shown as "0 degree".
    CHECK(display != nullptr && std::wstring(display) == L"0 degree");
    SysFreeString(display);
    CLSID page{};
    // Orientation answers E_NOTIMPL and Data S_FALSE for a property page.
    CHECK_EQ(browsing->MapPropertyToPage(orientation, &page), E_NOTIMPL);
    const DISPID data = DispidOf(object.Get(), L"Data");
    CHECK_EQ(browsing->MapPropertyToPage(data, &page), S_FALSE);
    CHECK_EQ(browsing->GetPredefinedStrings(data, &strings, &cookies), S_FALSE);
    CHECK_EQ(browsing->GetDisplayString(data, &display), S_FALSE);
    ComPtr<ISpecifyPropertyPages> pages = object.As<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    // Starts at 5 so that the call is seen to set the count to 0.
    CAUUID none{5, nullptr};
    CHECK_EQ(pages->GetPages(&none), S_OK);
    CHECK_EQ(none.cElems, 0u);
  });
}

// ---- Devices ----

WIN_TEST(GetActualSizeUsesTheResolutionOfARealDevice) {
  // A device handle passed to GetActualSize must be measured with that device's resolution, and a
  // handle that names no device must behave like no device.
  ForEachControl([](const ControlIdentity& id) {
    ComPtr<IDispatch> object = CreateControl(id);
    HDC memory = CreateCompatibleDC(nullptr);
    const DISPID getActualSize = DispidOf(object.Get(), L"GetActualSize");
    LONG width = 0, height = 0;
    // The handle is passed as a 32-bit integer, as GetActualSize's argument takes it.
    const LONG handle = static_cast<LONG>(reinterpret_cast<intptr_t>(memory));
    CHECK_EQ(CallLate(object.Get(), getActualSize, DISPATCH_METHOD,
                      {Platform(Variant::Bool(false)), Platform(Variant::I4(handle)), I4Ref(&width), I4Ref(&height)}),
             S_OK);
    Reference reference(id.Kind);
    // The portable control is measured on a device with the memory context's resolution.
    const FixedDevice device(GetDeviceCaps(memory, LOGPIXELSX), GetDeviceCaps(memory, LOGPIXELSY));
    int32_t expectedWidth = 0, expectedHeight = 0;
    (void)reference.Control->GetActualSize(0, &device, &expectedWidth, &expectedHeight);
    CHECK_EQ(width, expectedWidth);
    CHECK_EQ(height, expectedHeight);
    CHECK(width > 0);
    // A handle that names no device is the missing target of the portable control.
    CHECK_EQ(CallLate(object.Get(), getActualSize, DISPATCH_METHOD,
                      {Platform(Variant::Bool(false)), Platform(Variant::I4(12345)), I4Ref(&width), I4Ref(&height)}),
             reference.Control->GetActualSize(0, nullptr, &expectedWidth, &expectedHeight));
    // The sizes for the unknown handle must equal the portable control's sizes with no device.
    CHECK_EQ(width, expectedWidth);
    CHECK_EQ(height, expectedHeight);
    // The memory context is deleted before the screen's context is taken.
    DeleteDC(memory);

    // The screen's own device context.
    HDC screen = GetDC(nullptr);
    const LONG screenHandle = static_cast<LONG>(reinterpret_cast<intptr_t>(screen));
    CHECK_EQ(CallLate(object.Get(), getActualSize, DISPATCH_METHOD,
                      {Platform(Variant::Bool(false)), Platform(Variant::I4(screenHandle)), I4Ref(&width),
                       I4Ref(&height)}),
             S_OK);
    // The screen's resolution may differ from the memory context's, so the expected sizes are
    // computed again.
    const FixedDevice screenDevice(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    (void)reference.Control->GetActualSize(0, &screenDevice, &expectedWidth, &expectedHeight);
    CHECK_EQ(width, expectedWidth);
    CHECK_EQ(height, expectedHeight);
    // A context from GetDC is given back with ReleaseDC.
    ReleaseDC(nullptr, screen);
  });
}

// Render draws into the host's device context with GDI what the portable control draws into a
// surface of its own (square modules and bars are rectangles, which GDI fills exactly).
WIN_TEST(RenderDrawsOnARealDeviceContext) {
  // The platform control draws into a 32-bit DIB section and the portable control into a raster of
  // the same size and resolution; every pixel must agree.
  ForEachControl([](const ControlIdentity& id) {
    constexpr int kSide = 160;
    ComPtr<IDispatch> object = CreateControl(id);
    ApplyToolSettings(object.Get());
    // SetSize makes the drawing fill the 160 by 160 bitmap exactly.
    CallByName(object.Get(), L"SetSize", {Variant::I4(kSide), Variant::I4(kSide)});
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so row 0 is the top and pixels[y * kSide + x] is
    // the pixel at x, y.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap must be selected into the memory context for Render to draw into it; the previous
    // object is kept for the restore below.
    HGDIOBJ previous = SelectObject(memory, bitmap);
    const LONG handle = static_cast<LONG>(reinterpret_cast<intptr_t>(memory));
    const HRESULT hr = CallLate(object.Get(), DispidOf(object.Get(), L"Render"), DISPATCH_METHOD,
                                {Platform(Variant::I4(handle)), Platform(Variant::I2(0)), Platform(Variant::I2(0))});
    // GdiFlush makes GDI finish drawing before the bits are read.
    GdiFlush();

    Reference reference(id.Kind);
    (void)reference.Control->PutOrientation(1);
    (void)reference.Control->PutBarColor(0x102030);
    (void)reference.Control->PutData(u"Tarn 2026");
    (void)reference.Control->SetSize(kSide, kSide);
    RasterSurface raster(kSide, kSide, GetDeviceCaps(memory, LOGPIXELSX), GetDeviceCaps(memory, LOGPIXELSY));
    // Render's status must equal the portable control's Render status.
    CHECK_EQ(hr, reference.Control->Render(raster, 0, 0));
    if (id.Kind != ControlKind::Hexmark) {  // ellipse edges may differ from GDI's
      int differing = 0;
      const auto* pixels = static_cast<const uint32_t*>(bits);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          const uint32_t bgr = pixels[y * kSide + x];
          // Swaps the lowest and third bytes to the raster's order, so the DIB word 0x00102030
          // becomes 0x00302010.
          const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
          if (rgb != raster.Pixel(x, y)) ++differing;
        }
      }
      CHECK_EQ(differing, 0);
    }
    // The previous object is selected back before the bitmap is deleted, since a bitmap still
    // selected into a context cannot be deleted.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
  });
}

}  // namespace
}  // namespace tarn::wintest

int main(int argc, char** argv) {
  // The first argument is the directory of the tool's outputs that ExpectedFile reads.
  if (argc > 1) tarn::wintest::ExpectedDirectory() = argv[1];
  // Case names start at argv[2]; with no arguments or only a directory the list is empty.
  const std::vector<std::string> names(argv + std::min(argc, 2), argv + argc);
  // COM is initialised once on this thread for the whole run and uninitialised after the last
  // case.
  CoInitialize(nullptr);
  const int result = tarn::wintest::Runner::Instance().RunAll(names);
  CoUninitialize();
  return result;
}
