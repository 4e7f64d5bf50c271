#pragma once
// The members of the four dual interfaces: slot in the table of operations, dispatch identifier,
// kind, argument types and help string. The dispatch, the property browsing and the IDL are all
// driven by these tables, so the interface a host sees cannot drift from what the shell does.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/control_state.h"
#include "core/host_site.h"

namespace tarn::automation {

enum class MemberKind : uint8_t { Get, Put, Method };

// Argument and value types as the automation interface declares them.
enum class ArgType : uint8_t {
  Colour,    // OLE_COLOR, 32-bit 0x00BBGGRR
  Text,      // BSTR
  Bool,      // VARIANT_BOOL, -1 / 0
  Short,     // 16-bit signed
  Long,      // 32-bit signed
  Float,     // 32-bit float
  Picture,   // the picture object of ImageData
  ShortRef,  // 16-bit signed by reference
  LongRef,   // 32-bit signed by reference
  BoolRef,   // boolean by reference
  None,      // the value of a method: it returns only its status
};

constexpr bool IsByReference(ArgType type) {
  return type == ArgType::ShortRef || type == ArgType::LongRef || type == ArgType::BoolRef;
}

// Every member any of the interfaces has; a member has the same signature in every interface.
enum class MemberId : uint8_t {
  BackColor, BarColor, Data, HandleTilde, ZipCode, CountryCode, ServiceClass, Orientation, Mode,
  SaveAsBMP, SaveAsWMF, CopyToClipboard, Render, SetSize, GetActualSize, SetStructuredAppend,
  ImageData, Enabled, FieldVal, Ratio, BorderStyle, ModuleSize, Version, Level, Mask, GetActualRC,
  GetPatternData, PreferredFormat, NarrowBarWidth, ErrorCorrectionLevel, Y2XRatio, Columns, Rows,
  TruncateSymbol, BarHeight, AddCheckDigit, Symbology, ShowText, BearerBars, SetSecondaryMessage,
  SetCodeOneVersion, SetMicroPdfColumns, SetMicroQrOptions,
};

struct Param {
  std::string_view Name;
  ArgType Type;
};

// A member's name and types: Value for a property (its get returns it, its put takes it),
// Params for a method (in call order; none returns a value besides the status).
struct MemberSignature {
  std::string_view Name;
  ArgType Value;
  std::span<const Param> Params;
};

inline constexpr Param kFileNameParams[] = {{"FileName", ArgType::Text}};
inline constexpr Param kRenderParams[] = {{"hDC", ArgType::Long}, {"x", ArgType::Short}, {"y", ArgType::Short}};
inline constexpr Param kSetSizeParams[] = {{"Width", ArgType::Long}, {"Height", ArgType::Long}};
inline constexpr Param kGetActualSizeParams[] = {{"ScreenIsTarget", ArgType::Bool},
                                                 {"TargetHDC", ArgType::Long},
                                                 {"ActualWidth", ArgType::LongRef},
                                                 {"ActualHeight", ArgType::LongRef}};
inline constexpr Param kSetStructuredAppendParams[] = {
    {"AllowSA", ArgType::Bool}, {"SymbolID", ArgType::Short}, {"SymbolCount", ArgType::Short}};
inline constexpr Param kGetActualRCParams[] = {{"ActualRows", ArgType::LongRef}, {"ActualCols", ArgType::LongRef}};
// Buffer is the first of Size elements.
inline constexpr Param kGetPatternDataParams[] = {{"Buffer", ArgType::ShortRef},
                                                  {"Size", ArgType::LongRef},
                                                  {"Rows", ArgType::ShortRef},
                                                  {"Columns", ArgType::ShortRef},
                                                  {"Result", ArgType::BoolRef}};
inline constexpr Param kSecondaryMessageParams[] = {{"Message", ArgType::Text}};
inline constexpr Param kCodeOneVersionParams[] = {{"Version", ArgType::Short}};
inline constexpr Param kMicroPdfColumnsParams[] = {{"Columns", ArgType::Short}};
inline constexpr Param kMicroQrOptionsParams[] = {{"Version", ArgType::Short}, {"Level", ArgType::Short}};

// Indexed by MemberId.
inline constexpr std::array<MemberSignature, 43> kSignatures{{
    {"BackColor", ArgType::Colour, {}},
    {"BarColor", ArgType::Colour, {}},
    {"Data", ArgType::Text, {}},
    {"HandleTilde", ArgType::Bool, {}},
    {"ZipCode", ArgType::Text, {}},
    {"CountryCode", ArgType::Text, {}},
    {"ServiceClass", ArgType::Text, {}},
    {"Orientation", ArgType::Short, {}},
    {"Mode", ArgType::Short, {}},
    {"SaveAsBMP", ArgType::None, kFileNameParams},
    {"SaveAsWMF", ArgType::None, kFileNameParams},
    {"CopyToClipboard", ArgType::None, {}},
    {"Render", ArgType::None, kRenderParams},
    {"SetSize", ArgType::None, kSetSizeParams},
    {"GetActualSize", ArgType::None, kGetActualSizeParams},
    {"SetStructuredAppend", ArgType::None, kSetStructuredAppendParams},
    {"ImageData", ArgType::Picture, {}},
    {"Enabled", ArgType::Bool, {}},
    {"FieldVal", ArgType::Text, {}},
    {"Ratio", ArgType::Float, {}},
    {"BorderStyle", ArgType::Short, {}},
    {"ModuleSize", ArgType::Float, {}},
    {"Version", ArgType::Short, {}},
    {"Level", ArgType::Short, {}},
    {"Mask", ArgType::Short, {}},
    {"GetActualRC", ArgType::None, kGetActualRCParams},
    {"GetPatternData", ArgType::None, kGetPatternDataParams},
    {"PreferredFormat", ArgType::Short, {}},
    {"NarrowBarWidth", ArgType::Float, {}},
    {"ErrorCorrectionLevel", ArgType::Short, {}},
    {"Y2XRatio", ArgType::Float, {}},
    {"Columns", ArgType::Short, {}},
    {"Rows", ArgType::Short, {}},
    {"TruncateSymbol", ArgType::Bool, {}},
    {"BarHeight", ArgType::Float, {}},
    {"AddCheckDigit", ArgType::Bool, {}},
    {"Symbology", ArgType::Short, {}},
    {"ShowText", ArgType::Bool, {}},
    {"BearerBars", ArgType::Short, {}},
    {"SetSecondaryMessage", ArgType::None, kSecondaryMessageParams},
    {"SetCodeOneVersion", ArgType::None, kCodeOneVersionParams},
    {"SetMicroPdfColumns", ArgType::None, kMicroPdfColumnsParams},
    {"SetMicroQrOptions", ArgType::None, kMicroQrOptionsParams},
}};

constexpr const MemberSignature& SignatureOf(MemberId id) { return kSignatures[static_cast<size_t>(id)]; }

// The help string rule of one row: the standard "property Name" / "method Name", a text of its
// own, or none at all.
enum class HelpRule : uint8_t { Standard, Custom, None };

struct MemberRow {
  int32_t Slot;    // index in the table of operations; 0 to 6 are IUnknown and IDispatch
  int32_t Dispid;  // dispatch identifier
  MemberId Id;
  MemberKind Kind;
  HelpRule Help = HelpRule::Standard;
  std::string_view CustomHelp = {};

