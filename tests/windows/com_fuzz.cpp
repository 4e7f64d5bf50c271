// tarn_com_fuzz: seeded random inputs against the registered controls through their COM
// interfaces, where libFuzzer does not reach (it builds no Windows programs). Each input is a
// fresh control and a few random requests: IDispatch::Invoke with the controls' DISPIDs and
// others, any flags, argument counts and VARIANT types; IPersistStreamInit::Load and
// IPersistPropertyBag::Load of a saved state with bytes or entries damaged; IDataObject::GetData
// with any FORMATETC. After each input the control must still answer a get of Data, and every
// request must keep the interfaces' promises checked below. Everything the driver allocates is
// freed, so that Wine's heap checks (WINEDEBUG=warn+heap) see only the controls' faults.
//
// Usage: tarn_com_fuzz.exe --seed S --count N [--control ProgID] [--index I]
// Input I of a control depends only on S, I and the control: a failure prints the command that
// replays it alone (--index I runs that input only, printing each request and its answer). Exit status 0 when no input failed.
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/identity.h"
#include "automation/member_table.h"
#include "com_support.h"

namespace tarn::wintest {
namespace {

using automation::ArgType;
using automation::ControlIdentity;
using automation::MemberKind;
using automation::MemberRow;

// What replays one input.
struct Replay {
  // The run's --seed. With Index and the control's library it fixes the input's own seed through
  // InputSeed.
  uint64_t Seed = 0;
  // Points into the control's identity entry and is not owned here. It is printed with its size
  // because a string_view need not end in a NUL.
  std::string_view ProgId;
  // Advanced by main's loop over the inputs of one control.
  uint64_t Index = 0;
  bool Trace = false;  // print each request (--index runs one input)
};

// Prints the one command that reruns only this input. It is flushed at once so the line is out
// before anything later can stop the process.
void PrintReplay(const Replay& replay, const char* what) {
  std::printf("FAULT (%s): replay with tarn_com_fuzz.exe --seed %llu --control %.*s --index %llu\n", what,
              static_cast<unsigned long long>(replay.Seed), static_cast<int>(replay.ProgId.size()),
              replay.ProgId.data(), static_cast<unsigned long long>(replay.Index));
  std::fflush(stdout);
}

// The input under way, for the crash filter, which has no other way to learn it.
const Replay* g_current = nullptr;

// Installed by main as the unhandled exception filter. It prints the exception code and address,
// then the replay command of the input under way, if any. It then ends the process with status 3,
// which differs from the 1 and 2 that main returns.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  std::printf("exception 0x%08lx at %p\n", exception->ExceptionRecord->ExceptionCode,
              exception->ExceptionRecord->ExceptionAddress);
  if (g_current != nullptr) PrintReplay(*g_current, "crash");
  ExitProcess(3);
}

