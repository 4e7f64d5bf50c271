#pragma once
// Named, typed values a host keeps a control's properties in (form designers that write text
// files use these), with an in-memory bag and its text form of "Key = Value" lines.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/variant.h"

namespace tarn::automation {

class PropertyBag {
 public:
  virtual ~PropertyBag() = default;
  // Reads the value of name converted to type (ChangeType). kInvalidArgument when the bag has no
  // such name, the conversion's status when the value does not convert; *value untouched then.
  virtual Status Read(std::string_view name, VarType type, Variant* value) = 0;
  // Writes the value under name, replacing a value of the same name. kOk or the bag's failure.
  virtual Status Write(std::string_view name, const Variant& value) = 0;
};

// Names compare without regard to ASCII case; entries keep the order of their first write.
class MemoryPropertyBag final : public PropertyBag {
 public:
  Status Read(std::string_view name, VarType type, Variant* value) override;
  Status Write(std::string_view name, const Variant& value) override;

  const std::vector<std::pair<std::string, Variant>>& Entries() const { return entries_; }
  // The stored value of name, or null.
  const Variant* Find(std::string_view name) const;
  void Remove(std::string_view name);
  // Makes every later Write fail with status (kOk to write again), as a full or read-only medium does.
  void FailWritesWith(Status status) { writeFailure_ = status; }

 private:
  std::vector<std::pair<std::string, Variant>> entries_;
  Status writeFailure_ = kOk;
};

// One "Key = Value" line per entry. Text is written in double quotes as UTF-8 with \\, \", \n, \r,
// \t and \u00XX escapes for control characters; numbers as decimals (floats in their shortest
// exact form), booleans as -1 or 0. Pictures and empty values have no text form and are left out.
std::string PropertyBagText(const MemoryPropertyBag& bag);

// Reads the text form back. A quoted value becomes text with its escapes resolved; a bare value
// becomes text too and converts when read, as a form file's values do. Blank lines and lines
// starting with '#' are skipped. std::nullopt with *error set (line number and reason) when a
// line has no '=' or an empty key, or a quoted value is not closed or has a bad escape.
std::optional<MemoryPropertyBag> ParsePropertyBagText(std::string_view text, std::string* error);

}  // namespace tarn::automation
