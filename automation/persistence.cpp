#include "automation/persistence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>
#include <variant>

#include "automation/automation_status.h"
#include "core/code_page.h"
#include "render/little_endian.h"

namespace tarn::automation {
namespace {

// Every layout row names the ControlState member it persists through a pointer of the member's
// own type, so a row cannot reach a member of another type, and there is no mapping from a field
// name to a member that could miss a field. Each form of row has its own read and write
// overloads, called through std::visit: a form without one does not compile.

// A text property: its member, and the write through which bag loads pass the text.
struct TextField {
  std::string ControlState::*Member;
  Status (Control::*Put)(TextArg);
};

constexpr TextField kDataText{&ControlState::Data, &Control::PutData};
constexpr TextField kZipCodeText{&ControlState::ZipCode, &Control::PutZipCode};
constexpr TextField kCountryCodeText{&ControlState::CountryCode, &Control::PutCountryCode};
constexpr TextField kServiceClassText{&ControlState::ServiceClass, &Control::PutServiceClass};
constexpr TextField kSecondaryText{&ControlState::SecondaryMessage, &Control::SetSecondaryMessage};

// Data is the message; the other texts are the Hexmark carrier fields.
bool IsMessage(const TextField& field) { return field.Member == &ControlState::Data; }

// The most Data bytes any write can leave in a control: a FieldVal write that also replaces Data
// keeps up to its own, larger limit (QR Code 7999, Hexmark 1021 against 3999 and 999). A load admits
// all of them, so a control loads every message it can save.
int32_t StoredMessageLimit(const ControlRules& rules) {
  return rules.FieldValKeepsData ? rules.Limits.DataBytes : std::max(rules.Limits.DataBytes, rules.Limits.FieldValBytes);
}

// The most bytes a load admits for a text property.
int32_t TextLimit(const ControlRules& rules, const TextField& field) {
  if (field.Member == &ControlState::SecondaryMessage) return rules.Limits.DataBytes;
  return IsMessage(field) ? StoredMessageLimit(rules) : kCarrierFieldBytes;
}

// The write a bag load passes a text through: a message longer than a Data write keeps can only
// have been stored by a FieldVal write, and goes back through that one.
using TextWrite = Status (Control::*)(TextArg);
TextWrite LoadWrite(const ControlRules& rules, const TextField& field, size_t bytes) {
  if (IsMessage(field) && bytes > static_cast<size_t>(rules.Limits.DataBytes)) return &Control::PutFieldVal;
  return field.Put;
}

// Stores message bytes as a load does: the text ends at its first NUL, like the buffer it fills.
void StoreText(ControlState& s, const TextField& field, std::string bytes) {
  if (const size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
  if (IsMessage(field)) s.Message = bytes;
  s.*field.Member = std::move(bytes);
}

// ---- Stream layouts ----

struct StreamColour {  // 4 bytes
  uint32_t ControlState::*Member;
};
struct StreamShort {  // 2 bytes
  int16_t ControlState::*Member;
};
struct StreamLong {  // a 16-bit property in 4 bytes, sign-extended
  int16_t ControlState::*Member;
};
struct StreamFloat {  // 4 bytes, IEEE single
  float ControlState::*Member;
};
struct StreamFlag {  // a boolean in 4 bytes: 1 or 0 written, any non-zero read as true
  bool ControlState::*Member;
};
struct StreamText {  // 4-byte count n, then n bytes without terminator
  TextField Field;
};

using StreamField = std::variant<StreamColour, StreamShort, StreamLong, StreamFloat, StreamFlag, StreamText>;

using S = ControlState;

constexpr StreamField kHexmarkStream[] = {
    StreamColour{&S::BackColor}, StreamColour{&S::BarColor},    StreamText{kDataText},
    StreamText{kZipCodeText},    StreamText{kCountryCodeText},  StreamText{kServiceClassText},
    StreamShort{&S::Mode},       StreamFloat{&S::Ratio},        StreamShort{&S::Orientation},
    StreamFlag{&S::HandleTilde},
};
constexpr StreamField kQrCodeStream[] = {
    StreamColour{&S::BackColor}, StreamColour{&S::BarColor},   StreamShort{&S::BorderStyle},
    StreamText{kDataText},       StreamShort{&S::Version},     StreamFloat{&S::ModuleSize},
    StreamShort{&S::Orientation}, StreamShort{&S::Level},      StreamShort{&S::Mask},
};
constexpr StreamField kDataMatrixStream[] = {
    StreamColour{&S::BackColor},  StreamColour{&S::BarColor},  StreamShort{&S::BorderStyle},
    StreamText{kDataText},        StreamLong{&S::Mode},        StreamFloat{&S::ModuleSize},
    StreamShort{&S::Orientation}, StreamLong{&S::DmSizeIndex}, StreamFlag{&S::HandleTilde},
};
constexpr StreamField kPdf417Stream[] = {
    StreamColour{&S::BackColor},         StreamColour{&S::BarColor},      StreamShort{&S::BorderStyle},
    StreamText{kDataText},               StreamFloat{&S::NarrowBarWidth}, StreamLong{&S::Orientation},
    StreamLong{&S::ErrorCorrectionLevel}, StreamLong{&S::Mode},           StreamLong{&S::Columns},
    StreamLong{&S::Rows},                StreamFlag{&S::TruncateSymbol},  StreamFlag{&S::HandleTilde},
    StreamFloat{&S::Y2XRatio},
};

constexpr StreamField kLinearStream[] = {
    StreamColour{&S::BackColor},      StreamColour{&S::BarColor},       StreamText{kDataText},
    StreamShort{&S::Symbology},       StreamFloat{&S::BarHeight},       StreamFloat{&S::NarrowBarWidth},
    StreamShort{&S::Orientation},     StreamFlag{&S::AddCheckDigit},    StreamFlag{&S::ShowText},
    StreamShort{&S::BearerBars},      StreamText{kSecondaryText},       StreamShort{&S::CodeOneVersion},
    StreamShort{&S::MicroPdfColumns}, StreamShort{&S::MicroQrVersion},  StreamShort{&S::MicroQrLevel},
};

std::span<const StreamField> StreamLayout(ControlKind kind) {
  switch (kind) {
    case ControlKind::Hexmark: return kHexmarkStream;
    case ControlKind::QrCode: return kQrCodeStream;
    case ControlKind::DataMatrix: return kDataMatrixStream;
    case ControlKind::Pdf417: return kPdf417Stream;
    case ControlKind::Linear: return kLinearStream;
  }
  return {};
}

// ---- Property bag layouts ----

struct BagLong {  // a colour as a 32-bit integer
  static constexpr VarType kType = VarType::I4;
  uint32_t ControlState::*Member;
};
struct BagUShort {  // a 16-bit property as a 16-bit unsigned integer, Offset above the stored value
  static constexpr VarType kType = VarType::UI2;
  int16_t ControlState::*Member;
  int16_t Offset = 0;
};
struct BagFloat {
  static constexpr VarType kType = VarType::R4;
  float ControlState::*Member;
};
struct BagBool {  // -1 or 0; only -1 loads as true
  static constexpr VarType kType = VarType::Bool;
  bool ControlState::*Member;
};
struct BagText {
  static constexpr VarType kType = VarType::Text;
  TextField Field;
};

struct BagKey {
  std::string_view Name;
  std::variant<BagLong, BagUShort, BagFloat, BagBool, BagText> Value;
};

// PreferredFormat is the interface value of the size index: one higher.
constexpr BagUShort kPreferredFormat{&S::DmSizeIndex, 1};

constexpr BagKey kHexmarkBag[] = {
    {"BackColor", BagLong{&S::BackColor}},         {"BarColor", BagLong{&S::BarColor}},
    {"Data", BagText{kDataText}},                  {"ZipCode", BagText{kZipCodeText}},
    {"CountryCode", BagText{kCountryCodeText}},    {"ServiceClass", BagText{kServiceClassText}},
    {"Orientation", BagUShort{&S::Orientation}},   {"SizeRatio", BagFloat{&S::Ratio}},
    {"Mode", BagUShort{&S::Mode}},                 {"HandleTilde", BagBool{&S::HandleTilde}},
};
constexpr BagKey kQrCodeBag[] = {
    {"BackColor", BagLong{&S::BackColor}},         {"BarColor", BagLong{&S::BarColor}},
    {"BorderStyle", BagUShort{&S::BorderStyle}},   {"Data", BagText{kDataText}},
    {"ModuleSize", BagFloat{&S::ModuleSize}},      {"Orientation", BagUShort{&S::Orientation}},
    {"Version", BagUShort{&S::Version}},           {"Level", BagUShort{&S::Level}},
    {"Mask", BagUShort{&S::Mask}},
};
constexpr BagKey kDataMatrixBag[] = {
    {"BackColor", BagLong{&S::BackColor}},         {"BarColor", BagLong{&S::BarColor}},
    {"BorderStyle", BagUShort{&S::BorderStyle}},   {"Data", BagText{kDataText}},
    {"ModuleSize", BagFloat{&S::ModuleSize}},      {"Orientation", BagUShort{&S::Orientation}},
    {"Mode", BagUShort{&S::Mode}},                 {"PreferredFormat", kPreferredFormat},
    {"HandleTilde", BagBool{&S::HandleTilde}},
};
constexpr BagKey kPdf417Bag[] = {
    {"BackColor", BagLong{&S::BackColor}},         {"BarColor", BagLong{&S::BarColor}},
    {"BorderStyle", BagUShort{&S::BorderStyle}},   {"Data", BagText{kDataText}},
    {"ModuleWidth", BagFloat{&S::NarrowBarWidth}}, {"Orientation", BagUShort{&S::Orientation}},
    {"SecurityLevel", BagUShort{&S::ErrorCorrectionLevel}}, {"PDFMode", BagUShort{&S::Mode}},
    {"PDFColumns", BagUShort{&S::Columns}},        {"PDFRows", BagUShort{&S::Rows}},
    {"TruncateSymbol", BagBool{&S::TruncateSymbol}}, {"HandleTilde", BagBool{&S::HandleTilde}},
    {"Y2XRatio", BagFloat{&S::Y2XRatio}},
};

constexpr BagKey kLinearBag[] = {
    {"BackColor", BagLong{&S::BackColor}},             {"BarColor", BagLong{&S::BarColor}},
    {"Data", BagText{kDataText}},                      {"Symbology", BagUShort{&S::Symbology}},
    {"BarHeight", BagFloat{&S::BarHeight}},            {"NarrowBarWidth", BagFloat{&S::NarrowBarWidth}},
    {"Orientation", BagUShort{&S::Orientation}},       {"AddCheckDigit", BagBool{&S::AddCheckDigit}},
    {"ShowText", BagBool{&S::ShowText}},               {"BearerBars", BagUShort{&S::BearerBars}},
    {"SecondaryMessage", BagText{kSecondaryText}},     {"CodeOneVersion", BagUShort{&S::CodeOneVersion}},
    {"MicroPdfColumns", BagUShort{&S::MicroPdfColumns}}, {"MicroQrVersion", BagUShort{&S::MicroQrVersion}},
    {"MicroQrLevel", BagUShort{&S::MicroQrLevel}},
};

std::span<const BagKey> BagLayout(ControlKind kind) {
  switch (kind) {
    case ControlKind::Hexmark: return kHexmarkBag;
    case ControlKind::QrCode: return kQrCodeBag;
    case ControlKind::DataMatrix: return kDataMatrixBag;
    case ControlKind::Pdf417: return kPdf417Bag;
    case ControlKind::Linear: return kLinearBag;
  }
  return {};
}

constexpr std::string_view kExtentX = "_cx";
constexpr std::string_view kExtentY = "_cy";

// ---- Property bag ----

Variant BagValue(const ControlState& s, const BagLong& key) { return Variant::I4(static_cast<int32_t>(s.*key.Member)); }
Variant BagValue(const ControlState& s, const BagUShort& key) {
  return Variant::UI2(static_cast<uint16_t>(s.*key.Member + key.Offset));
}
Variant BagValue(const ControlState& s, const BagFloat& key) { return Variant::R4(s.*key.Member); }
Variant BagValue(const ControlState& s, const BagBool& key) { return Variant::Bool(s.*key.Member); }
Variant BagValue(const ControlState& s, const BagText& key) { return Variant::Text(FromAnsi(s.*key.Field.Member)); }

// Stores one read key. Only a text the property cannot keep fails (kFailed).
Status StoreBagValue(Control& control, const BagLong& key, const Variant& value) {
  control.MutableState().*key.Member = static_cast<uint32_t>(value.Integer());
  return kOk;
}
Status StoreBagValue(Control& control, const BagUShort& key, const Variant& value) {
  control.MutableState().*key.Member = static_cast<int16_t>(static_cast<int16_t>(value.Integer()) - key.Offset);
  return kOk;
}
Status StoreBagValue(Control& control, const BagFloat& key, const Variant& value) {
  control.MutableState().*key.Member = static_cast<float>(value.Real());
  return kOk;
}
Status StoreBagValue(Control& control, const BagBool& key, const Variant& value) {
  control.MutableState().*key.Member = value.Integer() == kTrue;
  return kOk;
}
Status StoreBagValue(Control& control, const BagText& key, const Variant& value) {
  const std::u16string text = value.TextOrNull().value_or(u"");
  std::string bytes = ToAnsi(text);
  const size_t size = bytes.size();
  if (static_cast<int64_t>(size) > TextLimit(control.Rules(), key.Field)) return kFailed;
  // The converted text is stored, then the property's write takes it and notifies the host.
  StoreText(control.MutableState(), key.Field, std::move(bytes));
  return (control.*LoadWrite(control.Rules(), key.Field, size))(std::u16string_view(text));
}

// ---- Stream ----

void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamColour& field) {
  le::PutU32(out, s.*field.Member);
}
void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamShort& field) {
  le::PutI16(out, s.*field.Member);
}
void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamLong& field) {
  le::PutI32(out, s.*field.Member);
}
void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamFloat& field) {
  le::PutU32(out, std::bit_cast<uint32_t>(s.*field.Member));
}
void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamFlag& field) {
  le::PutU32(out, s.*field.Member ? 1 : 0);
}
void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamText& field) {
  const std::string& text = s.*field.Field.Member;
  le::PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Reads exactly the bytes asked for, or fails.
class StreamReader {
 public:
  explicit StreamReader(Stream& stream) : stream_(stream) {}

  bool Bytes(std::span<uint8_t> into) {
    size_t count = 0;
    const Status status = stream_.Read(into, &count);
    if (status != kOk) readFailure_ = status;
    return status == kOk && count == into.size();
  }
  // What a failed load returns: the stream's own failure when a read failed, else kFailed (the
  // data ended early or did not fit).
  Status Failure() const { return readFailure_; }
  bool U32(uint32_t* value) {
    std::array<uint8_t, 4> bytes{};
    if (!Bytes(bytes)) return false;
    *value = le::GetU32(bytes, 0);
    return true;
  }
  bool U16(uint16_t* value) {
    std::array<uint8_t, 2> bytes{};
    if (!Bytes(bytes)) return false;
    *value = le::GetU16(bytes, 0);
    return true;
  }

 private:
  Stream& stream_;
  Status readFailure_ = kFailed;
};

bool ReadField(StreamReader& in, const ControlRules&, ControlState& s, const StreamColour& field) {
  uint32_t word = 0;
  if (!in.U32(&word)) return false;
  s.*field.Member = word;
  return true;
}
bool ReadField(StreamReader& in, const ControlRules&, ControlState& s, const StreamShort& field) {
  uint16_t half = 0;
  if (!in.U16(&half)) return false;
  s.*field.Member = static_cast<int16_t>(half);
  return true;
}
bool ReadField(StreamReader& in, const ControlRules&, ControlState& s, const StreamLong& field) {
  uint32_t word = 0;
  if (!in.U32(&word)) return false;
  s.*field.Member = static_cast<int16_t>(word);
  return true;
}
bool ReadField(StreamReader& in, const ControlRules&, ControlState& s, const StreamFloat& field) {
  uint32_t word = 0;
  if (!in.U32(&word)) return false;
  s.*field.Member = std::bit_cast<float>(word);
  return true;
}
bool ReadField(StreamReader& in, const ControlRules&, ControlState& s, const StreamFlag& field) {
  uint32_t word = 0;
  if (!in.U32(&word)) return false;
  s.*field.Member = word != 0;
  return true;
}
bool ReadField(StreamReader& in, const ControlRules& rules, ControlState& s, const StreamText& field) {
  // The count is checked against what the property keeps before anything is allocated or read.
  uint32_t word = 0;
  if (!in.U32(&word) || word > static_cast<uint32_t>(TextLimit(rules, field.Field))) return false;
  std::string bytes(word, '\0');
  if (!in.Bytes(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))) return false;
  StoreText(s, field.Field, std::move(bytes));
  return true;
}

