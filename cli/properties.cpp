#include "cli/properties.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "core/code_page.h"

namespace tarn::cli {
namespace {

enum class ValueType { Text, Colour, Int16, Float, Bool };

// Which controls have a property, as bits of ControlKind.
constexpr unsigned kDm = 1u << static_cast<int>(ControlKind::DataMatrix);
constexpr unsigned kQr = 1u << static_cast<int>(ControlKind::QrCode);
constexpr unsigned kPdf = 1u << static_cast<int>(ControlKind::Pdf417);
constexpr unsigned kMc = 1u << static_cast<int>(ControlKind::Hexmark);
constexpr unsigned kAll = kDm | kQr | kPdf | kMc;

struct PropertyEntry {
  std::string_view Name;
  ValueType Type;
  unsigned Controls;
  Status (Control::*PutText)(TextArg) = nullptr;
  Status (Control::*PutColour)(uint32_t) = nullptr;
  Status (Control::*PutInt16)(int16_t) = nullptr;
  Status (Control::*PutFloat)(float) = nullptr;
};

constexpr PropertyEntry Text(std::string_view name, unsigned controls, Status (Control::*put)(TextArg)) {
  return {name, ValueType::Text, controls, put};
}
constexpr PropertyEntry Colour(std::string_view name, unsigned controls, Status (Control::*put)(uint32_t)) {
  return {name, ValueType::Colour, controls, nullptr, put};
}
constexpr PropertyEntry Int16(std::string_view name, unsigned controls, Status (Control::*put)(int16_t),
                              ValueType type = ValueType::Int16) {
  return {name, type, controls, nullptr, nullptr, put};
}
constexpr PropertyEntry Float(std::string_view name, unsigned controls, Status (Control::*put)(float)) {
  return {name, ValueType::Float, controls, nullptr, nullptr, nullptr, put};
}

constexpr std::array kProperties = {
    Text("Data", kAll, &Control::PutData),
    Text("FieldVal", kAll, &Control::PutFieldVal),
    Colour("BarColor", kAll, &Control::PutBarColor),
    Colour("BackColor", kAll, &Control::PutBackColor),
    Int16("Orientation", kAll, &Control::PutOrientation),
    Int16("BorderStyle", kDm | kQr | kPdf, &Control::PutBorderStyle),
    Float("ModuleSize", kDm | kQr, &Control::PutModuleSize),
    Float("NarrowBarWidth", kPdf, &Control::PutNarrowBarWidth),
    Int16("HandleTilde", kDm | kPdf | kMc, &Control::PutHandleTilde, ValueType::Bool),
    Int16("Enabled", kAll, &Control::PutEnabled, ValueType::Bool),
    Int16("Mode", kDm | kPdf | kMc, &Control::PutMode),
    Int16("PreferredFormat", kDm, &Control::PutPreferredFormat),
    Int16("Version", kQr, &Control::PutVersion),
    Int16("Level", kQr, &Control::PutLevel),
    Int16("Mask", kQr, &Control::PutMask),
    Int16("ErrorCorrectionLevel", kPdf, &Control::PutErrorCorrectionLevel),
    Int16("Columns", kPdf, &Control::PutColumns),
    Int16("Rows", kPdf, &Control::PutRows),
    Float("Y2XRatio", kPdf, &Control::PutY2XRatio),
    Int16("TruncateSymbol", kPdf, &Control::PutTruncateSymbol, ValueType::Bool),
    Float("Ratio", kMc, &Control::PutRatio),
    Text("ZipCode", kMc, &Control::PutZipCode),
    Text("CountryCode", kMc, &Control::PutCountryCode),
    Text("ServiceClass", kMc, &Control::PutServiceClass),
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

template <typename T>
bool ParseInteger(std::string_view text, T& value, int base = 10) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseColour(std::string_view text, uint32_t& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return ParseInteger(text.substr(2), value, 16);
  return ParseInteger(text, value);
}

bool ParseFloat(std::string_view text, float& value) {
  if (text.empty()) return false;
  std::string copy(text);
  char* end = nullptr;
  value = std::strtof(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

}  // namespace

std::string WriteProperty(Control& control, std::string_view name, std::string_view value) {
  const unsigned bit = 1u << static_cast<int>(control.Kind());
  for (const PropertyEntry& entry : kProperties) {
    if (!EqualsIgnoringCase(entry.Name, name)) continue;
    if ((entry.Controls & bit) == 0) break;
    Status status = kOk;
    switch (entry.Type) {
      case ValueType::Text:
        status = (control.*entry.PutText)(std::u16string_view(Utf8ToUtf16(value)));
        break;
      case ValueType::Colour: {
        uint32_t colour = 0;
        if (!ParseColour(value, colour)) return "a colour is decimal or 0x-hex: " + std::string(value);
        status = (control.*entry.PutColour)(colour);
        break;
      }
      case ValueType::Int16:
      case ValueType::Bool: {
        int16_t number = 0;
        if (!ParseInteger(value, number))
          return std::string(entry.Name) + " takes a 16-bit integer" +
                 (entry.Type == ValueType::Bool ? " (-1 true, 0 false)" : "") + ": " + std::string(value);
        status = (control.*entry.PutInt16)(number);
        break;
      }
      case ValueType::Float: {
        float number = 0;
        if (!ParseFloat(value, number)) return std::string(entry.Name) + " takes a number: " + std::string(value);
        status = (control.*entry.PutFloat)(number);
        break;
      }
    }
    if (status != kOk) return "the control did not take " + std::string(entry.Name) + " (too long?)";
    return {};
  }
  return "no property " + std::string(name) + " on this control";
}

std::string PropertyNames(ControlKind kind) {
  const unsigned bit = 1u << static_cast<int>(kind);
  std::string names;
  for (const PropertyEntry& entry : kProperties) {
    if ((entry.Controls & bit) == 0) continue;
    if (!names.empty()) names += ' ';
    names += entry.Name;
  }
  return names;
}

}  // namespace tarn::cli
