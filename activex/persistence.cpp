/*
 * Saves and loads a control's persisted properties in two encodings, a name-keyed property bag and
 * a positional little-endian stream, each driven by a per-kind table of fields. A Field names one
 * property, and the accessor templates map it to the ControlState member that holds it, so
 * writers, readers and copies share one mapping. After the properties, a bag gets the extent under
 * "_cx" and "_cy", and a stream gets a version word followed by Cx and Cy. Storage saves and loads
 * wrap the stream form in the kContentsStream stream. Successful loads clear SaveMark, InitNew
 * sets it, and saves clear it only when asked.
 */
#include "activex/persistence.h"

#include <array>
#include <bit>
#include <span>
#include <string>

#include "activex/automation_status.h"
#include "core/code_page.h"
#include "render/little_endian.h"

namespace tarn::activex {
namespace {

// The persisted properties, as the ControlState holds them.
enum class Field : uint8_t {
  // PreferredFormat has no member of its own: it is the DmSizeIndex storage seen one higher
  // (ShortOffset).
  BackColor, BarColor, Data, ZipCode, CountryCode, ServiceClass, Orientation, BorderStyle, ModuleSize,
  NarrowBarWidth, Mode, DmSizeIndex, PreferredFormat, HandleTilde, TruncateSymbol, Version, Level, Mask,
  ErrorCorrectionLevel, Columns, Rows, Y2XRatio, Ratio,
};

// ---- Field access ----

template <typename State>
auto* ColourField(State& s, Field f) { return f == Field::BackColor ? &s.BackColor : &s.BarColor; }

// Each accessor is a template so one switch serves both const and mutable states; a field outside
// the listed cases selects the default member, here Data.
template <typename State>
auto* TextField(State& s, Field f) {
  switch (f) {
    case Field::ZipCode: return &s.ZipCode;
    case Field::CountryCode: return &s.CountryCode;
    case Field::ServiceClass: return &s.ServiceClass;
    default: return &s.Data;
  }
}

template <typename State>
auto* ShortField(State& s, Field f) {
  // Orientation is the default, taken by any field not listed.
  switch (f) {
    case Field::BorderStyle: return &s.BorderStyle;
    case Field::Mode: return &s.Mode;
    case Field::DmSizeIndex:
    case Field::PreferredFormat: return &s.DmSizeIndex;
    case Field::Version: return &s.Version;
    case Field::Level: return &s.Level;
    case Field::Mask: return &s.Mask;
    case Field::ErrorCorrectionLevel: return &s.ErrorCorrectionLevel;
    case Field::Columns: return &s.Columns;
    case Field::Rows: return &s.Rows;
    default: return &s.Orientation;
  }
}

// PreferredFormat is the interface value of the size index: one higher.
constexpr int16_t ShortOffset(Field f) { return f == Field::PreferredFormat ? 1 : 0; }

template <typename State>
auto* FloatField(State& s, Field f) {
  switch (f) {
    case Field::NarrowBarWidth: return &s.NarrowBarWidth;
    case Field::Y2XRatio: return &s.Y2XRatio;
    case Field::Ratio: return &s.Ratio;
    default: return &s.ModuleSize;
  }
}

template <typename State>
auto* FlagField(State& s, Field f) { return f == Field::TruncateSymbol ? &s.TruncateSymbol : &s.HandleTilde; }

// The most bytes a text property keeps.
int32_t TextLimit(ControlKind kind, Field f) {
  // Both the bag and the stream loads reject a longer text, counted in bytes after ANSI
  // conversion.
  return f == Field::Data ? LimitsOf(kind).DataBytes : kCarrierFieldBytes;
}

// A text property's write, through which bag loads pass their texts.
Status PutText(Control& control, Field f, std::u16string_view text) {
  switch (f) {
    case Field::ZipCode: return control.PutZipCode(text);
    case Field::CountryCode: return control.PutCountryCode(text);
    case Field::ServiceClass: return control.PutServiceClass(text);
    default: return control.PutData(text);
  }
}

// Stores message bytes as a load does: the text ends at its first NUL, like the buffer it fills.
void StoreText(ControlState& s, Field f, std::string bytes) {
  // For example the bytes A, NUL, B are stored as "A"; Data is also copied into Message, so the
  // two stay equal.
  if (const size_t end = bytes.find('\0'); end != std::string::npos) bytes.resize(end);
  if (f == Field::Data) s.Message = bytes;
  *TextField(s, f) = std::move(bytes);
}

// ---- Layouts ----

enum class StreamForm : uint8_t {
  Colour,   // 4 bytes
  Short,    // 2 bytes
  // Example: an Orientation of -1 is written as four 0xFF bytes, and a read keeps only the low 16
  // bits.
  Long,     // a 16-bit property in 4 bytes, sign-extended
  Float,    // 4 bytes, IEEE single
  Flag,     // a boolean in 4 bytes: 1 or 0 written, any non-zero read as true
  Text,     // 4-byte count n, then n bytes without terminator
};

// Rows are read and written in table order with nothing between them, so a table's order is the
// byte layout of that kind's saved stream, and reordering it would misread streams already saved.
struct StreamField {
  Field F;
  StreamForm Form;
};

using F = Field;
using S = StreamForm;

// Hexmark keeps the carrier texts but has no BorderStyle; QrCode stores every short in 2 bytes.
constexpr StreamField kHexmarkStream[] = {
    {F::BackColor, S::Colour}, {F::BarColor, S::Colour}, {F::Data, S::Text},   {F::ZipCode, S::Text},
    {F::CountryCode, S::Text}, {F::ServiceClass, S::Text}, {F::Mode, S::Short}, {F::Ratio, S::Float},
    {F::Orientation, S::Short}, {F::HandleTilde, S::Flag},
};
constexpr StreamField kQrCodeStream[] = {
    {F::BackColor, S::Colour}, {F::BarColor, S::Colour},  {F::BorderStyle, S::Short},
    {F::Data, S::Text},        {F::Version, S::Short},    {F::ModuleSize, S::Float},
    {F::Orientation, S::Short}, {F::Level, S::Short},     {F::Mask, S::Short},
};
// DataMatrix stores Mode and DmSizeIndex in the 4-byte Long form, unlike its Orientation.
constexpr StreamField kDataMatrixStream[] = {
    {F::BackColor, S::Colour},  {F::BarColor, S::Colour},   {F::BorderStyle, S::Short},
    {F::Data, S::Text},         {F::Mode, S::Long},         {F::ModuleSize, S::Float},
    {F::Orientation, S::Short}, {F::DmSizeIndex, S::Long},  {F::HandleTilde, S::Flag},
};
constexpr StreamField kPdf417Stream[] = {
    {F::BackColor, S::Colour},      {F::BarColor, S::Colour},     {F::BorderStyle, S::Short},
    {F::Data, S::Text},             {F::NarrowBarWidth, S::Float}, {F::Orientation, S::Long},
    {F::ErrorCorrectionLevel, S::Long}, {F::Mode, S::Long},       {F::Columns, S::Long},
    {F::Rows, S::Long},             {F::TruncateSymbol, S::Flag}, {F::HandleTilde, S::Flag},
    {F::Y2XRatio, S::Float},
};

// A kind without a table, such as Linear, gets an empty span, so its stream holds only the version
// and the extent, and its bag only the extent keys.
std::span<const StreamField> StreamLayout(ControlKind kind) {
  switch (kind) {
    case ControlKind::Hexmark: return kHexmarkStream;
    case ControlKind::QrCode: return kQrCodeStream;
    case ControlKind::DataMatrix: return kDataMatrixStream;
    case ControlKind::Pdf417: return kPdf417Stream;
  }
  return {};
}

enum class BagForm : uint8_t { Long, UShort, Float, Bool, Text };

// Name is the bag key and need not match the Field: SizeRatio stores Ratio, ModuleWidth stores
// NarrowBarWidth and PDFMode stores Mode.
struct BagKey {
  std::string_view Name;
  Field F;
  BagForm Form;
};

using B = BagForm;

constexpr BagKey kHexmarkBag[] = {
    {"BackColor", F::BackColor, B::Long},       {"BarColor", F::BarColor, B::Long},
    {"Data", F::Data, B::Text},                 {"ZipCode", F::ZipCode, B::Text},
    {"CountryCode", F::CountryCode, B::Text},   {"ServiceClass", F::ServiceClass, B::Text},
    {"Orientation", F::Orientation, B::UShort}, {"SizeRatio", F::Ratio, B::Float},
    {"Mode", F::Mode, B::UShort},               {"HandleTilde", F::HandleTilde, B::Bool},
};
constexpr BagKey kQrCodeBag[] = {
    {"BackColor", F::BackColor, B::Long},       {"BarColor", F::BarColor, B::Long},
    {"BorderStyle", F::BorderStyle, B::UShort}, {"Data", F::Data, B::Text},
    {"ModuleSize", F::ModuleSize, B::Float},    {"Orientation", F::Orientation, B::UShort},
    {"Version", F::Version, B::UShort},         {"Level", F::Level, B::UShort},
    {"Mask", F::Mask, B::UShort},
};
constexpr BagKey kDataMatrixBag[] = {
    {"BackColor", F::BackColor, B::Long},       {"BarColor", F::BarColor, B::Long},
    {"BorderStyle", F::BorderStyle, B::UShort}, {"Data", F::Data, B::Text},
    {"ModuleSize", F::ModuleSize, B::Float},    {"Orientation", F::Orientation, B::UShort},
    {"Mode", F::Mode, B::UShort},               {"PreferredFormat", F::PreferredFormat, B::UShort},
    {"HandleTilde", F::HandleTilde, B::Bool},
};
constexpr BagKey kPdf417Bag[] = {
    {"BackColor", F::BackColor, B::Long},         {"BarColor", F::BarColor, B::Long},
    {"BorderStyle", F::BorderStyle, B::UShort},   {"Data", F::Data, B::Text},
    {"ModuleWidth", F::NarrowBarWidth, B::Float}, {"Orientation", F::Orientation, B::UShort},
    {"SecurityLevel", F::ErrorCorrectionLevel, B::UShort}, {"PDFMode", F::Mode, B::UShort},
    {"PDFColumns", F::Columns, B::UShort},        {"PDFRows", F::Rows, B::UShort},
    {"TruncateSymbol", F::TruncateSymbol, B::Bool}, {"HandleTilde", F::HandleTilde, B::Bool},
    {"Y2XRatio", F::Y2XRatio, B::Float},
};

std::span<const BagKey> BagLayout(ControlKind kind) {
  switch (kind) {
    case ControlKind::Hexmark: return kHexmarkBag;
    case ControlKind::QrCode: return kQrCodeBag;
    case ControlKind::DataMatrix: return kDataMatrixBag;
    case ControlKind::Pdf417: return kPdf417Bag;
  }
  return {};
}

// This is the type a read asks the bag to deliver, so StoreBagValue can take the value as that
// type.
constexpr VarType BagType(BagForm form) {
  switch (form) {
    case BagForm::Long: return VarType::I4;
    case BagForm::UShort: return VarType::UI2;
    case BagForm::Float: return VarType::R4;
    case BagForm::Bool: return VarType::Bool;
    case BagForm::Text: return VarType::Text;
  }
  return VarType::Empty;
}

// These are the extent's bag keys, written after every property key and read back in the same way.
constexpr std::string_view kExtentX = "_cx";
constexpr std::string_view kExtentY = "_cy";

// ---- Property bag ----

Variant BagValue(const ControlState& s, const BagKey& key) {
  switch (key.Form) {
    // Colours go out as signed I4: 0xFFFFFF stays 16777215.
    case BagForm::Long: return Variant::I4(static_cast<int32_t>(*ColourField(s, key.F)));
    case BagForm::UShort:
      // Example: DmSizeIndex 3 is saved as PreferredFormat 4, and an Orientation of -1 becomes
      // 65535.
      return Variant::UI2(static_cast<uint16_t>(*ShortField(s, key.F) + ShortOffset(key.F)));
    case BagForm::Float: return Variant::R4(*FloatField(s, key.F));
    case BagForm::Bool: return Variant::Bool(*FlagField(s, key.F));
    case BagForm::Text: return Variant::Text(FromAnsi(*TextField(s, key.F)));
  }
  return Variant();
}

// Stores one read key. Only a text the property cannot keep fails (kFailed).
Status StoreBagValue(Control& control, const BagKey& key, const Variant& value) {
  // Numbers, flags and colours are written straight into the state with no notification; only
  // texts pass through the property writes.
  ControlState& s = control.MutableState();
  switch (key.Form) {
    case BagForm::Long: *ColourField(s, key.F) = static_cast<uint32_t>(value.Integer()); return kOk;
    case BagForm::UShort:
      *ShortField(s, key.F) = static_cast<int16_t>(static_cast<int16_t>(value.Integer()) - ShortOffset(key.F));
      return kOk;
    case BagForm::Float: *FloatField(s, key.F) = static_cast<float>(value.Real()); return kOk;
    // Only a value equal to kTrue stores true; any other integer stores false.
    case BagForm::Bool: *FlagField(s, key.F) = value.Integer() == kTrue; return kOk;
    case BagForm::Text: {
      // A null text counts as empty.
      const std::u16string text = value.TextOrNull().value_or(u"");
      // A text that is too long fails the whole load with kFailed, and keys stored before it stay
      // stored.
      if (static_cast<int64_t>(ToAnsi(text).size()) > TextLimit(control.Kind(), key.F)) return kFailed;
      // The converted text is stored, then the property's write takes it and notifies the host.
      StoreText(s, key.F, ToAnsi(text));
      PutText(control, key.F, text);
      return kOk;
    }
  }
  return kOk;
}

// ---- Stream ----

void WriteField(std::vector<uint8_t>& out, const ControlState& s, const StreamField& field) {
  switch (field.Form) {
    // Each number is written little-endian, and a float goes out as its raw IEEE bits.
    case StreamForm::Colour: le::PutU32(out, *ColourField(s, field.F)); break;
    case StreamForm::Short: le::PutI16(out, *ShortField(s, field.F)); break;
    case StreamForm::Long: le::PutI32(out, *ShortField(s, field.F)); break;
    case StreamForm::Float: le::PutU32(out, std::bit_cast<uint32_t>(*FloatField(s, field.F))); break;
    case StreamForm::Flag: le::PutU32(out, *FlagField(s, field.F) ? 1 : 0); break;
    case StreamForm::Text: {
      const std::string& text = *TextField(s, field.F);
      // The count is the byte length without a terminator: a two-byte Data writes the count 2,
      // then its two bytes.
      le::PutU32(out, static_cast<uint32_t>(text.size()));
      out.insert(out.end(), text.begin(), text.end());
      break;
    }
  }
}

// Reads exactly the bytes asked for, or fails.
class StreamReader {
 public:
  explicit StreamReader(Stream& stream) : stream_(stream) {}