// Copies one field as a load would store it.
template <typename Field>
void CopyField(const ControlState& from, ControlState& to, const Field& field) {
  to.*field.Member = from.*field.Member;
}
void CopyField(const ControlState& from, ControlState& to, const StreamText& field) {
  StoreText(to, field.Field, from.*field.Field.Member);
}

// The values a load restores when it may not read the fields (a designing host whose stream
// cannot report statistics).
void RestoreDesignValues(const ControlRules& rules, ControlState& s) {
  const ControlKind kind = rules.Kind;
  if (kind == ControlKind::Pdf417) {
    // Every field to its initial value except HandleTilde.
    const ControlState initial = InitialState(rules);
    const bool handleTilde = s.HandleTilde;
    for (const StreamField& field : kPdf417Stream) {
      std::visit([&](const auto& f) { CopyField(initial, s, f); }, field);
    }
    s.HandleTilde = handleTilde;
    s.Enabled = initial.Enabled;  // a property too, though never persisted
  } else if (kind == ControlKind::DataMatrix) {
    s.BorderStyle = 0;
    s.Orientation = 0;
    StoreText(s, kDataText, "12");
    s.BackColor = 0xFFFFFF;
    s.BarColor = 0x000000;
    s.HandleTilde = false;
    s.ModuleSize = 0.1f;
  }
}