  constexpr MemberRow WithHelp(std::string_view text) const {
    MemberRow row = *this;
    row.Help = HelpRule::Custom;
    row.CustomHelp = text;
    return row;
  }
  constexpr MemberRow WithoutHelp() const {
    MemberRow row = *this;
    row.Help = HelpRule::None;
    return row;
  }
  constexpr const MemberSignature& Signature() const { return SignatureOf(Id); }
  constexpr std::string_view Name() const { return Signature().Name; }
};

constexpr MemberRow Get(int32_t slot, int32_t dispid, MemberId id) { return {slot, dispid, id, MemberKind::Get}; }
constexpr MemberRow Put(int32_t slot, int32_t dispid, MemberId id) { return {slot, dispid, id, MemberKind::Put}; }
constexpr MemberRow Method(int32_t slot, int32_t dispid, MemberId id) {
  return {slot, dispid, id, MemberKind::Method};
}

// The platform's IUnknown and IDispatch operations take slots 0 to 6.
inline constexpr int32_t kFirstMemberSlot = 7;
inline constexpr int32_t kDispidEnabledMember = kDispidEnabled;  // -514, the platform's standard identifier

namespace tables {
using M = MemberId;

inline constexpr MemberRow kHexmark[] = {
    Get(7, 1, M::BackColor),        Put(8, 1, M::BackColor),
    Get(9, 2, M::BarColor),         Put(10, 2, M::BarColor),
    Get(11, 3, M::Data),            Put(12, 3, M::Data),
    Get(13, 4, M::HandleTilde),     Put(14, 4, M::HandleTilde),
    Get(15, 5, M::ZipCode).WithHelp("property Zipcode"),
    Put(16, 5, M::ZipCode).WithHelp("property Zipcode"),
    Get(17, 6, M::CountryCode).WithHelp("property Country"),
    Put(18, 6, M::CountryCode).WithHelp("property Country"),
    Get(19, 7, M::ServiceClass),    Put(20, 7, M::ServiceClass),
    Get(21, 8, M::Orientation),     Put(22, 8, M::Orientation),
    Get(23, 9, M::Mode),            Put(24, 9, M::Mode),
    Method(25, 10, M::SaveAsBMP),   Method(26, 11, M::SaveAsWMF),
    Method(27, 12, M::CopyToClipboard),
    Method(28, 13, M::Render),      Method(29, 14, M::SetSize),
    Method(30, 15, M::GetActualSize),
    Method(31, 16, M::SetStructuredAppend),
    Get(32, 17, M::ImageData),
    Put(33, kDispidEnabledMember, M::Enabled).WithoutHelp(),
    Get(34, kDispidEnabledMember, M::Enabled).WithoutHelp(),
    Get(35, 18, M::FieldVal),       Put(36, 18, M::FieldVal),
    Get(37, 19, M::Ratio),          Put(38, 19, M::Ratio),
};

inline constexpr MemberRow kQrCode[] = {
    Get(7, 1, M::BarColor),         Put(8, 1, M::BarColor),
    Get(9, 2, M::BackColor).WithHelp("property BKColor"),
    Put(10, 2, M::BackColor).WithHelp("property BKColor"),
    Get(11, 3, M::Data),            Put(12, 3, M::Data),
    Get(13, 4, M::ImageData),
    Get(14, 5, M::Orientation),     Put(15, 5, M::Orientation),
    Get(16, 6, M::BorderStyle),     Put(17, 6, M::BorderStyle),
    Get(18, 7, M::ModuleSize),      Put(19, 7, M::ModuleSize),
    Get(20, 8, M::Version),         Put(21, 8, M::Version),
    Get(22, 9, M::Level),           Put(23, 9, M::Level),
    Get(24, 10, M::Mask),           Put(25, 10, M::Mask),
    Method(26, 11, M::SaveAsBMP),   Method(27, 12, M::SaveAsWMF),
    Method(28, 13, M::CopyToClipboard),
    Method(29, 14, M::Render),      Method(30, 15, M::SetSize),
    Get(31, 16, M::FieldVal),       Put(32, 16, M::FieldVal),
    Method(33, 17, M::GetActualRC), Method(34, 18, M::GetActualSize),
    Method(35, 19, M::GetPatternData),
    Get(36, kDispidEnabledMember, M::Enabled),
    Put(37, kDispidEnabledMember, M::Enabled),
};

// DISPID 7 is not used.
inline constexpr MemberRow kDataMatrix[] = {
    Get(7, 1, M::BarColor),         Put(8, 1, M::BarColor),
    Get(9, 2, M::BackColor).WithHelp("property BKColor"),
    Put(10, 2, M::BackColor).WithHelp("property BKColor"),
    Get(11, 3, M::Data),            Put(12, 3, M::Data),
    Get(13, 4, M::ImageData),
    Get(14, 5, M::Orientation),     Put(15, 5, M::Orientation),
    Get(16, 6, M::HandleTilde),     Put(17, 6, M::HandleTilde),
    Method(18, 8, M::SaveAsBMP),    Method(19, 9, M::SaveAsWMF),
    Method(20, 10, M::CopyToClipboard),
    Get(21, 11, M::BorderStyle),    Put(22, 11, M::BorderStyle),
    Get(23, 12, M::ModuleSize),     Put(24, 12, M::ModuleSize),
    Method(25, 13, M::Render),
    Get(26, 14, M::Mode),           Put(27, 14, M::Mode),
    Get(28, 15, M::PreferredFormat), Put(29, 15, M::PreferredFormat),
    Method(30, 16, M::SetSize),
    Get(31, 17, M::FieldVal),       Put(32, 17, M::FieldVal),
    Method(33, 18, M::GetActualSize),
    Method(34, 19, M::GetActualRC),
    Method(35, 20, M::SetStructuredAppend),
    Method(36, 21, M::GetPatternData),
    Get(37, kDispidEnabledMember, M::Enabled),
    Put(38, kDispidEnabledMember, M::Enabled),
};

// DISPID 22 is not used.
inline constexpr MemberRow kPdf417[] = {
    Get(7, 1, M::Data),             Put(8, 1, M::Data),
    Get(9, 2, M::BackColor).WithHelp("property BKColor"),
    Put(10, 2, M::BackColor).WithHelp("property BKColor"),
    Get(11, 3, M::BarColor),        Put(12, 3, M::BarColor),
    Get(13, 4, M::NarrowBarWidth),  Put(14, 4, M::NarrowBarWidth),
    Get(15, 5, M::Orientation),     Put(16, 5, M::Orientation),
    Get(17, 6, M::ErrorCorrectionLevel), Put(18, 6, M::ErrorCorrectionLevel),
    Get(19, 7, M::Mode),            Put(20, 7, M::Mode),
    Get(21, 8, M::Y2XRatio),        Put(22, 8, M::Y2XRatio),
    Get(23, 9, M::Columns),         Put(24, 9, M::Columns),
    Get(25, 10, M::Rows),           Put(26, 10, M::Rows),
    Get(27, 11, M::TruncateSymbol), Put(28, 11, M::TruncateSymbol),
    Get(29, 12, M::BorderStyle),    Put(30, 12, M::BorderStyle),
    Method(31, 13, M::CopyToClipboard),
    Method(32, 14, M::SaveAsWMF),   Method(33, 15, M::SaveAsBMP),
    Get(34, 16, M::ImageData),
    Method(35, 17, M::Render),      Method(36, 18, M::SetSize),
    Get(37, 19, M::FieldVal),       Put(38, 19, M::FieldVal),
    Get(39, 20, M::HandleTilde),    Put(40, 20, M::HandleTilde),
    Method(41, 21, M::GetActualRC).WithHelp("method GetActualRows"),
    Method(42, 23, M::GetActualSize).WithHelp("method GetActualHeight"),
    Method(43, 24, M::GetPatternData),
    Put(44, kDispidEnabledMember, M::Enabled).WithoutHelp(),
    Get(45, kDispidEnabledMember, M::Enabled).WithoutHelp(),
};

// The linear-barcode control: the DISPIDs its host calls by number are fixed; SaveAsBMP, which
// hosts reach by name, takes the next free one.
inline constexpr MemberRow kLinear[] = {
    Get(7, 1, M::BarColor),            Put(8, 1, M::BarColor),
    Get(9, 2, M::BackColor),           Put(10, 2, M::BackColor),
    Get(11, 3, M::BarHeight),          Put(12, 3, M::BarHeight),
    Get(13, 4, M::NarrowBarWidth),     Put(14, 4, M::NarrowBarWidth),
    Get(15, 5, M::Orientation),        Put(16, 5, M::Orientation),
    Get(17, 21, M::AddCheckDigit),     Put(18, 21, M::AddCheckDigit),
    Get(19, 27, M::Symbology),         Put(20, 27, M::Symbology),
    Get(21, 29, M::ShowText),          Put(22, 29, M::ShowText),
    Method(23, 31, M::CopyToClipboard), Method(24, 32, M::SaveAsWMF),
    Get(25, 34, M::ImageData),
    Get(26, 36, M::Data),              Put(27, 36, M::Data),
    Method(28, 38, M::Render),         Method(29, 39, M::SetSize),
    Method(30, 42, M::GetActualSize),
    Method(31, 43, M::SetSecondaryMessage),
    Method(32, 44, M::SetCodeOneVersion),
    Method(33, 45, M::SetMicroPdfColumns),
    Method(34, 46, M::SetMicroQrOptions),
    Get(35, 47, M::BearerBars),        Put(36, 47, M::BearerBars),
    Method(37, 48, M::SaveAsBMP),
    Get(38, kDispidEnabledMember, M::Enabled),
    Put(39, kDispidEnabledMember, M::Enabled),
};

}  // namespace tables

// The rows of the control's interface in slot order.
constexpr std::span<const MemberRow> MembersOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Hexmark: return tables::kHexmark;
    case ControlKind::QrCode: return tables::kQrCode;
    case ControlKind::DataMatrix: return tables::kDataMatrix;
    case ControlKind::Pdf417: return tables::kPdf417;
    case ControlKind::Linear: return tables::kLinear;
  }
  return {};
}

