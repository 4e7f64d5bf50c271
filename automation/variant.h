#pragma once
// The value type of late-bound calls and property bags: a small subset of the platform's
// VARIANT with the same type numbers, so the COM build converts one into the other field by field.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/status.h"

namespace tarn {
class Picture;
}

namespace tarn::automation {

// The platform's VARTYPE numbers of the types the controls use. By-reference forms are the
// base type with kByRef added.
enum class VarType : uint16_t {
  Empty = 0,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  Text = 8,     // BSTR
  Picture = 9,  // the picture object, a dispatch interface on the platform
  Bool = 11,
  UI2 = 18,
  UI4 = 19,
};
inline constexpr uint16_t kByRef = 0x4000;

class Variant {
 public:
  Variant() = default;  // Empty

  static Variant I2(int16_t value) { return Variant(VarType::I2, int64_t{value}); }
  static Variant UI2(uint16_t value) { return Variant(VarType::UI2, int64_t{value}); }
  static Variant I4(int32_t value) { return Variant(VarType::I4, int64_t{value}); }
  static Variant UI4(uint32_t value) { return Variant(VarType::UI4, int64_t{value}); }
  static Variant R4(float value) { return Variant(VarType::R4, double{value}); }
  static Variant R8(double value) { return Variant(VarType::R8, value); }
  // Stored as -1 or 0.
  static Variant Bool(bool value) { return BoolBits(value ? -1 : 0); }
  // A boolean exactly as a caller passed it: hosts may send bits other than -1 and 0, and the
  // controls count only -1 as true for some members.
  static Variant BoolBits(int16_t bits) { return Variant(VarType::Bool, int64_t{bits}); }
  static Variant Text(std::u16string value) { return Variant(VarType::Text, TextValue(std::move(value))); }
  // The null string, which the controls tell apart from the empty one (a null Data writes nothing).
  static Variant NullText() { return Variant(VarType::Text, TextValue()); }
  static Variant PictureObject(std::shared_ptr<Picture> picture) {
    return Variant(VarType::Picture, std::move(picture));
  }
  // By-reference forms: the variant points at the caller's variable, which must outlive it.
  static Variant I2Ref(int16_t* target) { return Variant(VarType::I2, target, true); }
  static Variant I4Ref(int32_t* target) { return Variant(VarType::I4, target, true); }
  static Variant R4Ref(float* target) { return Variant(VarType::R4, target, true); }
  static Variant BoolRef(int16_t* target) { return Variant(VarType::Bool, target, true); }
  static Variant TextRef(std::u16string* target) { return Variant(VarType::Text, target, true); }

  // The base type; by-reference forms report the type they point at.
  VarType Type() const { return type_; }
  bool IsByRef() const { return byRef_; }
  // The VARTYPE number including kByRef.
  uint16_t RawType() const { return static_cast<uint16_t>(static_cast<uint16_t>(type_) | (byRef_ ? kByRef : 0)); }

  // Readers of by-value variants of the matching type (checked by the caller); a by-reference
  // variant reads through its pointer.
  int64_t Integer() const;  // I2, UI2, I4, UI4, Bool
  double Real() const;      // R4, R8
  // Text; std::nullopt for the null string.
  std::optional<std::u16string> TextOrNull() const;
  const std::shared_ptr<Picture>& PictureValue() const { return std::get<std::shared_ptr<Picture>>(payload_); }

  // Pointers of by-reference variants; null when the variant is another form.
  int16_t* I2Target() const { return Target<int16_t>(VarType::I2); }
  int32_t* I4Target() const { return Target<int32_t>(VarType::I4); }
  float* R4Target() const { return Target<float>(VarType::R4); }
  int16_t* BoolTarget() const { return Target<int16_t>(VarType::Bool); }
  std::u16string* TextTarget() const { return Target<std::u16string>(VarType::Text); }

  // Same type and same value (by-reference forms: same pointer).
  friend bool operator==(const Variant& a, const Variant& b) = default;

 private:
  using TextValue = std::optional<std::u16string>;
  using Payload = std::variant<std::monostate, int64_t, double, TextValue, std::shared_ptr<Picture>, int16_t*,
                               int32_t*, float*, std::u16string*>;

  // Builds the payload in place: moving a whole Payload through here made GCC 12 warn falsely
  // (-Wmaybe-uninitialized) about the text alternative in sanitizer builds.
  template <typename T>
  Variant(VarType type, T&& value, bool byRef = false) : type_(type), byRef_(byRef), payload_(std::forward<T>(value)) {}

  template <typename T>
  T* Target(VarType type) const {
    if (!byRef_ || type_ != type) return nullptr;
    return std::get<T*>(payload_);
  }

  VarType type_ = VarType::Empty;
  bool byRef_ = false;
  Payload payload_;
};

// Converts value (by value or by reference) to a by-value variant of type `to` by Automation's
// rules: numbers convert among each other with floats rounded half to even and kOverflow outside
// the target's range; booleans are -1 / 0 and any non-zero number is true; Empty is 0, false or
// the empty text; text converts to a number when it reads as one in the invariant culture
// (leading and trailing blanks allowed; "&H" hexadecimal; "True" and "False" for booleans) and
// numbers to text the way the platform prints them (booleans as "True" / "False", floats to 7 and
// doubles to 15 significant digits). A value already of type `to` is copied unchanged (a
// boolean keeps its bits). A picture converts only to a picture. Returns kOk,
// kOverflow or kTypeMismatch; *out is untouched on failure.
Status ChangeType(const Variant& value, VarType to, Variant* out);

}  // namespace tarn::automation