  // A short read returns false but leaves Failure at kFailed; only a status other than kOk is
  // recorded.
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
  // This stays kFailed unless a read reports a failure of its own.
  Status readFailure_ = kFailed;
};

// Fields are written straight into the live state, so a read that fails midway leaves the fields
// before it already replaced.
bool ReadField(StreamReader& in, ControlKind kind, ControlState& s, const StreamField& field) {
  uint32_t word = 0;
  uint16_t half = 0;
  switch (field.Form) {
    case StreamForm::Colour:
      if (!in.U32(&word)) return false;
      *ColourField(s, field.F) = word;
      return true;
    case StreamForm::Short:
      if (!in.U16(&half)) return false;
      *ShortField(s, field.F) = static_cast<int16_t>(half);
      return true;
    case StreamForm::Long:
      if (!in.U32(&word)) return false;
      *ShortField(s, field.F) = static_cast<int16_t>(word);
      return true;
    case StreamForm::Float:
      if (!in.U32(&word)) return false;
      *FloatField(s, field.F) = std::bit_cast<float>(word);
      return true;
    case StreamForm::Flag:
      if (!in.U32(&word)) return false;
      *FlagField(s, field.F) = word != 0;
      return true;
    case StreamForm::Text: {
      // The count is checked against what the property keeps before anything is allocated or read.
      if (!in.U32(&word) || word > static_cast<uint32_t>(TextLimit(kind, field.F))) return false;
      std::string bytes(word, '\0');
      if (!in.Bytes(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))) return false;
      // A NUL inside the counted bytes cuts the stored text at that point (StoreText).
      StoreText(s, field.F, std::move(bytes));
      return true;
    }
  }
  return false;
}

// Copies one field by its stream form; texts go through StoreText so that Data keeps Message in
// step.
void CopyField(const ControlState& from, ControlState& to, const StreamField& field) {
  switch (field.Form) {
    case StreamForm::Colour: *ColourField(to, field.F) = *ColourField(from, field.F); break;
    case StreamForm::Short:
    case StreamForm::Long: *ShortField(to, field.F) = *ShortField(from, field.F); break;
    case StreamForm::Float: *FloatField(to, field.F) = *FloatField(from, field.F); break;
    case StreamForm::Flag: *FlagField(to, field.F) = *FlagField(from, field.F); break;
    case StreamForm::Text: StoreText(to, field.F, *TextField(from, field.F)); break;
  }
}

// The values a load restores when it may not read the fields (a designing host whose stream
// cannot report statistics).
void RestoreDesignValues(ControlKind kind, ControlState& s) {
  // Pdf417 returns every stream field except HandleTilde to its initial value. DataMatrix sets
  // fixed values and leaves Mode and DmSizeIndex as they are. Other kinds keep their state.
  if (kind == ControlKind::Pdf417) {
    const ControlState initial = InitialState(kind);
    for (const StreamField& field : kPdf417Stream) {
      if (field.F != Field::HandleTilde) CopyField(initial, s, field);
    }
    s.Enabled = initial.Enabled;  // a property too, though never persisted
  } else if (kind == ControlKind::DataMatrix) {
    s.BorderStyle = 0;
    s.Orientation = 0;
    StoreText(s, Field::Data, "12");
    s.BackColor = 0xFFFFFF;
    s.BarColor = 0x000000;
    s.HandleTilde = false;
    s.ModuleSize = 0.1f;
  }
}

// One extent value: a missing key leaves it, any other failure is the load's.
Status ReadExtent(PropertyBag& bag, std::string_view name, uint32_t* target) {
  // The bag is asked for UI4, and kInvalidArgument is the one status taken as a missing key.
  Variant value;
  const Status status = bag.Read(name, VarType::UI4, &value);
  if (status == kOk) *target = static_cast<uint32_t>(value.Integer());
  return status == kInvalidArgument ? kOk : status;
}

}  // namespace

