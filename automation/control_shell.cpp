/*
 * Answers late-bound calls on a control: a dispid and invoke flags select a row of the member
 * table, the arguments are checked and converted to the row's signature, and the call reaches the
 * Control through per-type accessor tables for properties or a switch for methods. Drawing, saving
 * and clipboard methods go through an optional SymbolControl, present only when the shell is built
 * over one, and answer kNotImplemented otherwise. The shell also keeps the host's safety options,
 * which decide whether the file-writing methods may run.
 */
#include "automation/control_shell.h"

#include <array>

#include "automation/automation_status.h"
#include "automation/member_table.h"

namespace tarn::automation {
namespace {

// The control's property members by value type: how a late-bound get or put reaches them.
template <typename T, typename In = T>
struct Accessor {
  MemberId Id;
  // Write takes In, which differs from T only for text, where a get fills a string and a put takes
  // a TextArg.
  Status (Control::*Read)(T*) const;
  Status (Control::*Write)(In);
};

using M = MemberId;

constexpr Accessor<uint32_t> kColourAccessors[] = {
    {M::BackColor, &Control::GetBackColor, &Control::PutBackColor},
    {M::BarColor, &Control::GetBarColor, &Control::PutBarColor},
};

constexpr Accessor<int16_t> kShortAccessors[] = {
    {M::Orientation, &Control::GetOrientation, &Control::PutOrientation},
    {M::Mode, &Control::GetMode, &Control::PutMode},
    {M::BorderStyle, &Control::GetBorderStyle, &Control::PutBorderStyle},
    {M::Version, &Control::GetVersion, &Control::PutVersion},
    {M::Level, &Control::GetLevel, &Control::PutLevel},
    {M::Mask, &Control::GetMask, &Control::PutMask},
    {M::PreferredFormat, &Control::GetPreferredFormat, &Control::PutPreferredFormat},
    {M::ErrorCorrectionLevel, &Control::GetErrorCorrectionLevel, &Control::PutErrorCorrectionLevel},
    {M::Columns, &Control::GetColumns, &Control::PutColumns},
    {M::Rows, &Control::GetRows, &Control::PutRows},
    {M::Symbology, &Control::GetSymbology, &Control::PutSymbology},
    {M::BearerBars, &Control::GetBearerBars, &Control::PutBearerBars},
};

constexpr Accessor<float> kFloatAccessors[] = {
    {M::Ratio, &Control::GetRatio, &Control::PutRatio},
    {M::ModuleSize, &Control::GetModuleSize, &Control::PutModuleSize},
    {M::NarrowBarWidth, &Control::GetNarrowBarWidth, &Control::PutNarrowBarWidth},
    {M::Y2XRatio, &Control::GetY2XRatio, &Control::PutY2XRatio},
    {M::BarHeight, &Control::GetBarHeight, &Control::PutBarHeight},
};

constexpr Accessor<InterfaceBool> kBoolAccessors[] = {
    {M::HandleTilde, &Control::GetHandleTilde, &Control::PutHandleTilde},
    {M::Enabled, &Control::GetEnabled, &Control::PutEnabled},
    {M::TruncateSymbol, &Control::GetTruncateSymbol, &Control::PutTruncateSymbol},
    {M::AddCheckDigit, &Control::GetAddCheckDigit, &Control::PutAddCheckDigit},
    {M::ShowText, &Control::GetShowText, &Control::PutShowText},
};

constexpr Accessor<std::u16string, TextArg> kTextAccessors[] = {
    {M::Data, &Control::GetData, &Control::PutData},
    {M::ZipCode, &Control::GetZipCode, &Control::PutZipCode},
    {M::CountryCode, &Control::GetCountryCode, &Control::PutCountryCode},
    {M::ServiceClass, &Control::GetServiceClass, &Control::PutServiceClass},
    {M::FieldVal, &Control::GetFieldVal, &Control::PutFieldVal},
};

// Every property whose value has the given type has exactly one row in table, and no other
// member has one: a property added to the signatures without its accessors, or filed under the
// wrong type, stops the build instead of reaching another property's accessors.
template <typename T, typename In, size_t N>
constexpr bool CoversExactly(ArgType type, const Accessor<T, In> (&table)[N]) {
  // Each index of kSignatures is taken as a MemberId; for Ratio, whose value is Float, the loop
  // needs one row in kFloatAccessors and none in the other four tables.
  for (size_t i = 0; i < kSignatures.size(); ++i) {
    size_t rows = 0;
    for (const auto& accessor : table) rows += accessor.Id == static_cast<MemberId>(i) ? 1 : 0;
    if (rows != (kSignatures[i].Value == type ? 1u : 0u)) return false;
  }
  return true;
}
static_assert(CoversExactly(ArgType::Colour, kColourAccessors));
static_assert(CoversExactly(ArgType::Short, kShortAccessors));
static_assert(CoversExactly(ArgType::Float, kFloatAccessors));
static_assert(CoversExactly(ArgType::Bool, kBoolAccessors));
static_assert(CoversExactly(ArgType::Text, kTextAccessors));

template <typename T, typename In, size_t N>
constexpr const Accessor<T, In>& AccessorOf(const Accessor<T, In> (&table)[N], MemberId id) {
  // A linear search; the largest table has twelve rows.
  for (const auto& accessor : table) {
    if (accessor.Id == id) return accessor;
  }
  return table[0];  // unreachable: the row's value type names the table (CoversExactly above)
}

// The row a late-bound call of this kind reaches. A put wins over everything; a host that asks
// for a method or a get (Visual Basic does both at once) gets whichever the interface has.
const MemberRow* SelectMember(ControlKind kind, int32_t dispid, uint16_t flags) {
  // A put is looked up only as a put: a put flag with a dispid that has no Put row fails even if a
  // get exists.
  if (flags & kInvokePropertyPut) return FindMember(kind, dispid, MemberKind::Put);
  if (flags & kInvokeMethod) {
    // If the dispid has no Method row, the Get lookup below follows, which may also fail and
    // return null.
    if (const MemberRow* row = FindMember(kind, dispid, MemberKind::Method)) return row;
  }
  if (flags & kInvokePropertyGet) return FindMember(kind, dispid, MemberKind::Get);
  return nullptr;
}

// A by-value argument converted to the declared type.
Status ConvertArgument(const Variant& arg, ArgType type, Variant* out) {
  switch (type) {
    case ArgType::Colour:
      // A colour is a 32-bit pattern: hosts without unsigned integers pass it as a signed one.
      if (arg.Type() == VarType::I4) {
        *out = Variant::UI4(static_cast<uint32_t>(arg.Integer()));
        return kOk;
      }
      return ChangeType(arg, VarType::UI4, out);
    case ArgType::Text: return ChangeType(arg, VarType::Text, out);
    case ArgType::Bool: return ChangeType(arg, VarType::Bool, out);
    case ArgType::Short: return ChangeType(arg, VarType::I2, out);
    case ArgType::Long: return ChangeType(arg, VarType::I4, out);
    case ArgType::Float: return ChangeType(arg, VarType::R4, out);
    // By-reference and picture types have no by-value conversion and land here.
    default: return kTypeMismatch;
  }
}

// A by-reference argument must be a reference of exactly the declared type. A null reference
// passes on to the member, which answers it (GetPatternData's size query takes a null buffer).
bool MatchesReference(const Variant& arg, ArgType type) {
  if (!arg.IsByRef()) return false;
  switch (type) {
    // A by-reference R4 or I4 offered for a ShortRef fails: no conversion is attempted through a
    // pointer.
    case ArgType::ShortRef: return arg.Type() == VarType::I2;
    case ArgType::LongRef: return arg.Type() == VarType::I4;
    case ArgType::BoolRef: return arg.Type() == VarType::Bool;
    default: return false;
  }
}

// The casts truncate, but the values reaching them have already been converted to the parameter's
// type or come from a matching reference.
int16_t ShortOf(const Variant& value) { return static_cast<int16_t>(value.Integer()); }
int32_t LongOf(const Variant& value) { return static_cast<int32_t>(value.Integer()); }

// Arguments of one late-bound method call, converted; by-reference ones are kept as given.
struct MethodArguments {
  // Five slots cover the longest parameter list, GetPatternData's.
  std::array<Variant, 5> Values;
  std::optional<std::u16string> Text;  // the one text argument (FileName), kept alive for TextArg

