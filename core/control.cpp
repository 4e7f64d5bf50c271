/*
 * Implements the shared property code of every control: each getter copies a stored value out
 * through a null-checked pointer, and each setter converts the value, checks it against the
 * control's ControlRules and stores it in one ControlState. Text enters as UTF-16 and is held as
 * ANSI code-page bytes, cut at the first NUL and limited in converted bytes rather than
 * characters. Most writes finish with NotifyWrite, which asks the site for a repaint and a
 * data-change notice and then sets the save mark. Enabled follows its own edit sequence, and
 * SetSize and SetStructuredAppend notify nothing.
 */
#include "core/control.h"

#include "core/code_page.h"

namespace tarn {
namespace {

// The 96 x 96 dpi device used when no screen is given, either at construction or through
// SetScreen.
const FixedDevice kDefaultScreen(kDefaultScreenResolution, kDefaultScreenResolution);

// Text as the message buffer keeps it: converted, and ending at the first NUL like the
// NUL-terminated buffer it stands for.
std::string ToMessageBytes(std::u16string_view text) {
  std::string bytes = ToAnsi(text);
  // A host string may contain an embedded NUL; everything from it on is dropped, so "AB\0C" is
  // stored as "AB".
  const size_t end = bytes.find('\0');
  if (end != std::string::npos) bytes.resize(end);
  return bytes;
}

template <typename T>
Status Read(T* out, const T& value) {
  if (out == nullptr) return kInvalidPointer;
  *out = value;
  return kOk;
}

Status ReadText(std::u16string* out, const std::string& bytes) {
  if (out == nullptr) return kInvalidPointer;
  *out = FromAnsi(bytes);
  return kOk;
}

// Bools go out through ToInterfaceBool, not as the stored C++ bool.
Status ReadBool(InterfaceBool* out, bool value) { return Read(out, ToInterfaceBool(value)); }

}  // namespace

// Every other field keeps its ControlState default; only Mode comes from the rules.
ControlState InitialState(const ControlRules& rules) {
  ControlState state;
  state.Mode = rules.InitialMode;
  return state;
}

Control::Control(const ControlRules& rules, HostSite* site, const Device* screen)
    : rules_(rules), state_(InitialState(rules)), site_(site), screen_(screen ? screen : &kDefaultScreen) {}

void Control::SetScreen(const Device* screen) { screen_ = screen ? screen : &kDefaultScreen; }

// The save mark is set even without a site, so a control with no host still records that it
// changed.
void Control::NotifyWrite() {
  if (site_ != nullptr) {
    site_->RequestRepaint();
    site_->NotifyDataChanged();
  }
  state_.SaveMark = true;
  if (site_ != nullptr) site_->NotifySaveMark();
}

// Stores unconditionally and notifies even when the value is unchanged; PutBarColor is the only
// setter here that checks for this first.
template <typename T>
Status Control::Store(T& field, T value) {
  field = value;
  NotifyWrite();
  return kOk;
}

// A null text returns kOk with no change and no notification. The limit counts converted bytes, so
// with UTF-8 a 7-character text of 3-byte characters is 21 bytes and fails a limit of 20.
// Comparing as int64 keeps the check signed.
Status Control::StoreText(std::string& field, TextArg value, int32_t limit) {
  if (!value) return kOk;
  std::string bytes = ToMessageBytes(*value);
  // A rejected text leaves the field as it was and sends no notification.
  if (static_cast<int64_t>(bytes.size()) > limit) return kNothingDone;
  field = std::move(bytes);
  NotifyWrite();
  return kOk;
}

// Only exactly kTrue selects the screen. Any other value selects target, which may be null; the
// caller has to handle that.
const Device* Control::ResolutionSource(InterfaceBool screenIsTarget, const Device* target) const {
  return screenIsTarget == kTrue ? screen_ : target;
}

Status Control::GetData(std::u16string* value) const { return ReadText(value, state_.Data); }

Status Control::PutData(TextArg value) {
  if (!value) return kOk;
  std::string bytes = ToMessageBytes(*value);
  if (static_cast<int64_t>(bytes.size()) > rules_.Limits.DataBytes) return kNothingDone;
  // Message is copied before Data takes the bytes by move; swapping these two lines would leave
  // Message empty.
  state_.Message = bytes;
  state_.Data = std::move(bytes);
  NotifyWrite();
  return kOk;
}

Status Control::GetFieldVal(std::u16string*) const { return kOk; }

Status Control::PutFieldVal(TextArg value) {
  if (!value) return kOk;
  std::string bytes = ToMessageBytes(*value);
  if (static_cast<int64_t>(bytes.size()) > rules_.Limits.FieldValBytes) return kNothingDone;
  // Data is copied before Message takes the bytes by move. With FieldValKeepsData, Data keeps the
  // last PutData text while the encoder reads the new bytes.
  if (!rules_.FieldValKeepsData) state_.Data = bytes;
  state_.Message = std::move(bytes);
  NotifyWrite();
  return kOk;
}

Status Control::GetBarColor(uint32_t* value) const { return Read(value, state_.BarColor); }

Status Control::PutBarColor(uint32_t value) {
  // Rewriting the same colour is not a change, except where the rules say it always notifies.
  if (value == state_.BarColor && !rules_.SameBarColorNotifies) return kOk;
  return Store(state_.BarColor, value);
}

Status Control::GetBackColor(uint32_t* value) const { return Read(value, state_.BackColor); }
Status Control::PutBackColor(uint32_t value) { return Store(state_.BackColor, value); }
Status Control::GetOrientation(int16_t* value) const { return Read(value, state_.Orientation); }
Status Control::PutOrientation(int16_t value) { return Store(state_.Orientation, value); }
Status Control::GetBorderStyle(int16_t* value) const { return Read(value, state_.BorderStyle); }
Status Control::PutBorderStyle(int16_t value) { return Store(state_.BorderStyle, value); }
Status Control::GetModuleSize(float* value) const { return Read(value, state_.ModuleSize); }
Status Control::PutModuleSize(float value) { return Store(state_.ModuleSize, value); }
Status Control::GetNarrowBarWidth(float* value) const { return Read(value, state_.NarrowBarWidth); }
Status Control::PutNarrowBarWidth(float value) { return Store(state_.NarrowBarWidth, value); }
Status Control::GetHandleTilde(InterfaceBool* value) const { return ReadBool(value, state_.HandleTilde); }
// Only exactly kTrue stores true; any other non-zero value stores false.
Status Control::PutHandleTilde(InterfaceBool value) { return Store(state_.HandleTilde, value == kTrue); }
Status Control::GetTruncateSymbol(InterfaceBool* value) const { return ReadBool(value, state_.TruncateSymbol); }
Status Control::PutTruncateSymbol(InterfaceBool value) { return Store(state_.TruncateSymbol, value == kTrue); }

Status Control::GetEnabled(InterfaceBool* value) const {
  // Without the edit protocol, the value is neither written nor null-checked, and kOk is returned.
  if (!rules_.EnabledEditProtocol) return kOk;
  return ReadBool(value, state_.Enabled);
}

Status Control::PutEnabled(InterfaceBool value) {
  if (!rules_.EnabledEditProtocol) return kOk;
  // The host's standard edit protocol: ask first, store, mark, announce, then repaint.
  const bool frozen = site_ != nullptr && site_->EventsFrozen();
  // While the site's events are frozen, the host is not asked and the change is not announced.
  // With no site the value is stored without asking.
  if (site_ != nullptr && !frozen && !site_->RequestEdit(kDispidEnabled)) return kNothingDone;
  // Unlike the bool setters above, any non-zero value counts as true here.
  state_.Enabled = value != 0;
  // This sequence replaces NotifyWrite: the save mark comes first, then the announcement, repaint
  // and data-change notice.
  state_.SaveMark = true;
  if (site_ != nullptr) {
    site_->NotifySaveMark();
    if (!frozen) site_->AnnouncePropertyChanged(kDispidEnabled);
    site_->RequestRepaint();
    site_->NotifyDataChanged();
  }
  return kOk;
}

Status Control::GetMode(int16_t* value) const {
  return Read(value, static_cast<int16_t>(state_.Mode - rules_.ModeOffset));
}

// With a ModeOffset of 2, writing 2 stores 4 and GetMode reads back 2. The sum is cast to int16_t,
// so it wraps at the top of that range.
Status Control::PutMode(int16_t value) { return Store(state_.Mode, static_cast<int16_t>(value + rules_.ModeOffset)); }

Status Control::GetPreferredFormat(int16_t* value) const {
  return Read(value, static_cast<int16_t>(state_.DmSizeIndex + 1));
}
// Writing 5 stores index 4; writing 0 (Auto) stores -1, the ControlState default.
Status Control::PutPreferredFormat(int16_t value) {
  return Store(state_.DmSizeIndex, static_cast<int16_t>(value - 1));
}

Status Control::GetVersion(int16_t* value) const { return Read(value, state_.Version); }
Status Control::PutVersion(int16_t value) { return Store(state_.Version, value); }
Status Control::GetLevel(int16_t* value) const { return Read(value, state_.Level); }
Status Control::PutLevel(int16_t value) { return Store(state_.Level, value); }
Status Control::GetMask(int16_t* value) const { return Read(value, state_.Mask); }
Status Control::PutMask(int16_t value) { return Store(state_.Mask, value); }
Status Control::GetErrorCorrectionLevel(int16_t* value) const { return Read(value, state_.ErrorCorrectionLevel); }
Status Control::PutErrorCorrectionLevel(int16_t value) { return Store(state_.ErrorCorrectionLevel, value); }
Status Control::GetColumns(int16_t* value) const { return Read(value, state_.Columns); }
Status Control::PutColumns(int16_t value) { return Store(state_.Columns, value); }
Status Control::GetRows(int16_t* value) const { return Read(value, state_.Rows); }
Status Control::PutRows(int16_t value) { return Store(state_.Rows, value); }
Status Control::GetY2XRatio(float* value) const { return Read(value, state_.Y2XRatio); }
Status Control::PutY2XRatio(float value) { return Store(state_.Y2XRatio, value); }
Status Control::GetRatio(float* value) const { return Read(value, state_.Ratio); }

Status Control::PutRatio(float value) {
  const double ratio = value;
  // The float is widened before comparing, so 0.7f (about 0.69999999 as a double) falls below 0.7
  // and is stored as 1.0. A value of 2.5 is stored unchanged.
  return Store(state_.Ratio, (ratio < 0.7 || ratio > 3.0) ? 1.0f : value);
}

Status Control::GetZipCode(std::u16string* value) const { return ReadText(value, state_.ZipCode); }
// Carrier fields share the fixed kCarrierFieldBytes limit, not the rules' MessageLimits.
Status Control::PutZipCode(TextArg value) { return StoreText(state_.ZipCode, value, kCarrierFieldBytes); }
Status Control::GetCountryCode(std::u16string* value) const { return ReadText(value, state_.CountryCode); }
Status Control::PutCountryCode(TextArg value) { return StoreText(state_.CountryCode, value, kCarrierFieldBytes); }
Status Control::GetServiceClass(std::u16string* value) const { return ReadText(value, state_.ServiceClass); }
Status Control::PutServiceClass(TextArg value) {
  return StoreText(state_.ServiceClass, value, kCarrierFieldBytes);
}

Status Control::SetSize(int32_t width, int32_t height) {
  // Neither branch calls NotifyWrite or sets the save mark.
  if (rules_.Size == SizeWrite::StoredAtOrigin) {
    state_.Box = DrawingBox{0, 0, width, height};
    return kOk;
  }
  // Width and height are replaced independently, so (0, 250) becomes 100 x 250 with the origin
  // unchanged.
  state_.Box.Width = width > 0 ? width : 100;
  state_.Box.Height = height > 0 ? height : 100;
  return kOk;
}

Status Control::GetSymbology(int16_t* value) const { return Read(value, state_.Symbology); }
Status Control::PutSymbology(int16_t value) { return Store(state_.Symbology, value); }
Status Control::GetBarHeight(float* value) const { return Read(value, state_.BarHeight); }
Status Control::PutBarHeight(float value) { return Store(state_.BarHeight, value); }
// Any non-zero value is true here: hosts that pass 1 for a checked box mean the same as -1.
Status Control::GetAddCheckDigit(InterfaceBool* value) const { return ReadBool(value, state_.AddCheckDigit); }
Status Control::PutAddCheckDigit(InterfaceBool value) { return Store(state_.AddCheckDigit, value != kFalse); }
Status Control::GetShowText(InterfaceBool* value) const { return ReadBool(value, state_.ShowText); }
Status Control::PutShowText(InterfaceBool value) { return Store(state_.ShowText, value != kFalse); }
Status Control::GetBearerBars(int16_t* value) const { return Read(value, state_.BearerBars); }
Status Control::PutBearerBars(int16_t value) { return Store(state_.BearerBars, value); }

Status Control::SetSecondaryMessage(TextArg message) {
  // The secondary message shares the Data byte limit.
  return StoreText(state_.SecondaryMessage, message, rules_.Limits.DataBytes);
}
Status Control::SetCodeOneVersion(int16_t version) { return Store(state_.CodeOneVersion, version); }
Status Control::SetMicroPdfColumns(int16_t columns) { return Store(state_.MicroPdfColumns, columns); }
Status Control::SetMicroQrOptions(int16_t version, int16_t level) {
  // Version is assigned directly, so the single Store call on level sends one notification
  // covering both.
  state_.MicroQrVersion = version;
  return Store(state_.MicroQrLevel, level);
}

Status Control::SetStructuredAppend(InterfaceBool allowSA, int16_t symbolID, int16_t symbolCount) {
  const int16_t maxCount = rules_.MaxStructuredAppendCount;
  auto& sa = state_.StructuredAppend;
  // With a MaxStructuredAppendCount of 8, (kTrue, 3, 8) is taken. (kTrue, 3, 9) and (kTrue, 0, 4)
  // turn structured append off.
  if (allowSA == kTrue && symbolCount >= 2 && symbolCount <= maxCount && symbolID >= 1 && symbolID <= symbolCount) {
    sa = StructuredAppendState{true, symbolID, symbolCount};
  } else {
    // Only the flag is cleared; the last accepted SymbolID and SymbolCount stay stored. Nothing is
    // notified, and the result is kOk either way.
    sa.On = false;
  }
  return kOk;
}

}  // namespace tarn