// One extent value: a missing key leaves it, any other failure is the load's.
Status ReadExtent(PropertyBag& bag, std::string_view name, uint32_t* target) {
  Variant value;
  const Status status = bag.Read(name, VarType::UI4, &value);
  if (status == kOk) *target = static_cast<uint32_t>(value.Integer());
  return status == kInvalidArgument ? kOk : status;
}

}  // namespace

void InitNew(ControlShell& shell) { shell.Core().MutableState().SaveMark = true; }

Status SaveToPropertyBag(ControlShell& shell, PropertyBag& bag, bool clearSaveMark) {
  const ControlState& s = shell.Core().State();
  for (const BagKey& key : BagLayout(shell.Kind())) {
    const Variant value = std::visit([&](const auto& field) { return BagValue(s, field); }, key.Value);
    if (Status status = bag.Write(key.Name, value); status != kOk) return status;
  }
  const Extent extent = shell.GetExtent();
  if (Status status = bag.Write(kExtentX, Variant::UI4(extent.Cx)); status != kOk) return status;
  if (Status status = bag.Write(kExtentY, Variant::UI4(extent.Cy)); status != kOk) return status;
  if (clearSaveMark) shell.Core().MutableState().SaveMark = false;
  return kOk;
}

Status LoadFromPropertyBag(ControlShell& shell, PropertyBag& bag) {
  Control& control = shell.Core();
  for (const BagKey& key : BagLayout(shell.Kind())) {
    const VarType type = std::visit([](const auto& field) { return field.kType; }, key.Value);
    Variant value;
    if (bag.Read(key.Name, type, &value) != kOk) continue;
    auto store = [&](const auto& field) { return StoreBagValue(control, field, value); };
    if (Status status = std::visit(store, key.Value); status != kOk) return status;
  }
  Extent extent = shell.GetExtent();
  if (Status status = ReadExtent(bag, kExtentX, &extent.Cx); status != kOk) return status;
  if (Status status = ReadExtent(bag, kExtentY, &extent.Cy); status != kOk) return status;
  shell.SetExtent(extent);
  control.MutableState().SaveMark = false;
  return kOk;
}