  TextArg TextArgument() const { return Text ? TextArg(*Text) : std::nullopt; }
};

Status ConvertArguments(std::span<const Param> params, std::span<Variant> args, MethodArguments* converted,
                        uint32_t* argError) {
  // Conversion stops at the first bad argument and *argError gets its index in params; earlier
  // slots stay filled but are not used.
  for (size_t i = 0; i < params.size(); ++i) {
    Status status = kOk;
    if (IsByReference(params[i].Type)) {
      if (MatchesReference(args[i], params[i].Type)) converted->Values[i] = args[i];
      else status = kTypeMismatch;
    } else {
      status = ConvertArgument(args[i], params[i].Type, &converted->Values[i]);
    }
    if (status != kOk) {
      if (argError != nullptr) *argError = static_cast<uint32_t>(i);
      return status;
    }
    // Only the text slot is copied into Text; a null text stays nullopt and reaches the member as
    // a null TextArg.
    if (params[i].Type == ArgType::Text) converted->Text = converted->Values[i].TextOrNull();
  }
  return kOk;
}

}  // namespace

ControlShell::ControlShell(SymbolControl& control, const DeviceTable* devices, const AmbientSource* ambient)
    : control_(control), drawing_(&control), devices_(devices), ambient_(ambient) {}

ControlShell::ControlShell(Control& control, const DeviceTable* devices, const AmbientSource* ambient)
    : control_(control), drawing_(nullptr), devices_(devices), ambient_(ambient) {}

// Without an ambient source, or when it gives no answer, the shell takes user mode.
bool ControlShell::UserMode() const { return ambient_ == nullptr || ambient_->UserMode().value_or(true); }

void ControlShell::GetSafetyOptions(uint32_t* supported, uint32_t* enabled) const {
  // Either pointer may be null to skip that answer.
  if (supported != nullptr) *supported = kSafetyOptions;
  if (enabled != nullptr) *enabled = safetyEnabled_;
}

Status ControlShell::SetSafetyOptions(uint32_t mask, uint32_t enabled) {
  // Bits outside kSafetyOptions reject the whole call, changing nothing.
  if ((mask & ~kSafetyOptions) != 0) return kFailed;
  // Only masked bits change: with enabled holding just kSafeForUntrustedCaller and mask covering
  // it plus one other option, the first becomes set and the other cleared.
  safetyEnabled_ = (safetyEnabled_ & ~mask) | (enabled & mask);
  if (mask & kSafeForUntrustedCaller) hostDeclaredUntrustedCaller_ = (enabled & kSafeForUntrustedCaller) != 0;
  return kOk;
}

bool ControlShell::FileWritesAllowed() const {
  // Writes are refused only while the host has declared untrusted callers and that option is still
  // enabled.
  return !(hostDeclaredUntrustedCaller_ && (safetyEnabled_ & kSafeForUntrustedCaller));
}

DrawSurface* ControlShell::Device(int32_t handle) const {
  return devices_ == nullptr ? nullptr : devices_->Find(handle);
}

Status ControlShell::SaveAsBMP(TextArg fileName) {
  if (drawing_ == nullptr) return kNotImplemented;
  // The drawing check comes first, so a plain Control reports kNotImplemented even when writes are
  // barred.
  if (!FileWritesAllowed()) return kAccessDenied;
  return drawing_->SaveAsBMP(fileName);
}

Status ControlShell::SaveAsWMF(TextArg fileName) {
  if (drawing_ == nullptr) return kNotImplemented;
  if (!FileWritesAllowed()) return kAccessDenied;
  return drawing_->SaveAsWMF(fileName);
}

// Clipboard copies are not gated by the safety options.
Status ControlShell::CopyToClipboard() {
  return drawing_ == nullptr ? kNotImplemented : drawing_->CopyToClipboard();
}

Status ControlShell::GetImageData(std::shared_ptr<Picture>* picture) {
  if (picture == nullptr) return kInvalidPointer;
  return drawing_ == nullptr ? kNotImplemented : drawing_->GetImageData(picture);
}

Status ControlShell::Render(int32_t hdc, int16_t x, int16_t y) {
  if (drawing_ == nullptr) return kNotImplemented;
  DrawSurface* surface = Device(hdc);
  // hdc is a handle looked up in the device table, not a device context; an unknown handle is an
  // invalid pointer.
  if (surface == nullptr) return kInvalidPointer;
  return drawing_->Render(*surface, x, y);
}

Status ControlShell::GetActualSize(InterfaceBool screenIsTarget, int32_t targetHdc, int32_t* width, int32_t* height) {
  // A screen target needs no device; otherwise an unknown handle passes on as a null target.
  const DrawSurface* target = screenIsTarget == kTrue ? nullptr : Device(targetHdc);
  return control_.GetActualSize(screenIsTarget, target, width, height);
}

Status ControlShell::GetIDOfName(std::u16string_view name, int32_t* dispid) const {
  if (dispid == nullptr) return kInvalidPointer;
  const std::optional<int32_t> found = FindDispid(Kind(), name);
  if (!found) return kUnknownName;
  *dispid = *found;
  return kOk;
}

Status ControlShell::Invoke(int32_t dispid, uint16_t flags, std::span<Variant> args, Variant* result,
                            uint32_t* argError) {
  return CatchOutOfMemory([&] { return Dispatch(dispid, flags, args, result, argError); });
}

Status ControlShell::Dispatch(int32_t dispid, uint16_t flags, std::span<Variant> args, Variant* result,
                              uint32_t* argError) {
  const MemberRow* row = SelectMember(Kind(), dispid, flags);
  if (row == nullptr) return kMemberNotFound;
  Variant ignored;
  // A null result is allowed; writes then go to a local that is discarded.
  Variant& out = result != nullptr ? *result : ignored;
  // Reset first, so a failing call returns Empty.
  out = Variant();
  const MemberSignature& signature = row->Signature();

  if (row->Kind == MemberKind::Get) {
    if (!args.empty()) return kBadParamCount;
    // Gets take no arguments; the row's Value is the type returned.
    return InvokeGet(row->Id, signature.Value, &out);
  }
  if (row->Kind == MemberKind::Put) {
    if (args.size() != 1) return kBadParamCount;
    Variant value;
    // The put's value goes through the same conversion as a by-value method argument, with the
    // property's value type as target.
    if (Status status = ConvertArgument(args[0], signature.Value, &value); status != kOk) {
      // A put's one argument is reported as index 0.
      if (argError != nullptr) *argError = 0;
      return status;
    }
    return InvokePut(row->Id, signature.Value, value);
  }
  // Methods take exactly their declared count; no argument is optional.
  if (args.size() != signature.Params.size()) return kBadParamCount;
  MethodArguments converted;
  if (Status status = ConvertArguments(signature.Params, args, &converted, argError); status != kOk) return status;
  return InvokeMethod(row->Id, converted.Values, converted.TextArgument());
}

Status ControlShell::InvokeGet(MemberId id, ArgType type, Variant* out) {
  switch (type) {
    case ArgType::Colour: {
      // value starts at zero and is wrapped whatever the read's status, so a failed get still
      // returns a typed value along with the failure.
      uint32_t value = 0;
      const Status status = (control_.*AccessorOf(kColourAccessors, id).Read)(&value);
      *out = Variant::UI4(value);
      return status;
    }
    case ArgType::Short: {
      int16_t value = 0;
      const Status status = (control_.*AccessorOf(kShortAccessors, id).Read)(&value);
      *out = Variant::I2(value);
      return status;
    }
    case ArgType::Float: {
      float value = 0;
      const Status status = (control_.*AccessorOf(kFloatAccessors, id).Read)(&value);
      *out = Variant::R4(value);
      return status;
    }
    case ArgType::Bool: {
      InterfaceBool value = kFalse;
      const Status status = (control_.*AccessorOf(kBoolAccessors, id).Read)(&value);
      *out = Variant::BoolBits(value);
      return status;
    }
    case ArgType::Text: {
      std::u16string value;
      const Status status = (control_.*AccessorOf(kTextAccessors, id).Read)(&value);
      // FieldVal is write-only: its read hands back the null string it was given.
      *out = id == MemberId::FieldVal ? Variant::NullText() : Variant::Text(std::move(value));
      return status;
    }
    case ArgType::Picture: {
      std::shared_ptr<Picture> picture;
      // The picture goes through GetImageData, so a plain Control answers kNotImplemented with a
      // null picture object.
      const Status status = GetImageData(&picture);
      *out = Variant::PictureObject(std::move(picture));
      return status;
    }
    default: return kMemberNotFound;
  }
}

Status ControlShell::InvokePut(MemberId id, ArgType type, const Variant& value) {
  switch (type) {
    case ArgType::Colour:
      // The value was converted to UI4 by ConvertArgument, so Integer() holds the full 32-bit
      // pattern.
      return (control_.*AccessorOf(kColourAccessors, id).Write)(static_cast<uint32_t>(value.Integer()));
    case ArgType::Short: return (control_.*AccessorOf(kShortAccessors, id).Write)(ShortOf(value));
    case ArgType::Float:
      return (control_.*AccessorOf(kFloatAccessors, id).Write)(static_cast<float>(value.Real()));
    // Bool properties take the converted value's 16-bit pattern through ShortOf.
    case ArgType::Bool: return (control_.*AccessorOf(kBoolAccessors, id).Write)(ShortOf(value));
    case ArgType::Text: {
      // A null text stays null on its way to the property.
      const std::optional<std::u16string> text = value.TextOrNull();
      return (control_.*AccessorOf(kTextAccessors, id).Write)(text ? TextArg(*text) : std::nullopt);
    }
    default: return kMemberNotFound;
  }
}

Status ControlShell::InvokeMethod(MemberId id, std::span<const Variant> a, TextArg text) {
  switch (id) {
    // text is the converted FileName; the slots of a follow the signature's parameter order.
    case M::SaveAsBMP: return SaveAsBMP(text);
    case M::SaveAsWMF: return SaveAsWMF(text);
    case M::CopyToClipboard: return CopyToClipboard();
    case M::Render: return Render(LongOf(a[0]), ShortOf(a[1]), ShortOf(a[2]));
    case M::SetSize: return control_.SetSize(LongOf(a[0]), LongOf(a[1]));
    // The out arguments are by-reference I4s, so the sizes the member writes land in the caller's
    // variables.
    case M::GetActualSize: return GetActualSize(ShortOf(a[0]), LongOf(a[1]), a[2].I4Target(), a[3].I4Target());
    case M::SetStructuredAppend: return control_.SetStructuredAppend(ShortOf(a[0]), ShortOf(a[1]), ShortOf(a[2]));
    case M::GetActualRC: return control_.GetActualRC(a[0].I4Target(), a[1].I4Target());
    case M::GetPatternData:
      // The buffer is the caller's array of 16-bit elements; the control writes 48 and 49 into it.
      return control_.GetPatternData(reinterpret_cast<uint16_t*>(a[0].I2Target()), a[1].I4Target(),
                                     a[2].I2Target(), a[3].I2Target(), a[4].BoolTarget());
    case M::SetSecondaryMessage: return control_.SetSecondaryMessage(text);
    case M::SetCodeOneVersion: return control_.SetCodeOneVersion(ShortOf(a[0]));
    case M::SetMicroPdfColumns: return control_.SetMicroPdfColumns(ShortOf(a[0]));
    case M::SetMicroQrOptions: return control_.SetMicroQrOptions(ShortOf(a[0]), ShortOf(a[1]));
    // Ids without a method case, property ids included, answer kMemberNotFound.
    default: return kMemberNotFound;
  }
}

}  // namespace tarn::automation