// Makes every choice an input takes. Each draw comes from one engine in call order, so an input
// replays only while the sequence of draws stays the same: adding or moving a draw changes every
// input after that point.
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  // For n == 0 it gives 0 instead of dividing by zero. Otherwise the result is 0..n-1; for example
  // Below(6) is 0 to 5.
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(engine_() % n); }
  // True with chance 1/n, at the cost of one draw.
  bool OneIn(uint32_t n) { return Below(n) == 0; }
  // Half the time this is an edge value from the table. A quarter of the time it is a small value
  // in -16..47 (Below(64) - 16), and a quarter of the time any 32-bit pattern.
  int32_t Int32() {
    static constexpr int32_t kEdges[] = {0, 1, -1, 2, 3, 8, 40, 100, 255, 256, 32767, -32768, 65535, 65536,
                                         std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    if (OneIn(2)) return kEdges[Below(std::size(kEdges))];
    if (OneIn(2)) return static_cast<int32_t>(Below(64)) - 16;
    return static_cast<int32_t>(engine_());
  }
  // Half the time an edge value: signed zeros, tiny and huge magnitudes, both infinities or NaN.
  // Otherwise a finite Int32() / 97, so a draw of 97 gives 1.0.
  double Real() {
    static constexpr double kEdges[] = {0.0, -0.0, 0.07, 1.0, -1.0, 0.5, 3.0, 1e-30, 1e30, 1e300,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
    if (OneIn(2)) return kEdges[Below(std::size(kEdges))];
    return (static_cast<double>(Int32()) / 97.0);
  }
  // The raw 64 engine bits, for VT_I8, VT_CY and DECIMAL's low part.
  uint64_t Bits() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// Text of any shape: empty, ASCII, with NULs inside, any UTF-16 unit (lone surrogates included),
// long.
std::wstring AnyText(Random& random) {
  static constexpr std::wstring_view kSamples[] = {L"", L"12", L"Tarn 2026", L"~d065~d000~", L"\u00e9\u20ac",
                                                   L"HELLO\u0000WORLD", L"~1~2~3~4~5~6~7~8~9"};
  if (random.OneIn(3)) return std::wstring(kSamples[random.Below(std::size(kSamples))]);
  // One time in three a fixed sample is returned. Otherwise the length is below 40, or one time in
  // eight below 6000 for long strings.
  const uint32_t length = random.OneIn(8) ? random.Below(6000) : random.Below(40);
  std::wstring text(length, L'A');
  // Each unit draws one of four kinds. The kinds are: any 16-bit unit (a lone surrogate is
  // possible), a unit below 0x100, '~' or, one time in four, a NUL, and a decimal digit.
  for (wchar_t& unit : text) {
    switch (random.Below(4)) {
      case 0: unit = static_cast<wchar_t>(random.Below(0x10000)); break;
      case 1: unit = static_cast<wchar_t>(random.Below(0x100)); break;
      case 2: unit = random.OneIn(4) ? L'\0' : L'~'; break;
      default: unit = static_cast<wchar_t>(L'0' + random.Below(10)); break;
    }
  }
  return text;
}

// Storage of the by-reference arguments of one call. GetPatternData writes Size elements through
// its buffer argument, so every by-reference 16-bit argument points at a region that holds the
// largest Size the driver passes; the regions are made once for the run (ShortRegions), as
// allocating them for every call would keep Wine's heap checks busy.
constexpr int32_t kLargestSize = 40000;
// The most arguments one Invoke passes and the number of slots of each kind. Argument i always
// uses slot i, so no two arguments share storage.
constexpr size_t kMostArguments = 8;
using ShortRegions = std::vector<int16_t>;
// One zeroed run of 8 * 40000 16-bit values, shared by the whole run. Slot i's region starts at
// element i * 40000.
ShortRegions MakeShortRegions() { return ShortRegions(kMostArguments * kLargestSize); }

// The by-reference storage of one Invoke. It lives on that call's stack, and its destructor frees
// whatever the callee left in the slots.
struct ReferenceSlots {
  // Initialised so that Clear's VariantClear on an unused slot has nothing to free.
  explicit ReferenceSlots(ShortRegions& shorts) : Shorts(shorts) {
    for (VARIANT& v : Variants) VariantInit(&v);
  }
  // Borrowed from main and never freed here. Its values carry over from call to call, since only
  // the first element of a region is set before a call.
  ShortRegions& Shorts;
  std::array<LONG, kMostArguments> Longs{};
  std::array<float, kMostArguments> Floats{};
  std::array<double, kMostArguments> Doubles{};
  // Value-initialised to null, so Clear skips the slots a call did not use.
  std::array<BSTR, kMostArguments> Texts{};
  std::array<VARIANT, kMostArguments> Variants{};
  std::array<SAFEARRAY*, kMostArguments> Arrays{};
  std::array<IDispatch*, kMostArguments> Objects{};

  // Runs Clear, so what the callee left is freed even without a later call.
  ~ReferenceSlots() { Clear(); }
  // Copying is deleted because two copies would free the same strings and objects twice.
  ReferenceSlots(const ReferenceSlots&) = delete;
  ReferenceSlots& operator=(const ReferenceSlots&) = delete;

  // Frees what the slots hold after a call (the callee may have replaced it).
  void Clear() {
    // SysFreeString does nothing for null, so an unused or nulled slot is fine.
    for (BSTR& text : Texts) {
      SysFreeString(text);
      text = nullptr;
    }
    for (VARIANT& v : Variants) VariantClear(&v);
    for (SAFEARRAY*& array : Arrays) {
      if (array != nullptr) SafeArrayDestroy(array);
      array = nullptr;
    }
    for (IDispatch*& object : Objects) {
      // A callee that filled a VT_BYREF|VT_DISPATCH slot handed over a reference, which is
      // released here.
      if (object != nullptr) object->Release();
      object = nullptr;
    }
  }
};

// About one time in ten this returns null, the automation form of an empty string. About one time
// in ten it is a byte-length string of 0..8 bytes, so its length can be half a unit. Otherwise it
// is AnyText with its length given, so inner NULs stay in.
BSTR AnyBstr(Random& random) {
  if (random.OneIn(10)) return nullptr;
  if (random.OneIn(10)) {  // an odd number of bytes
    std::string bytes(random.Below(9), 'x');
    for (char& byte : bytes) byte = static_cast<char>(random.Below(256));
    return SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  const std::wstring text = AnyText(random);
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// The element type is one of six. The array has two dimensions one time in six, and each dimension
// has 0..5 elements, or 0..299 one time in eight. The lower bound is Int32() % 4, which keeps the
// sign, so -3..3.
SAFEARRAY* AnyArray(Random& random) {
  static constexpr VARTYPE kElements[] = {VT_I2, VT_I4, VT_VARIANT, VT_BSTR, VT_UI1, VT_R8};
  const VARTYPE element = kElements[random.Below(std::size(kElements))];
  const UINT dimensions = random.OneIn(6) ? 2 : 1;
  std::array<SAFEARRAYBOUND, 2> bounds{};
  for (UINT d = 0; d < dimensions; ++d) bounds[d] = {random.Below(random.OneIn(8) ? 300 : 6), random.Int32() % 4};
  SAFEARRAY* array = SafeArrayCreate(element, dimensions, bounds.data());
  // A failed creation (null) or a two-dimensional array is returned as created, without elements
  // put in.
  if (array == nullptr || dimensions != 1) return array;
  for (ULONG i = 0; i < bounds[0].cElements; ++i) {
    LONG index = bounds[0].lLbound + static_cast<LONG>(i);
    if (element == VT_BSTR) {
      BSTR text = AnyBstr(random);
      // SafeArrayPutElement stores its own copy of a BSTR, so the local one is freed here; a null
      // BSTR is put as it is.
      SafeArrayPutElement(array, &index, text);
      SysFreeString(text);
    } else if (element == VT_VARIANT) {
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_I4;
      value.lVal = random.Int32();
      SafeArrayPutElement(array, &index, &value);
    } else {
      // The 64-bit local is wide enough for any element type left here. PutElement copies the
      // element's size from its start, so on x86 VT_I2, VT_I4 and VT_UI1 get the low bytes, and
      // VT_R8 reads the 8 bytes as a double's bit pattern.
      int64_t value = random.Int32();
      SafeArrayPutElement(array, &index, &value);
    }
  }
  return array;
}

// A by-value VARIANT the caller owns (VariantClear frees it).
VARIANT AnyValue(Random& random, IDispatch* self);

// A VARIANT of the declared type, by value or by reference: the arguments a host passes.
VARIANT DeclaredValue(Random& random, ArgType type, size_t slot, ReferenceSlots& slots, IDispatch* self) {
  // The slot index chooses where a by-reference argument lives. Types without a case here fall
  // back to AnyValue, and the caller owns the result.
  VARIANT value;
  VariantInit(&value);
  switch (type) {
    case ArgType::Text:
      value.vt = VT_BSTR;
      value.bstrVal = AnyBstr(random);
      break;
    // A colour passes as VT_UI4 with any 32-bit pattern, not only valid colour values.
    case ArgType::Colour: value.vt = VT_UI4, value.ulVal = static_cast<ULONG>(random.Int32()); break;
    case ArgType::Short: value.vt = VT_I2, value.iVal = static_cast<SHORT>(random.Int32()); break;
    case ArgType::Long: value.vt = VT_I4, value.lVal = random.Int32(); break;
    case ArgType::Bool:
      // Half the time VARIANT_TRUE; otherwise any 16-bit value, so booleans other than 0 and -1
      // also reach the control.
      value.vt = VT_BOOL, value.boolVal = random.OneIn(2) ? VARIANT_TRUE : static_cast<VARIANT_BOOL>(random.Int32());
      break;
    case ArgType::Float: value.vt = VT_R4, value.fltVal = static_cast<float>(random.Real()); break;
    case ArgType::ShortRef:
    case ArgType::BoolRef:
      // VARIANT_BOOL is 16 bits wide, so BoolRef uses the same region as ShortRef, and only its
      // first element is set.
      value.vt = static_cast<VARTYPE>(VT_BYREF | (type == ArgType::ShortRef ? VT_I2 : VT_BOOL));
      value.piVal = slots.Shorts.data() + slot * kLargestSize;
      *value.piVal = static_cast<int16_t>(random.Int32());
      break;
    case ArgType::LongRef:
      value.vt = VT_BYREF | VT_I4;
      // Capped so a Size passed by reference never exceeds a region. For example, a draw of 65536
      // becomes 40000, while -1 stays -1.
      slots.Longs[slot] = std::min(random.Int32(), kLargestSize);
      value.plVal = &slots.Longs[slot];
      break;
    default: return AnyValue(random, self);
  }
  return value;
}

// Each of the 20 draws of Below(20) has its own case. Only draw 19 reaches the default type.
VARIANT AnyValue(Random& random, IDispatch* self) {
  VARIANT value;
  VariantInit(&value);
  switch (random.Below(20)) {
    case 0: break;  // VT_EMPTY
    case 1: value.vt = VT_NULL; break;
    // DISP_E_PARAMNOTFOUND in VT_ERROR is how automation marks an omitted optional argument; the
    // other half is any scode.
    case 2: value.vt = VT_ERROR, value.scode = random.OneIn(2) ? DISP_E_PARAMNOTFOUND : random.Int32(); break;
    case 3: value.vt = VT_DISPATCH, value.pdispVal = nullptr; break;
    case 4: value.vt = VT_UNKNOWN, value.punkVal = nullptr; break;
    case 5:
      // The control gets itself as an argument. The AddRef matches the Release that VariantClear
      // makes later.
      value.vt = VT_DISPATCH, value.pdispVal = self;
      self->AddRef();
      break;
    case 6: value.vt = VT_BSTR, value.bstrVal = AnyBstr(random); break;
    case 7: value.vt = VT_I2, value.iVal = static_cast<SHORT>(random.Int32()); break;
    case 8: value.vt = VT_I4, value.lVal = random.Int32(); break;
    case 9: value.vt = VT_R8, value.dblVal = random.Real(); break;
    case 10: value.vt = VT_R4, value.fltVal = static_cast<float>(random.Real()); break;
    case 11: value.vt = VT_BOOL, value.boolVal = static_cast<VARIANT_BOOL>(random.Int32()); break;
    case 12: value.vt = VT_UI1, value.bVal = static_cast<BYTE>(random.Int32()); break;
    case 13: value.vt = VT_I8, value.llVal = static_cast<LONGLONG>(random.Bits()); break;
    case 14: value.vt = VT_CY, value.cyVal.int64 = static_cast<LONGLONG>(random.Bits()); break;
    case 15: value.vt = VT_DATE, value.date = random.Real(); break;
    case 16: value.vt = VT_UI4, value.ulVal = static_cast<ULONG>(random.Int32()); break;
    case 17:
      value.vt = VT_DECIMAL;
      // The scale is 0..29, one more than the 28 that DECIMAL allows.
      value.decVal.scale = static_cast<BYTE>(random.Below(30));
      value.decVal.sign = random.OneIn(2) ? DECIMAL_NEG : 0;
      value.decVal.Hi32 = static_cast<ULONG>(random.Int32());
      value.decVal.Lo64 = random.Bits();
      break;
    case 18: {
      SAFEARRAY* array = AnyArray(random);
      VARTYPE element = VT_I2;
      // The element type is read back from the array because AnyArray chose it. It stays VT_I2
      // when the array is null.
      if (array != nullptr) SafeArrayGetVartype(array, &element);
      value.vt = static_cast<VARTYPE>(VT_ARRAY | element);
      value.parray = array;  // null too: an array variable never assigned
      break;
    }
    default: value.vt = static_cast<VARTYPE>(random.OneIn(2) ? VT_VOID : 0x7F); break;  // no such value type
  }
  return value;
}

// A by-reference VARIANT over a slot of the driver's.
VARIANT AnyReference(Random& random, size_t slot, ReferenceSlots& slots, IDispatch* self) {
  // Seven kinds, each drawn with equal chance. The pointer targets belong to slot `slot` of
  // `slots` and stay valid until the slots are cleared.
  VARIANT value;
  VariantInit(&value);
  switch (random.Below(7)) {
    case 0:
      value.vt = VT_BYREF | VT_I2;
      // The region's first value is whatever an earlier call left there, or zero at the start of
      // the run.
      value.piVal = slots.Shorts.data() + slot * kLargestSize;
      break;
    case 1:
      value.vt = VT_BYREF | VT_I4;
      slots.Longs[slot] = std::min(random.Int32(), kLargestSize);
      value.plVal = &slots.Longs[slot];
      break;
    case 2:
      value.vt = VT_BYREF | VT_R4;
      // The float is zero, since the slots are built anew for each Invoke.
      value.pfltVal = &slots.Floats[slot];
      break;
    case 3:
      value.vt = VT_BYREF | VT_BSTR;
      // The callee may free this string and store another one. Clear frees whatever is there after
      // the call.
      slots.Texts[slot] = AnyBstr(random);
      value.pbstrVal = &slots.Texts[slot];
      break;
    case 4:
      // A script's variable: a VARIANT by reference holding any value, an array included.
      value.vt = VT_BYREF | VT_VARIANT;
      slots.Variants[slot] = AnyValue(random, self);
      // An I4 is capped at 40000 like LongRef; other types are left to CapScriptSizes.
      if (slots.Variants[slot].vt == VT_I4) slots.Variants[slot].lVal = std::min(slots.Variants[slot].lVal, LONG{kLargestSize});
      value.pvarVal = &slots.Variants[slot];
      break;
    case 5:
      value.vt = VT_BYREF | VT_ARRAY | VT_I2;
      // One time in three a null array pointer. Otherwise a zero-based VT_I2 vector of 0..49
      // elements.
      slots.Arrays[slot] = random.OneIn(3) ? nullptr : SafeArrayCreateVector(VT_I2, 0, random.Below(50));
      value.pparray = &slots.Arrays[slot];
      break;
    default:
      value.vt = VT_BYREF | VT_DISPATCH;
      // The object pointer starts null, for a callee that stores an object into it.
      value.ppdispVal = &slots.Objects[slot];
      break;
  }
  return value;
}

// A Size by reference is the element count of the buffer: never more than the driver's region.
void CapScriptSizes(VARIANT& value) {
  // Only a VARIANT by reference holding a non-I4 is checked; an I4 there was already capped when
  // it was made.
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal->vt != VT_I4) {
    VARIANT coerced;
    VariantInit(&coerced);
    // The value is converted only to read it. For example, the text "99999" converts to 99999 and
    // is replaced by I4 40000, while 1e30 fails to convert and is left as it is.
    if (SUCCEEDED(VariantChangeType(&coerced, value.pvarVal, 0, VT_I4)) && coerced.lVal > kLargestSize) {
      VariantClear(value.pvarVal);
      value.pvarVal->vt = VT_I4;
      value.pvarVal->lVal = kLargestSize;
    }
  }
}

// Counts every failure and prints the first ones of a control.
struct Failures {
  // The most failures printed per control. Count still grows past this limit.
  static constexpr int kPrinted = 20;
  int Count = 0;
  // Reset by main before each control.
  int PrintedForControl = 0;
  void Report(const char* what, const Replay& replay) {
    ++Count;
    // Post-increment: the 21st and later failures of a control are counted but not printed.
    if (PrintedForControl++ < kPrinted) PrintReplay(replay, what);
  }
};

// Runs the requests of one input against one control. It holds only references: the random stream,
// control, regions, replay and failure count all belong to RunInput or main.
class Input {
 public:
  Input(Random& random, const ControlIdentity& identity, IDispatch* control, ShortRegions& shorts, const Replay& replay,
        Failures& failures)
      : random_(random), identity_(identity), control_(control), shorts_(shorts), replay_(replay), failures_(failures) {}

  // Builds one IDispatch::Invoke call and checks its contract. A DISPID, flags and arguments are
  // chosen, the arguments are made in call order, and then reversed into DISPPARAMS, which lists
  // arguments from last to first.
  void Invoke() {
    const std::span<const MemberRow> members = automation::MembersOf(identity_.Kind);
    const MemberRow* row = nullptr;
    DISPID dispid = 0;
    // Four times in five a member from the control's table. Otherwise a reserved DISPID, or any
    // 32-bit value.
    if (!random_.OneIn(5)) {
      row = &members[random_.Below(static_cast<uint32_t>(members.size()))];
      dispid = row->Dispid;
    } else {
      static constexpr DISPID kOthers[] = {DISPID_VALUE, DISPID_UNKNOWN, DISPID_PROPERTYPUT, DISPID_NEWENUM,
                                           DISPID_EVALUATE, -500, -501, -513, -514, -520, 100, 1000};
      dispid = random_.OneIn(2) ? kOthers[random_.Below(std::size(kOthers))] : random_.Int32();
    }
    WORD flags = FlagsFor(row);
    // Arguments: mostly those the member declares, of its types; sometimes any number of any type.
    size_t count = 0;
    // Five times in six a known member gets its declared count: the parameter count of a method, 1
    // for a Put and 0 for a Get. One time in four, a Put that is called without put flags also
    // drops its argument.
    if (row != nullptr && !random_.OneIn(6)) {
      count = row->Kind == MemberKind::Method ? row->Signature().Params.size() : (row->Kind == MemberKind::Put ? 1 : 0);
      if (random_.OneIn(4) && (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) == 0 && row->Kind == MemberKind::Put)
        count = 0;
    } else {
      count = random_.Below(kMostArguments);
    }
    ReferenceSlots slots(shorts_);
    std::vector<VARIANT> args(count);  // call order; reversed into the block below
    for (size_t i = 0; i < count; ++i) {
      // One time in five a declared argument is swapped for an arbitrary value or reference.
      const bool declared = row != nullptr && !random_.OneIn(5);
      if (declared) {
        // A Put's argument, or one beyond a method's parameter list, takes the property's value
        // type.
        const ArgType type = row->Kind == MemberKind::Method && i < row->Signature().Params.size()
                                 ? row->Signature().Params[i].Type
                                 : row->Signature().Value;
        args[i] = DeclaredValue(random_, type, i, slots, control_);
      } else {
        args[i] = random_.OneIn(3) ? AnyReference(random_, i, slots, control_) : AnyValue(random_, control_);
      }
      // Applied to every argument, so a script-style variable cannot carry a Size above the
      // regions.
      CapScriptSizes(args[i]);
    }
    // A shallow copy of the same VARIANTs. Only `args` is cleared at the end, so each value is
    // freed once.
    std::vector<VARIANT> block(args.rbegin(), args.rend());
    // DISPID_PROPERTYPUT as a named argument marks a property put's value.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{block.empty() ? nullptr : block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // With a put flag, seven calls in eight name block[0], the last argument. Other flags do so
    // one time in ten, and one named call in eight uses a random DISPID.
    if (count > 0 && (put ? !random_.OneIn(8) : random_.OneIn(10))) {
      if (random_.OneIn(8)) named = random_.Int32();
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argError = 0;
    IID iid = IID_NULL;
    // One time in thirty the riid is IID_IDispatch. Invoke must then return
    // DISP_E_UNKNOWNINTERFACE, which is checked after the call.
    if (random_.OneIn(30)) iid = IID_IDispatch;
    // The EXCEPINFO, the result and the argument-error pointer are each sometimes null, and the
    // control must handle each null.
    const bool withException = !random_.OneIn(10);
    const HRESULT hr = control_->Invoke(dispid, iid, LOCALE_USER_DEFAULT, flags, &params,
                                        random_.OneIn(8) ? nullptr : &result, withException ? &exception : nullptr,
                                        random_.OneIn(10) ? nullptr : &argError);
    // A caller frees the EXCEPINFO's strings only after DISP_E_EXCEPTION.
    const bool filled = exception.bstrSource != nullptr || exception.bstrDescription != nullptr ||
                        exception.bstrHelpFile != nullptr || exception.scode != 0 || exception.wCode != 0;
    // The EXCEPINFO starts zeroed, so any set field was written by the control.
    if (filled && hr != DISP_E_EXCEPTION) Fail("an EXCEPINFO filled without DISP_E_EXCEPTION");
    // Checked only when an EXCEPINFO was passed. A pfnDeferredFillIn also counts as filled.
    if (withException && hr == DISP_E_EXCEPTION && exception.wCode == 0 && exception.scode == 0 &&
        exception.pfnDeferredFillIn == nullptr)
      Fail("DISP_E_EXCEPTION with an empty EXCEPINFO");
    // Freed whatever the result, since SysFreeString ignores null; this also covers strings left
    // in breach of the check above.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    if (iid != IID_NULL && hr != DISP_E_UNKNOWNINTERFACE) Fail("a riid other than IID_NULL is not refused");
    Trace("Invoke %ld flags %u, %zu arguments%s -> 0x%08lx", dispid, flags, count, iid == IID_NULL ? "" : " (riid IID_IDispatch)", hr);
    // Arguments are cleared here; the slots are cleared when `slots` leaves scope.
    VariantClear(&result);
    for (VARIANT& arg : args) VariantClear(&arg);
  }

  // Saves the control's state, damages the bytes and loads them back.
  void LoadDamagedStream() {
    // A control without this interface counts as a failure.
    ComPtr<IPersistStreamInit> persist = As<IPersistStreamInit>(IID_IPersistStreamInit);
    if (!persist) return Fail("no IPersistStreamInit");
    // An empty vector when the save failed; Damage can still grow it.
    std::vector<uint8_t> bytes = SavedStream(persist.Get());
    Damage(bytes);
    ComPtr<IStream> stream;
    // TRUE makes the stream free its memory when it is released.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return;
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    const LARGE_INTEGER start{};
    // Rewound so that Load reads from the first byte.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    // Any result of Load is accepted. CheckAlive, run at the end of the input, is the check.
    Trace("IPersistStreamInit::Load of %zu bytes -> 0x%08lx", bytes.size(), persist->Load(stream.Get()));
  }

  // Saves the control's properties into a bag, damages its entries and loads them back.
  void LoadDamagedBag() {
    ComPtr<IPersistPropertyBag> persist = As<IPersistPropertyBag>(IID_IPersistPropertyBag);
    if (!persist) return Fail("no IPersistPropertyBag");
    FuzzBag bag;
    // fClearDirty is drawn at random, and TRUE saves all properties, so the bag gets every entry
    // the control writes.
    if (FAILED(persist->Save(&bag, random_.OneIn(2), TRUE))) return Fail("a property bag save fails");
    bag.Damage(random_, control_);
    Trace("IPersistPropertyBag::Load -> 0x%08lx", persist->Load(&bag, nullptr));
  }

  // Asks for one FORMATETC and checks that QueryGetData and GetData agree. Afterwards the format
  // enumerator is sometimes read.
  void GetData() {
    ComPtr<IDataObject> data = As<IDataObject>(IID_IDataObject);
    if (!data) return Fail("no IDataObject");
    static constexpr CLIPFORMAT kFormats[] = {CF_ENHMETAFILE, CF_METAFILEPICT, CF_BITMAP, CF_DIB, CF_TEXT, 0};
    static constexpr DWORD kAspects[] = {DVASPECT_CONTENT, DVASPECT_THUMBNAIL, DVASPECT_ICON, DVASPECT_DOCPRINT, 0};
    FORMATETC format{};
    // One time in five any 16-bit format; otherwise one of the usual formats, or 0.
    format.cfFormat = random_.OneIn(5) ? static_cast<CLIPFORMAT>(random_.Int32()) : kFormats[random_.Below(std::size(kFormats))];
    DVTARGETDEVICE device{};
    device.tdSize = sizeof(device);
    // One time in six a target device that has only its header, with tdSize set to that header's
    // size.
    format.ptd = random_.OneIn(6) ? &device : nullptr;
    format.dwAspect = random_.OneIn(5) ? static_cast<DWORD>(random_.Int32()) : kAspects[random_.Below(std::size(kAspects))];
    format.lindex = random_.OneIn(3) ? random_.Int32() : -1;
    // Half the time any bits. Otherwise TYMED_ENHMF|TYMED_MFPICT (96), or the same shifted right
    // once (48, TYMED_MFPICT|TYMED_GDI).
    format.tymed = random_.OneIn(2) ? static_cast<DWORD>(random_.Int32()) : (TYMED_ENHMF | TYMED_MFPICT) >> random_.Below(2);
    const HRESULT query = data->QueryGetData(&format);
    STGMEDIUM medium{};
    const HRESULT hr = data->GetData(&format, &medium);
    Trace("GetData format %u aspect %lu tymed %lu -> 0x%08lx", format.cfFormat, format.dwAspect, format.tymed, hr);
    if (SUCCEEDED(hr)) {
      if (query != S_OK) Fail("GetData gives a format QueryGetData refuses");
      // The medium must share a kind with the ones asked for, and must carry a handle; hGlobal
      // reads the union's handle whatever its kind.
      if ((medium.tymed & format.tymed) == 0 || medium.hGlobal == nullptr) Fail("GetData's medium is not of the kind asked");
      // Frees the handle by its kind, as the medium says.
      ReleaseStgMedium(&medium);
    } else if (query == S_OK && hr == DV_E_FORMATETC) {
      Fail("GetData refuses a format QueryGetData offers");
    }
    if (random_.OneIn(4)) {
      ComPtr<IEnumFORMATETC> formats;
      // One time in four up to four formats are fetched; the enumerator is released when `formats`
      // leaves scope.
      if (SUCCEEDED(data->EnumFormatEtc(DATADIR_GET, formats.Out())) && formats) {
        FORMATETC listed[4];
        ULONG fetched = 0;
        formats->Next(4, listed, &fetched);
        // Each fetched entry's target device is freed by the caller; CoTaskMemFree ignores null.
        for (ULONG i = 0; i < fetched && i < 4; ++i) CoTaskMemFree(listed[i].ptd);
      }
    }
  }

  // The control still answers: a get of Data is a string.
  void CheckAlive() {
    // Looks up the DISPID the control reports for the name Data.
    const DISPID data = DispidOf(control_, L"Data");
    VARIANT value;
    VariantInit(&value);
    DISPPARAMS none{};
    EXCEPINFO exception{};
    const HRESULT hr = control_->Invoke(data, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                        &exception, nullptr);
    // Only S_OK with a BSTR result passes.
    if (hr != S_OK || value.vt != VT_BSTR) Fail("a get of Data fails after the input");
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&value);
  }

 private:
  // An in-memory property bag whose entries the driver damages; it converts on read as form
  // designers' bags do.
  class FuzzBag final : public IPropertyBag {
   public:
    // The bag owns each stored VARIANT and frees them here.
    ~FuzzBag() {
      for (auto& entry : entries_) VariantClear(&entry.second);
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
      if (object == nullptr) return E_POINTER;
      if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
        *object = static_cast<IPropertyBag*>(this);
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // The counts are constant because the bag is a local of LoadDamagedBag. A control's Release
    // never deletes it, so the control must not keep it past Load.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // lives on the driver's stack
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // Case-insensitive lookup that returns the first match, so a name written twice reads its
    // first value. An empty requested type gets a copy as stored; any other type is converted, so
    // text "12" read as VT_I4 gives 12. Text "Tarn" gives the conversion's error back to the
    // control.
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
      if (name == nullptr || value == nullptr) return E_POINTER;
      for (auto& entry : entries_) {
        if (_wcsicmp(entry.first.c_str(), name) != 0) continue;
        const VARTYPE wanted = value->vt;
        // Only the requested type is taken from what the caller passed in.
        VariantInit(value);
        if (wanted == VT_EMPTY) return VariantCopy(value, &entry.second);
        return VariantChangeType(value, &entry.second, 0, wanted);
      }
      // A missing name gives E_INVALIDARG.
      return E_INVALIDARG;
    }
    // Stores a deep copy, so the caller's VARIANT stays the caller's. A name already present is
    // added again rather than replaced.
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override {
      if (name == nullptr || value == nullptr) return E_POINTER;
      VARIANT copy;
      VariantInit(&copy);
      if (HRESULT hr = VariantCopy(&copy, value); FAILED(hr)) return hr;
      entries_.emplace_back(name, copy);
      return S_OK;
    }

    // Makes 1..4 changes, each drawn from five kinds: remove an entry, replace its value, rename
    // it, rewrite its text, or add an entry. On an empty bag only the adding kind changes
    // anything.
    void Damage(Random& random, IDispatch* self) {
      for (int changes = 1 + static_cast<int>(random.Below(4)); changes > 0; --changes) {
        const uint32_t which = entries_.empty() ? 0 : random.Below(static_cast<uint32_t>(entries_.size()));
        switch (random.Below(5)) {
          case 0:
            if (!entries_.empty()) {
              VariantClear(&entries_[which].second);
              entries_.erase(entries_.begin() + which);
            }
            break;
          case 1:
            if (!entries_.empty()) {
              VariantClear(&entries_[which].second);
              entries_[which].second = AnyValue(random, self);
            }
            break;
          case 2:
            // Built through c_str, so the name stops at the first NUL of the text.
            if (!entries_.empty()) entries_[which].first = AnyText(random).c_str();
            break;
          case 3:
            if (!entries_.empty()) {
              VARIANT& value = entries_[which].second;
              // Only text values are rewritten; other types are left for the other kinds of
              // change.
              if (value.vt == VT_BSTR) {
                const std::wstring text = AnyText(random);
                SysFreeString(value.bstrVal);
                value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
              }
            }
            break;
          default:
            entries_.emplace_back(AnyText(random).c_str(), AnyValue(random, self));
            break;
        }
      }
    }

   private:
    // Entries in the order they were written, each VARIANT owned by the bag.
    std::vector<std::pair<std::wstring, VARIANT>> entries_;
  };

  // Three times in four, a known member gets flags that match its kind. Gets and methods also get
  // METHOD|PROPERTYGET one time in three. Otherwise, one time in six any 16-bit value; else an
  // entry from the list, which includes 0 and mixed flags.
  WORD FlagsFor(const MemberRow* row) {
    static constexpr WORD kCombinations[] = {
        DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF,
        DISPATCH_METHOD | DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, 0,
        DISPATCH_METHOD | DISPATCH_PROPERTYPUT};
    if (row != nullptr && !random_.OneIn(4)) {
      switch (row->Kind) {
        case MemberKind::Get: return random_.OneIn(3) ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_PROPERTYGET;
        case MemberKind::Put: return DISPATCH_PROPERTYPUT;
        case MemberKind::Method: return random_.OneIn(3) ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_METHOD;
      }
    }
    return random_.OneIn(6) ? static_cast<WORD>(random_.Int32()) : kCombinations[random_.Below(std::size(kCombinations))];
  }

  // A failed save counts as a failure and gives an empty vector.
  std::vector<uint8_t> SavedStream(IPersistStreamInit* persist) {
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) return {};
    if (FAILED(persist->Save(stream.Get(), random_.OneIn(2)))) {
      Fail("a stream save fails");
      return {};
    }
    return StreamBytes(stream.Get());
  }

  // Flips bits, overwrites with extreme values, inserts, removes, truncates and extends.
  void Damage(std::vector<uint8_t>& bytes) {
    for (int changes = 1 + static_cast<int>(random_.Below(4)); changes > 0; --changes) {
      const size_t at = bytes.empty() ? 0 : random_.Below(static_cast<uint32_t>(bytes.size()));
      switch (random_.Below(6)) {
        case 0:
          if (!bytes.empty()) bytes[at] ^= static_cast<uint8_t>(1u << random_.Below(8));
          break;
        case 1:
          // Needs four bytes starting at `at`.
          if (bytes.size() >= at + 4) {
            const int32_t value = random_.Int32();
            std::memcpy(bytes.data() + at, &value, 4);
          }
          break;
        case 2:
          // Inserts 1..16 bytes, all at the same place, so they end up in the reverse of the order
          // they were drawn.
          for (uint32_t n = 1 + random_.Below(16); n > 0; --n)
            bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(at), static_cast<uint8_t>(random_.Below(256)));
          break;
        case 3:
          // Removes 1..16 bytes, stopping at the end. For example, with size 10, at 8 and a draw
          // of 15, min(10, 24) removes only 2.
          if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<ptrdiff_t>(at),
                                          bytes.begin() + static_cast<ptrdiff_t>(std::min(bytes.size(), at + 1 + random_.Below(16))));
          break;
        // Cuts the bytes to `at`, which empties them when at is 0.
        case 4: bytes.resize(at); break;
        // Adds 0..63 bytes at the end, all with the same value.
        default: bytes.resize(bytes.size() + random_.Below(64), static_cast<uint8_t>(random_.Below(256))); break;
      }
    }
  }

  template <typename T>
  ComPtr<T> As(REFIID iid) {
    ComPtr<T> face;
    control_->QueryInterface(iid, face.OutVoid());
    return face;
  }

  void Fail(const char* what) { failures_.Report(what, replay_); }

  // Each request and its answer, when one input is replayed.
  template <typename... Values>
  void Trace(const char* format, Values... values) {
    // The values are passed to printf as they are, so every format must match its types (%zu for
    // size_t).
    if (!replay_.Trace) return;
    std::printf(format, values...);
    std::printf("\n");
  }

  Random& random_;
  const ControlIdentity& identity_;
  IDispatch* control_;
  ShortRegions& shorts_;
  const Replay& replay_;
  Failures& failures_;
};

