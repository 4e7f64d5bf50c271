/*
 * Runs the zint library for one entry of the symbology list. Encode converts GS1 input and checks
 * the entry's charset, prefix and length rules. It then fills a library symbol (composite parts,
 * check digit and version options, bar height), encodes it, and copies the packed modules and row
 * heights into the encoder's buffers. The returned ModulePattern points into cells_, so a later
 * successful Encode may invalidate it. entry_ is cleared first, so after a failure Entry() is
 * null. Every failure passes through Fail, which keeps the detail text.
 */
#include "linear/linear_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/gs1_element_string.h"
#include "linear/zint_library.h"

namespace tarn::linear {
namespace {

// The library's symbol structure, released however Encode leaves.
struct SymbolDeleter {
  // The library's own release function, taken from the loaded library so that the symbol is freed
  // by the same code that created it.
  void (*Delete)(zint_symbol*);
  void operator()(zint_symbol* symbol) const { Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The library takes the bar height in modules within these bounds.
constexpr float kLeastHeight = 0.5f;
constexpr float kMostHeight = 2000.0f;
// The primary (linear) message of a composite has a fixed buffer in the library.
constexpr size_t kPrimaryBytes = sizeof(zint_symbol::primary) - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(std::string_view text, bool (*test)(char)) { return std::all_of(text.begin(), text.end(), test); }

// Maps the entry's check-digit rule to the library's option_2. Code 11 uses 2, not 0, when no
// check digit was asked for.
int32_t CheckDigitOption(CheckDigit rule, bool addCheckDigit) {
  switch (rule) {
    case CheckDigit::Fixed: return 0;
    case CheckDigit::Optional: return addCheckDigit ? 1 : 0;
    case CheckDigit::Code11: return addCheckDigit ? 1 : 2;
    case CheckDigit::Always: return 1;
  }
  return 0;
}

// An entry is a composite when it names a symbology to fall back to when there is no 2D part.
bool IsComposite(const LinearEntry& entry) { return entry.WithoutComposite != 0; }

// The 2D part of a composite carries GS1 element strings; a plain text (what a host that knows
// nothing of GS1 sends) travels as company-internal data, application identifier 99.
std::string CompositeData(std::string_view secondary, int32_t* inputMode) {
  *inputMode = GS1_MODE;
  // Text that already starts with '[' is taken as bracketed element strings and checked. Any other
  // text gets the no-check flag, so "1234-abcd" becomes "[99]1234-abcd".
  if (!secondary.empty() && secondary.front() == '[') return std::string(secondary);
  *inputMode |= GS1NOCHECK_MODE;
  return "[99]" + std::string(secondary);
}

// The library's own options of an entry and the list's per-entry members.
void ApplyOptions(zint_symbol& symbol, const LinearEntry& entry, const LinearOptions& options) {
  // The check-digit option is set first. For the symbologies below, option_2 carries a version or
  // column count instead, so it replaces the check-digit value.
  symbol.option_2 = CheckDigitOption(entry.Check, options.AddCheckDigit);
  switch (symbol.symbology) {
    case BARCODE_CODEONE: symbol.option_2 = options.CodeOneVersion; break;
    case BARCODE_MICROPDF417:
    case BARCODE_HIBC_MICPDF: symbol.option_2 = options.MicroPdfColumns; break;
    case BARCODE_MICROQR:
      symbol.option_2 = options.MicroQrVersion;
      symbol.option_1 = options.MicroQrLevel;
      break;
    default: break;
  }
  if (entry.Form == Shape::Bars) {
    // An entry's fixed height wins over the requested one. Either is clamped, so 5000 modules
    // becomes 2000. Non-bar forms keep the library's height.
    const float modules = entry.HeightModules > 0 ? static_cast<float>(entry.HeightModules) : options.HeightModules;
    symbol.height = std::clamp(modules, kLeastHeight, kMostHeight);
  }
}

}  // namespace

std::string Gs1LibraryData(const LinearEntry& entry, std::string_view message, std::string& problem) {
  switch (Gs1InputOf(entry)) {
    case Gs1Input::None: problem = "this symbology carries no GS1 element strings"; return {};
    case Gs1Input::ElementString: {
      std::string bracketed = gs1::BracketedForm(message);
      if (bracketed.empty()) problem = "the message is no GS1 element data";
      return bracketed;
    }
    // The message must be "01" and exactly 14 digits that parse as element data.
    // "0112345678901231" yields "1234567890123".
    case Gs1Input::Gtin: {
      constexpr std::string_view kGtinAi = "01";
      constexpr size_t kGtinDigits = 14;
      if (!message.starts_with(kGtinAi) || message.size() != kGtinAi.size() + kGtinDigits ||
          gs1::BracketedForm(message).empty()) {
        problem = "this symbology carries a GTIN alone: one AI (01)";
        return {};
      }
      // The library takes the GTIN without its check digit, which it adds itself.
      return std::string(message.substr(kGtinAi.size(), kGtinDigits - 1));
    }
  }
  return {};
}

// The rules are checked in order: charset, then prefix, then length. The first broken rule is the
// one reported. An empty prefix always matches, and a Length of 0 means any length.
std::string EntryRuleViolation(const LinearEntry& entry, std::string_view message) {
  switch (entry.Chars) {
    case Charset::Any: break;
    case Charset::CodeSetA:
      if (!AllOf(message, [](char c) { return static_cast<unsigned char>(c) < 96; }))
        return "Code 128 subset A takes only capital letters, digits, punctuation and control characters";
      break;
    case Charset::EvenDigits:
      if (!AllOf(message, IsDigit) || message.size() % 2 != 0)
        return "Code 128 subset C takes only pairs of digits";
      break;
    case Charset::Digits:
      if (!AllOf(message, IsDigit)) return "this symbology takes only digits";
      break;
  }
  if (!message.starts_with(entry.Prefix)) return "the number must start with " + std::string(entry.Prefix);
  if (entry.Length > 0 && message.size() != static_cast<size_t>(entry.Length))
    return "the number must have " + std::to_string(entry.Length) + " digits";
  return {};
}

// The detail is kept in detail_ and also copied into the result, so a caller gets the text either
// way.
EncodeResult LinearEncoder::Fail(EncodeFailure failure, std::string detail) {
  detail_ = std::move(detail);
  EncodeResult result = EncodeFailed(failure);
  result.Detail = detail_;
  return result;
}

EncodeResult LinearEncoder::Encode(std::string_view message, const LinearOptions& options) {
  entry_ = nullptr;
  const LinearEntry* entry = FindEntry(options.Symbology);
  if (entry == nullptr) return Fail(EncodeFailure::SymbologyOutOfRange, {});
  if (message.empty()) return Fail(EncodeFailure::MessageRejected, "the message is empty");
  std::string data(message);
  if (options.Gs1) {
    std::string problem;
    data = Gs1LibraryData(*entry, message, problem);
    if (!problem.empty()) return Fail(EncodeFailure::MessageRejected, std::move(problem));
  }
  // The rules apply to the data after GS1 conversion, which is what the library receives.
  if (std::string rule = EntryRuleViolation(*entry, data); !rule.empty())
    return Fail(EncodeFailure::MessageRejected, std::move(rule));

  std::string unavailable;
  const ZintLibrary* zint = Zint(unavailable);
  if (zint == nullptr) return Fail(EncodeFailure::MessageRejected, std::move(unavailable));
  // The deleter frees the symbol on every return below, including the failures.
  SymbolPtr symbol(zint->Create(), SymbolDeleter{zint->Delete});
  if (!symbol) return Fail(EncodeFailure::MessageRejected, "out of memory");
  symbol->symbology = entry->Symbology;
  symbol->input_mode = entry->InputMode;
  if (IsComposite(*entry)) {
    // Without a 2D part, the whole message is encoded as the fallback linear symbology.
    if (options.Secondary.empty()) {
      symbol->symbology = entry->WithoutComposite;
    } else {
      // The primary buffer holds kPrimaryBytes characters plus the terminator written below.
      if (data.size() > kPrimaryBytes) return Fail(EncodeFailure::MessageTooLong, {});
      std::memcpy(symbol->primary, data.data(), data.size());
      symbol->primary[data.size()] = '\0';
      // The 2D part replaces data, and CompositeData adds GS1 mode to the entry's input mode.
      data = CompositeData(options.Secondary, &symbol->input_mode);
    }
  }
  ApplyOptions(*symbol, *entry, options);

  const int error = zint->Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                    static_cast<int>(data.size()));
  // Codes below ZINT_ERROR are warnings, so the symbol is still used.
  if (error >= ZINT_ERROR) return Fail(EncodeFailure::MessageRejected, symbol->errtxt);
  if (symbol->rows <= 0 || symbol->width <= 0) return Fail(EncodeFailure::NoSymbolFits, {});

