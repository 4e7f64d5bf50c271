/*
 * Keeps a control's named values in memory and converts them to and from text. MemoryPropertyBag
 * matches names linearly through SameName. PropertyBagText renders entries through ValueText and
 * EscapedText. ParsePropertyBagText reads lines back through Trim and Unquoted, and stores every
 * value as text, so conversion waits for Read and its ChangeType.
 */
#include "automation/property_bag.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "automation/automation_status.h"
#include "core/code_page.h"

namespace tarn::automation {
namespace {

// Only ASCII letters are folded, so bytes of UTF-8 sequences compare exactly; names of different
// lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Carriage returns are stripped only from the end, so lines of CRLF text parse the same as LF
// text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string EscapedText(std::u16string_view text) {
  std::string out = "\"";
  for (char c : Utf16ToUtf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escape;
        } else {
          out.push_back(c);
        }
    }
  }
  return out + "\"";
}

std::string FloatText(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "0";
}

// The text of one value, or std::nullopt for a value without a text form.
std::optional<std::string> ValueText(const Variant& value) {
  switch (value.Type()) {
    case VarType::Text: return EscapedText(value.TextOrNull().value_or(u""));
    // Narrowing back to float before printing gives the float's shortest form: 0.1f prints as 0.1
    // rather than as the widened double 0.10000000149011612.
    case VarType::R4: return FloatText(static_cast<float>(value.Real()));
    case VarType::R8: {
      char buffer[32];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.Real());
      return error == std::errc() ? std::string(buffer, end) : "0";
    }
    case VarType::I2:
    case VarType::UI2:
    case VarType::I4:
    case VarType::UI4:
    case VarType::Bool: return std::to_string(value.Integer());
    default: return std::nullopt;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The quoted value starting at text[0] == '"', unescaped to UTF-8; std::nullopt when malformed.
std::optional<std::string> Unquoted(std::string_view text) {
  std::string out;
  size_t i = 1;
  for (; i < text.size() && text[i] != '"'; ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out.push_back('\\'); break;
      case '"': out.push_back('"'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        if (i + 4 >= text.size()) return std::nullopt;
        int code = 0;
        for (size_t k = 1; k <= 4; ++k) {
          const int digit = HexValue(text[i + k]);
          if (digit < 0) return std::nullopt;
          code = code * 16 + digit;
        }
        if (code > 0x7F) return std::nullopt;  // only control characters are escaped
        out.push_back(static_cast<char>(code));
        i += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  // i equals the size when no closing quote was found; anything other than spaces or tabs after
  // the closing quote, as in "a" b, also rejects the value.
  if (i >= text.size() || !Trim(text.substr(i + 1)).empty()) return std::nullopt;
  return out;
}

}  // namespace

Status MemoryPropertyBag::Read(std::string_view name, VarType type, Variant* value) {
  const Variant* stored = Find(name);
  if (stored == nullptr) return kInvalidArgument;
  return ChangeType(*stored, type, value);
}

Status MemoryPropertyBag::Write(std::string_view name, const Variant& value) {
  // The set failure is checked before any lookup, so a failing write leaves both the entries and
  // their order unchanged.
  if (writeFailure_ != kOk) return writeFailure_;
  auto it = std::find_if(entries_.begin(), entries_.end(), [name](const auto& e) { return SameName(e.first, name); });
  // Replacing in place keeps the entry at the position of its first write, so the text form keeps
  // a stable order.
  if (it != entries_.end()) it->second = value;
  else entries_.emplace_back(std::string(name), value);
  return kOk;
}

const Variant* MemoryPropertyBag::Find(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (SameName(key, name)) return &value;
  }
  return nullptr;
}

void MemoryPropertyBag::Remove(std::string_view name) {
  std::erase_if(entries_, [name](const auto& e) { return SameName(e.first, name); });
}

std::string PropertyBagText(const MemoryPropertyBag& bag) {
  std::string text;
  for (const auto& [key, value] : bag.Entries()) {
    if (auto valueText = ValueText(value)) text += key + " = " + *valueText + "\n";
  }
  return text;
}

std::optional<MemoryPropertyBag> ParsePropertyBagText(std::string_view text, std::string* error) {
  MemoryPropertyBag bag;
  // Every line is counted, blank and comment lines included, so the number in an error matches the
  // line in the text.
  int lineNumber = 0;
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = "line " + std::to_string(lineNumber) + ": " + reason;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    // find returns npos on a last line without a newline; min turns that into the text's end, and
    // the removal below then empties text.
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail("expected Key = Value");
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty()) return fail("empty key");
    std::string utf8(value);
    // Only a value starting with a quote is unescaped; a bare value such as 12 is kept as the text
    // "12" and converts when read.
    if (!value.empty() && value.front() == '"') {
      auto unquoted = Unquoted(value);
      if (!unquoted) return fail("malformed quoted value");
      utf8 = std::move(*unquoted);
    }
    // A key repeated in the text overwrites the earlier value, so the last value wins at the first
    // one's position.
    if (bag.Write(key, Variant::Text(Utf8ToUtf16(utf8))) != kOk) return fail("the value cannot be stored");
  }
  return bag;
}

}  // namespace tarn::automation
