#pragma once
// The platform-free core of a control: property reads and writes with their rules and
// notifications, SetSize, SetStructuredAppend, and the symbol queries. The symbology controls
// derive from it and supply the encoder; drawing and the exports are added on top (render/).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/control_rules.h"
#include "core/control_state.h"
#include "core/device.h"
#include "core/host_site.h"
#include "core/status.h"

namespace tarn {

// Which request runs the encoder. Some symbologies encode differently per entry point (Data
// Matrix: the paint path forces ASCII after an escape and draws Base256 at 18 x 18 or larger;
// GetPatternData leaves out the structured append header).
enum class EntryPoint { Paint, Export, Render, ActualSize, ActualRC, PatternData };

constexpr bool IsPaintPath(EntryPoint entry) { return entry == EntryPoint::Paint || entry == EntryPoint::Export; }

// Host text as the interface passes it: std::nullopt is a null string, which writes nothing.
using TextArg = std::optional<std::u16string_view>;

class Control {
 public:
  // rules must outlive the control (each control passes its constant rules); site may be null (no
  // host); screen is the device that stands for the screen and must outlive the control (null
  // means a 96 dpi screen).
  explicit Control(const ControlRules& rules, HostSite* site = nullptr, const Device* screen = nullptr);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return rules_.Kind; }
  const ControlRules& Rules() const { return rules_; }
  const ControlState& State() const { return state_; }
  // Direct access for loads of persisted properties and for encoders that write properties back.
  ControlState& MutableState() { return state_; }
  const Device& Screen() const { return *screen_; }
  void SetScreen(const Device* screen);
  void SetSite(HostSite* site) { site_ = site; }

  // Property reads return the stored value. Booleans read as -1 / 0. Every member returns
  // kInvalidPointer for a null out pointer.
  // Property writes store by the control's rule and notify (repaint, data change, save mark);
  // they return kOk, or kNothingDone when the value is not taken (an over-long text).
  Status GetData(std::u16string* value) const;
  Status PutData(TextArg value);
  // Write-only: a read succeeds and leaves value untouched. On Data Matrix a write replaces only
  // the message the encoder reads; elsewhere it is a Data write with its own length limit.
  Status GetFieldVal(std::u16string* value) const;
  Status PutFieldVal(TextArg value);
  Status GetBarColor(uint32_t* value) const;
  Status PutBarColor(uint32_t value);
  Status GetBackColor(uint32_t* value) const;
  Status PutBackColor(uint32_t value);
  Status GetOrientation(int16_t* value) const;
  Status PutOrientation(int16_t value);
  Status GetBorderStyle(int16_t* value) const;
  Status PutBorderStyle(int16_t value);
  Status GetModuleSize(float* value) const;
  Status PutModuleSize(float value);
  Status GetNarrowBarWidth(float* value) const;
  Status PutNarrowBarWidth(float value);
  // True only when exactly -1 is written.
  Status GetHandleTilde(InterfaceBool* value) const;
  Status PutHandleTilde(InterfaceBool value);
  Status GetTruncateSymbol(InterfaceBool* value) const;
  Status PutTruncateSymbol(InterfaceBool value);
  // PDF417 and Hexmark: the host's edit protocol; kNothingDone when the host refuses.
  // Data Matrix and QR Code: does nothing, leaves value untouched.
  Status GetEnabled(InterfaceBool* value) const;
  Status PutEnabled(InterfaceBool value);
  // Hexmark: the interface value v is stored as mode v + 2.
  Status GetMode(int16_t* value) const;
  Status PutMode(int16_t value);
  // Data Matrix: 0 Auto, 1-30 the sizes; stored as a size index one lower.
  Status GetPreferredFormat(int16_t* value) const;
  Status PutPreferredFormat(int16_t value);
  Status GetVersion(int16_t* value) const;
  Status PutVersion(int16_t value);
  Status GetLevel(int16_t* value) const;
  Status PutLevel(int16_t value);
  Status GetMask(int16_t* value) const;
  Status PutMask(int16_t value);
  Status GetErrorCorrectionLevel(int16_t* value) const;
  Status PutErrorCorrectionLevel(int16_t value);
  Status GetColumns(int16_t* value) const;
  Status PutColumns(int16_t value);
  Status GetRows(int16_t* value) const;
  Status PutRows(int16_t value);
  Status GetY2XRatio(float* value) const;
  Status PutY2XRatio(float value);
  // Hexmark: below 0.7 (compared in double precision) or above 3.0 becomes 1.0.
  Status GetRatio(float* value) const;
  Status PutRatio(float value);
  // Hexmark carrier fields: a write of more than 20 converted bytes is not taken.
  Status GetZipCode(std::u16string* value) const;
  Status PutZipCode(TextArg value);
  Status GetCountryCode(std::u16string* value) const;
  Status PutCountryCode(TextArg value);
  Status GetServiceClass(std::u16string* value) const;
  Status PutServiceClass(TextArg value);

  // Linear barcodes. Symbology is stored as written; an entry outside 1 to 91 builds no symbol.
  Status GetSymbology(int16_t* value) const;
  Status PutSymbology(int16_t value);
  Status GetBarHeight(float* value) const;
  Status PutBarHeight(float value);
  Status GetAddCheckDigit(InterfaceBool* value) const;
  Status PutAddCheckDigit(InterfaceBool value);
  Status GetShowText(InterfaceBool* value) const;
  Status PutShowText(InterfaceBool value);
  Status GetBearerBars(int16_t* value) const;
  Status PutBearerBars(int16_t value);
  // The options of single entries, stored as given and read by the encoder of that entry only.
  Status SetSecondaryMessage(TextArg message);
  Status SetCodeOneVersion(int16_t version);
  Status SetMicroPdfColumns(int16_t columns);
  Status SetMicroQrOptions(int16_t version, int16_t level);

  // Data Matrix, QR Code, PDF417: sizes of 0 or less become 100. Hexmark: stored unchanged and
  // the origin reset to (0, 0). No notification.
  Status SetSize(int32_t width, int32_t height);
  // On only when allowSA is exactly -1 and 1 <= symbolID <= symbolCount with symbolCount in
  // 2..16 (Data Matrix) or 2..8 (Hexmark); otherwise off with the stored numbers kept.
  Status SetStructuredAppend(InterfaceBool allowSA, int16_t symbolID, int16_t symbolCount);

  // Symbol queries; each runs the encoder afresh.
  virtual Status GetActualRC(int32_t* rows, int32_t* columns) = 0;
  // screenIsTarget: the screen's resolution when exactly -1, else target's (null target: kInvalidPointer).
  virtual Status GetActualSize(InterfaceBool screenIsTarget, const Device* target, int32_t* width,
                               int32_t* height) = 0;
  // The module pattern as 49 ("1", dark) / 48 ("0", light) elements; buffer holds *size elements.
  virtual Status GetPatternData(uint16_t* buffer, int32_t* size, int16_t* rows, int16_t* columns,
                                InterfaceBool* result) = 0;

 protected:
  // Repaint request, data-change notification, save mark, in that order.
  void NotifyWrite();
  // The device whose resolution GetActualSize uses, or null when target is needed and missing.
  const Device* ResolutionSource(InterfaceBool screenIsTarget, const Device* target) const;

 private:
  template <typename T>
  Status Store(T& field, T value);
  Status StoreText(std::string& field, TextArg value, int32_t limit);

  const ControlRules& rules_;
  ControlState state_;
  HostSite* site_;
  const Device* screen_;
};

}  // namespace tarn