// The seed of one input: the run's seed, the input's index and the control, mixed.
uint64_t InputSeed(uint64_t seed, uint64_t index, const ControlIdentity& identity) {
  // Mixes the seed and the index by multiplication, then folds in each byte of the identity's
  // Library string. Two identities with the same Library string therefore get the same seeds.
  uint64_t mixed = seed * 0x9E3779B97F4A7C15ull ^ (index + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
  for (char c : identity.Library) mixed = (mixed ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  return mixed;
}

// Each input's control comes from the library's class factory, fetched once per control: creating
// through the registry every time would cost more than the input.
void RunInput(IClassFactory* factory, const ControlIdentity& identity, ShortRegions& shorts, const Replay& replay,
              Failures& failures) {
  Random random(InputSeed(replay.Seed, replay.Index, identity));
  ComPtr<IDispatch> control;
  // No aggregation. A failed creation leaves `control` null.
  factory->CreateInstance(nullptr, IID_IDispatch, control.OutVoid());
  if (!control) return failures.Report("the control is not created", replay);
  // The driver is an untrusted caller: the file exports refuse to write where random text says.
  ComPtr<IObjectSafety> safety = control.As<IObjectSafety>(IID_IObjectSafety);
  // The mask and the options both set INTERFACESAFE_FOR_UNTRUSTED_CALLER for IDispatch. A control
  // that refuses counts as a failure, and its input is skipped.
  if (!safety || FAILED(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                          INTERFACESAFE_FOR_UNTRUSTED_CALLER)))
    return failures.Report("the control does not take the untrusted caller's option", replay);
  // Released before the requests start, so the driver holds no reference that the input does not
  // need.
  safety.Reset();
  Input input(random, identity, control.Get(), shorts, replay, failures);
  // Makes 1..6 requests: each has one chance in ten of a stream load, a bag load or GetData, and
  // seven in ten of Invoke.
  for (int requests = 1 + static_cast<int>(random.Below(6)); requests > 0; --requests) {
    switch (random.Below(10)) {
      case 0: input.LoadDamagedStream(); break;
      case 1: input.LoadDamagedBag(); break;
      case 2: input.GetData(); break;
      default: input.Invoke(); break;
    }
  }
  // Always the last request, and the only check that follows a load. The control is released only
  // after it.
  input.CheckAlive();
}

struct Options {
  uint64_t Seed = 1;
  uint64_t Count = 1000;
  std::string Control;  // ProgID; all five when empty
  // Set by --index; then only that input runs for each matching control.
  bool OneIndex = false;
  uint64_t Index = 0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  // Reads name-value pairs; an unknown name fails. Options left out keep their defaults (seed 1,
  // count 1000). A value that is not a number reads as 0.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--seed") options.Seed = std::strtoull(value, nullptr, 10);
    else if (name == "--count") options.Count = std::strtoull(value, nullptr, 10);
    else if (name == "--control") options.Control = value;
    else if (name == "--index") options.OneIndex = true, options.Index = std::strtoull(value, nullptr, 10);
    else return false;
  }
  // An odd argc means every name had a value. For example, "--seed 7" gives argc 3 and passes,
  // while a lone "--seed" gives argc 2 and fails.
  return argc % 2 == 1;
}

}  // namespace
}  // namespace tarn::wintest