  CopyModules(*symbol);
  text_ = reinterpret_cast<const char*>(symbol->text);
  // Text and entry are set only after the modules are copied, so all three describe the same
  // success.
  entry_ = entry;
  EncodeResult result;
  result.Symbol = ModulePattern{symbol->rows, symbol->width, cells_.data()};
  result.Chosen.Rows = symbol->rows;
  return result;
}

// Column c is bit c & 7 of byte c >> 3, low bit first; column 10 is byte 1, bit 2.
void LinearEncoder::CopyModules(const zint_symbol& symbol) {
  const int32_t rows = symbol.rows, columns = symbol.width;
  cells_.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0);
  heights_.assign(static_cast<size_t>(rows), 0.0f);
  float given = 0.0f;
  int32_t unset = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const bool dark = ((symbol.encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0;
      cells_[static_cast<size_t>(r * columns + c)] = dark ? 1 : 0;
    }
    heights_[static_cast<size_t>(r)] = symbol.row_height[r];
    given += symbol.row_height[r];
    if (symbol.row_height[r] <= 0.0f) ++unset;
  }
  // Rows the library left without a height share what remains of the symbol's height (the
  // library keeps that share at half a module or more).
  if (unset == 0) return;
  // If the symbol height is 50, two rows have 10 each and three rows are unset, each unset row
  // gets (50 - 20) / 3 = 10. If nothing remains, each unset row gets 1.
  const float remaining = (symbol.height - given) / static_cast<float>(unset);
  const float share = remaining > 0.0f ? remaining : 1.0f;
  for (float& height : heights_) {
    if (height <= 0.0f) height = share;
  }
}

}  // namespace tarn::linear
