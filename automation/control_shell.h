#pragma once
// What the automation shell adds around one portable control: the extent the host gives it, the
// object-safety options, the members that reach platform resources (files, clipboard, device
// handles), and late-bound calls by DISPID. The COM build puts its interfaces on this object;
// the persistence (automation/persistence.h) and the property browsing work on it too.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "automation/device_table.h"
#include "automation/member_table.h"
#include "automation/variant.h"
#include "core/control.h"
#include "render/symbol_control.h"

namespace tarn::automation {

// The control's size in the framework's units of 0.01 mm, persisted as "_cx" and "_cy". It is the
// host's business and is kept apart from the DrawingBox, which drawing sets.
struct Extent {
  uint32_t Cx = 0;
  uint32_t Cy = 0;
  friend bool operator==(const Extent&, const Extent&) = default;
};
// The framework's initial extent: two inches square.
inline constexpr Extent kInitialExtent{5080, 5080};

// The host's ambient properties as far as the shell asks for them.
class AmbientSource {
 public:
  virtual ~AmbientSource() = default;
  // Whether the host runs its document (true) or designs it (false); std::nullopt when it cannot tell.
  virtual std::optional<bool> UserMode() const { return std::nullopt; }
};

// Object-safety option bits.
inline constexpr uint32_t kSafeForUntrustedCaller = 1;
inline constexpr uint32_t kSafeForUntrustedData = 2;
inline constexpr uint32_t kSafetyOptions = kSafeForUntrustedCaller | kSafeForUntrustedData;

// Late-bound call kinds (bit flags; a host may combine Method and PropertyGet).
inline constexpr uint16_t kInvokeMethod = 1;
inline constexpr uint16_t kInvokePropertyGet = 2;
inline constexpr uint16_t kInvokePropertyPut = 4;
inline constexpr uint16_t kInvokePropertyPutRef = 8;

class ControlShell {
 public:
  // The control (and devices, ambient, when given) must outlive the shell. A shell over a plain
  // Control answers the drawing members with kNotImplemented.
  explicit ControlShell(SymbolControl& control, const DeviceTable* devices = nullptr,
                        const AmbientSource* ambient = nullptr);
  explicit ControlShell(Control& control, const DeviceTable* devices = nullptr, const AmbientSource* ambient = nullptr);

  Control& Core() { return control_; }
  const Control& Core() const { return control_; }
  ControlKind Kind() const { return control_.Kind(); }
  // Why the last request built no symbol, in the encoder's words; empty when it built one or the
  // control does not draw.
  std::string_view LastFailure() const { return drawing_ == nullptr ? std::string_view() : drawing_->LastFailure(); }

  Extent GetExtent() const { return extent_; }
  void SetExtent(Extent extent) { extent_ = extent; }

  void SetDevices(const DeviceTable* devices) { devices_ = devices; }
  void SetAmbient(const AmbientSource* ambient) { ambient_ = ambient; }
  // The host's user mode; true when the host cannot tell.
  bool UserMode() const;

  // ---- Object safety ----
  // Both options are supported and enabled from creation.
  void GetSafetyOptions(uint32_t* supported, uint32_t* enabled) const;
  // Sets the options of mask to those of enabled. kFailed (nothing changed) when mask names an
  // option outside kSafetyOptions. A host that sets kSafeForUntrustedCaller here declares that
  // untrusted scripts drive the control: from then on, until it clears the option again, the
  // file exports refuse with kAccessDenied.
  Status SetSafetyOptions(uint32_t mask, uint32_t enabled);
  // False while a host has declared untrusted callers (see SetSafetyOptions).
  bool FileWritesAllowed() const;

  // ---- Members the shell implements around the control ----
  // SymbolControl's exports, refused with kAccessDenied while file writes are not allowed.
  Status SaveAsBMP(TextArg fileName);
  Status SaveAsWMF(TextArg fileName);
  Status CopyToClipboard();
  Status GetImageData(std::shared_ptr<Picture>* picture);
  // The device handle is looked up in the device table; an unknown handle is kInvalidPointer.
  Status Render(int32_t hdc, int16_t x, int16_t y);
  // With ScreenIsTarget exactly -1 the handle is not looked at.
  Status GetActualSize(InterfaceBool screenIsTarget, int32_t targetHdc, int32_t* width, int32_t* height);

  // ---- Late binding ----
  // The DISPID of a member name of this control's interface (ASCII case ignored); kUnknownName.
  Status GetIDOfName(std::u16string_view name, int32_t* dispid) const;
  // Calls the member dispid of the kind in flags (kInvoke*) with args in call order (first
  // argument first). Property puts take one argument, gets none. By-value arguments are converted
  // by ChangeType (a colour also takes a 32-bit signed integer bit for bit); by-reference
  // arguments must be by-reference variants of exactly the declared type. Returns kMemberNotFound
  // for a DISPID or kind the interface lacks, kBadParamCount, kTypeMismatch or kOverflow for an
  // argument (its index in *argError when argError is not null), else the member's own status.
  // *result (may be null) receives a get's value; methods leave it Empty. kOutOfMemory when
  // the member runs out of memory.
  Status Invoke(int32_t dispid, uint16_t flags, std::span<Variant> args, Variant* result,
                uint32_t* argError = nullptr);

 private:
  Status Dispatch(int32_t dispid, uint16_t flags, std::span<Variant> args, Variant* result, uint32_t* argError);
  DrawSurface* Device(int32_t handle) const;
  Status InvokeGet(MemberId id, ArgType type, Variant* out);
  Status InvokePut(MemberId id, ArgType type, const Variant& value);
  Status InvokeMethod(MemberId id, std::span<const Variant> args, TextArg text);

  Control& control_;
  SymbolControl* drawing_;
  const DeviceTable* devices_;
  const AmbientSource* ambient_;
  Extent extent_ = kInitialExtent;
  uint32_t safetyEnabled_ = kSafetyOptions;
  bool hostDeclaredUntrustedCaller_ = false;
};

}  // namespace tarn::automation