int main(int argc, char** argv) {
  using namespace tarn::wintest;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::printf("usage: tarn_com_fuzz.exe --seed S --count N [--control ProgID] [--index I]\n");
    return 2;
  }
  // Set before any control is loaded, so a fault inside a control's code reaches OnCrash.
  SetUnhandledExceptionFilter(OnCrash);
  // A single-threaded apartment for the thread that makes every call.
  CoInitialize(nullptr);
  Failures failures;
  // Allocated once and reused by every input of every control.
  ShortRegions shorts = MakeShortRegions();
  uint64_t inputs = 0;
  // Stays false only when a ProgID is given and no identity matches it.
  bool known = options.Control.empty();
  for (const tarn::automation::ControlIdentity& identity : tarn::automation::kIdentities) {
    // A match on either the versioned or the version-independent ProgID.
    if (!options.Control.empty() && options.Control != identity.ProgId &&
        options.Control != identity.VersionIndependentProgId)
      continue;
    known = true;
    ComPtr<IClassFactory> factory;
    // Fetches the class factory of the in-process server once per control. An unregistered control
    // counts as a failure, and the loop moves to the next one.
    if (FAILED(CoGetClassObject(ToPlatform(identity.Clsid), CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                factory.OutVoid()))) {
      std::printf("%.*s is not registered\n", static_cast<int>(identity.ProgId.size()), identity.ProgId.data());
      ++failures.Count;
      continue;
    }
    Replay replay{options.Seed, identity.ProgId, 0, options.OneIndex};
    // OnCrash reads the input under way through this pointer, and it follows replay.Index as the
    // loop advances.
    g_current = &replay;
    const DWORD started = GetTickCount();
    const int before = failures.Count;
    failures.PrintedForControl = 0;
    const uint64_t first = options.OneIndex ? options.Index : 0;
    // With --index only that input runs; otherwise the inputs are 0..Count-1, so a count of 1000
    // runs 0 to 999.
    const uint64_t end = options.OneIndex ? options.Index + 1 : options.Count;
    for (replay.Index = first; replay.Index < end; ++replay.Index) {
      RunInput(factory.Get(), identity, shorts, replay, failures);
      ++inputs;
    }
    // The tick difference is taken in unsigned arithmetic, so a counter that wraps mid-run still
    // gives the elapsed time.
    std::printf("%.*s: %llu inputs, %d failed, %lu ms\n", static_cast<int>(identity.ProgId.size()),
                identity.ProgId.data(), static_cast<unsigned long long>(end - first), failures.Count - before,
                GetTickCount() - started);
    std::fflush(stdout);
  }
  // Cleared before COM shuts down, so a later crash prints no replay line.
  g_current = nullptr;
  CoUninitialize();
  // A ProgID that matches no control exits with 2, the same status as a usage error.
  if (!known) {
    std::printf("no control has the ProgID %s\n", options.Control.c_str());
    return 2;
  }
  std::printf("%llu inputs, %d failed\n", static_cast<unsigned long long>(inputs), failures.Count);
  // Exits with 1 on any failure, unregistered controls included.
  return failures.Count == 0 ? 0 : 1;
}