// What a member means to a user, for the listings of the tool (`tarn properties --list`) and the
// C library (tarn_property_info). A note with a Kind holds for that control only and comes before
// the note of every control; Values describes the values taken where no predefined list
// (property_browsing.h), boolean type or length limit already says it.
struct MemberNote {
  MemberId Id;
  std::optional<ControlKind> Kind;
  std::string_view Meaning;
  std::string_view Unit = {};
  std::string_view Values = {};
};

inline constexpr std::string_view kColourUnit = "0x00BBGGRR";
inline constexpr std::string_view kColourValues = "any value, the top byte kept but not drawn";
inline constexpr std::string_view kLengthUnit = "cm";

namespace notes {
using M = MemberId;
using K = ControlKind;

inline constexpr MemberNote kNotes[] = {
    {M::BackColor, {}, "colour of the background and the light modules", kColourUnit, kColourValues},
    {M::BarColor, {}, "colour of the dark modules and bars", kColourUnit, kColourValues},
    {M::Data, {}, "the message, UTF-8 text converted to the message code page"},
    {M::FieldVal, K::DataMatrix, "write-only: replaces the message the encoder reads, Data keeps its text"},
    {M::FieldVal, {}, "write-only: writes the message like Data"},
    {M::HandleTilde, {}, "reads ~ escapes in the message as control characters"},
    {M::ZipCode, {}, "postal code of the structured carrier message (modes 2 and 3)"},
    {M::CountryCode, {}, "three-digit country code of the structured carrier message"},
    {M::ServiceClass, {}, "three-digit class of service of the structured carrier message"},
    {M::Orientation, {}, "rotation of the symbol; other values draw no module"},
    {M::Mode, K::DataMatrix, "encodation of the message"},
    {M::Mode, K::Pdf417, "compaction of the message"},
    {M::Mode, K::Hexmark,
     "mode, the value plus 2: modes 2 and 3 carry a structured carrier message, 4 standard, 5 full error correction"},
    {M::Enabled, K::DataMatrix, "no effect: a write is ignored and a read gives 0"},
    {M::Enabled, K::QrCode, "no effect: a write is ignored and a read gives 0"},
    {M::Enabled, {}, "whether the host lets the user work with the control; the symbol is the same"},
    {M::Ratio, {}, "scales the symbol; values outside 0.7-3.0 become 1.0", {}, "0.7-3.0"},
    {M::BorderStyle, {}, "line drawn around the drawing box"},
    {M::ModuleSize, {}, "edge of one module; 0 or less draws no module", kLengthUnit, "above 0"},
    {M::Version, {}, "symbol size: 0 the smallest that holds the message, N a square of 17 + 4N modules"},
    {M::Level, {}, "error correction level"},
    {M::Mask, {}, "data mask: 0 the best by the standard's penalty, N mask N - 1"},
    {M::PreferredFormat, {}, "symbol size in rows*columns: 0 the smallest that holds the message"},
    {M::NarrowBarWidth, K::Linear, "width of the narrowest bar (one module)", kLengthUnit, "above 0"},
    {M::NarrowBarWidth, {}, "width of the narrowest bar and space (one module)", kLengthUnit, "above 0"},
    {M::ErrorCorrectionLevel, {}, "error correction level N: 2^(N+1) error correction codewords"},
    {M::Y2XRatio, {}, "row height as a multiple of the narrow bar width", {}, "above 0"},
    {M::Columns, {}, "data columns; more when the message needs over 90 rows, outside 1-30 it is 3", {}, "1-30"},
    {M::Rows, {}, "least number of rows; 0 as many as the message needs", {}, "0, 3-90"},
    {M::TruncateSymbol, {}, "truncated PDF417: the right row indicators and the full stop pattern left out"},
    {M::BarHeight, {}, "height of the bars", kLengthUnit, "above 0"},
    {M::AddCheckDigit, {}, "adds the optional check digit of the symbologies that have one"},
    {M::Symbology, {}, "the linear symbology (tarn list); other values build no symbol", {}, "1-91"},
    {M::ShowText, {}, "prints the human-readable text under the bars"},
    {M::BearerBars, {}, "bearer bars of the Interleaved 2 of 5 symbologies: 0 none, 1 above and below, 2 a box",
     {}, "0-2"},
    {M::SetSecondaryMessage, {}, "the 2D part of the GS1 composite symbologies; plain text travels as AI 99", {},
     "text"},
    {M::SetCodeOneVersion, {}, "Code One version: 0 automatic", {}, "0-10"},
    {M::SetMicroPdfColumns, {}, "Micro PDF417 data columns: 0 automatic", {}, "0-4"},
    {M::SetMicroQrOptions, {}, "Micro QR Code version M1-M4 and error correction level L, M, Q: 0 automatic", {},
     "0-4, 0-3"},
};
}  // namespace notes