// A new object starts with SaveMark set; a successful load clears it, and so does any save asked
// to clear it.
void InitNew(ControlShell& shell) { shell.Core().MutableState().SaveMark = true; }

Status SaveToPropertyBag(ControlShell& shell, PropertyBag& bag, bool clearSaveMark) {
  const ControlState& s = shell.Core().State();
  for (const BagKey& key : BagLayout(shell.Kind())) {
    // The first failed write returns its status at once: later keys and the extent are not
    // written, and SaveMark stays as it was.
    if (Status status = bag.Write(key.Name, BagValue(s, key)); status != kOk) return status;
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
    Variant value;
    // A key that is absent or will not read as its type is skipped, and its property keeps its
    // current value.
    if (bag.Read(key.Name, BagType(key.Form), &value) != kOk) continue;
    if (Status status = StoreBagValue(control, key, value); status != kOk) return status;
  }
  // The extent starts from the current one, so a bag that lacks _cx or _cy changes only the other.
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
  // The whole save is built in memory and handed to the stream in one Write: the fields, then the
  // version, Cx and Cy.
  for (const StreamField& field : StreamLayout(shell.Kind())) WriteField(bytes, s, field);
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
  // Fields are read when the stream reports statistics or shell.UserMode() is true; otherwise
  // RestoreDesignValues fills them and reading starts at the version word.
  if (stream.HasStatistics() || shell.UserMode()) {
    for (const StreamField& field : StreamLayout(shell.Kind())) {
      // Returns the stream's own error, or kFailed when the data ended early or a text was too
      // long.
      if (!ReadField(in, shell.Kind(), s, field)) return in.Failure();
    }
  } else {
    RestoreDesignValues(shell.Kind(), s);
  }
  uint32_t version = 0;
  Extent extent;
  if (!in.U32(&version)) return in.Failure();
  // A version newer than kFrameworkStreamVersion is rejected; older or equal versions are read in
  // the same way.
  if (version > kFrameworkStreamVersion) return kFailed;
  if (!in.U32(&extent.Cx) || !in.U32(&extent.Cy)) return in.Failure();
  // The extent and the cleared SaveMark are set only after every read has succeeded.
  shell.SetExtent(extent);
  s.SaveMark = false;
  return kOk;
}

Status SaveToStorage(ControlShell& shell, Storage& storage, bool clearSaveMark) {
  Stream* contents = nullptr;
  // The properties go to the kContentsStream stream in the stream form, and LoadFromStorage reads
  // that same stream back.
  if (Status status = storage.CreateStream(kContentsStream, &contents); status != kOk) return status;
  return SaveToStream(shell, *contents, clearSaveMark);
}

Status LoadFromStorage(ControlShell& shell, Storage& storage) {
  Stream* contents = nullptr;
  if (Status status = storage.OpenStream(kContentsStream, &contents); status != kOk) return status;
  return LoadFromStream(shell, *contents);
}

}  // namespace tarn::activex