Status SaveToStream(ControlShell& shell, Stream& stream, bool clearSaveMark) {
  const ControlState& s = shell.Core().State();
  std::vector<uint8_t> bytes;
  for (const StreamField& field : StreamLayout(shell.Kind()))
    std::visit([&](const auto& f) { WriteField(bytes, s, f); }, field);
  le::PutU32(bytes, kFrameworkStreamVersion);
  le::PutU32(bytes, shell.GetExtent().Cx);
  le::PutU32(bytes, shell.GetExtent().Cy);
  if (Status status = stream.Write(bytes); status != kOk) return status;
  if (clearSaveMark) shell.Core().MutableState().SaveMark = false;
  return kOk;
}

Status LoadFromStream(ControlShell& shell, Stream& stream) {
  ControlState& s = shell.Core().MutableState();
  StreamReader in(stream);
  if (stream.HasStatistics() || shell.UserMode()) {
    for (const StreamField& field : StreamLayout(shell.Kind())) {
      if (!std::visit([&](const auto& f) { return ReadField(in, shell.Core().Rules(), s, f); }, field))
        return in.Failure();
    }
  } else {
    RestoreDesignValues(shell.Core().Rules(), s);
  }
  uint32_t version = 0;
  Extent extent;
  if (!in.U32(&version)) return in.Failure();
  if (version > kFrameworkStreamVersion) return kFailed;
  if (!in.U32(&extent.Cx) || !in.U32(&extent.Cy)) return in.Failure();
  shell.SetExtent(extent);
  s.SaveMark = false;
  return kOk;
}

Status SaveToStorage(ControlShell& shell, Storage& storage, bool clearSaveMark) {
  Stream* contents = nullptr;
  if (Status status = storage.CreateStream(kContentsStream, &contents); status != kOk) return status;
  return SaveToStream(shell, *contents, clearSaveMark);
}

Status LoadFromStorage(ControlShell& shell, Storage& storage) {
  Stream* contents = nullptr;
  if (Status status = storage.OpenStream(kContentsStream, &contents); status != kOk) return status;
  return LoadFromStream(shell, *contents);
}

}  // namespace tarn::automation