// The note of the member on the control, or null when none is written.
constexpr const MemberNote* NoteOf(ControlKind kind, MemberId id) {
  const MemberNote* general = nullptr;
  for (const MemberNote& note : notes::kNotes) {
    if (note.Id != id) continue;
    if (note.Kind == kind) return &note;
    if (!note.Kind && general == nullptr) general = &note;
  }
  return general;
}

// Whether a method only sets options, so that a tool can call it like a property write: its name
// starts with "Set" and it takes 16-bit integers or one text (SetMicroQrOptions, not SetSize).
constexpr bool IsSettingMethod(const MemberRow& row) {
  const auto params = row.Signature().Params;
  if (row.Kind != MemberKind::Method || !row.Name().starts_with("Set") || params.empty()) return false;
  bool shorts = true;
  for (const Param& param : params) shorts = shorts && param.Type == ArgType::Short;
  return shorts || (params.size() == 1 && params[0].Type == ArgType::Text);
}

// The row of dispid with the given kind, or null.
constexpr const MemberRow* FindMember(ControlKind kind, int32_t dispid, MemberKind memberKind) {
  for (const MemberRow& row : MembersOf(kind)) {
    if (row.Dispid == dispid && row.Kind == memberKind) return &row;
  }
  return nullptr;
}

// Any row of the member on the control's interface, or null when the interface lacks it.
constexpr const MemberRow* FindMember(ControlKind kind, MemberId id) {
  for (const MemberRow& row : MembersOf(kind)) {
    if (row.Id == id) return &row;
  }
  return nullptr;
}

// The dispatch identifier of a member name, compared without regard to ASCII case as late
// binding does; std::nullopt when the interface has no such member.
std::optional<int32_t> FindDispid(ControlKind kind, std::u16string_view name);

// The row of the member name with the given kind, the name compared as FindDispid does; null when
// the interface lacks it (a property without a put has no Put row, a method no Get or Put row).
const MemberRow* FindMember(ControlKind kind, std::string_view name, MemberKind memberKind);

// "property Name" for a get or put, "method Name" for a method, the row's own text, or
// std::nullopt for a member without a help string.
std::optional<std::string> HelpStringOf(const MemberRow& row);

}  // namespace tarn::automation
