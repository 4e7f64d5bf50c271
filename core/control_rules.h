#pragma once
// How one symbology's control differs from the others, as data: each control supplies its
// constant ControlRules and the shared code reads them instead of testing the kind.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/control_state.h"
#include "core/status.h"

namespace tarn {

// The most message bytes a control keeps, through Data and through FieldVal.
struct MessageLimits {
  int32_t DataBytes;
  int32_t FieldValBytes;
};

// What GetActualRC, GetActualSize and GetPatternData report when no symbol fits.
struct NoSymbolAnswer {
  Status Code;
  int32_t Value;
};

// The resolution rule a drawing runs with. Render uses the target's own resolution; the paint
// path (host paints and, for most controls, every export) uses the screen's, scaled for
// high-resolution targets.
enum class ResolutionRule : uint8_t { Render, Paint };

// What SetSize does with the size it is given.
enum class SizeWrite : uint8_t {
  ZeroOrLessBecomes100,  // the origin is kept
  StoredAtOrigin,        // stored unchanged and the origin reset to (0, 0)
};

// A property whose value is an index into fixed labels (label i names the value i): what a property
// browser offers for it. Property is the member's name on the control's interface.
struct ValueList {
  std::string_view Property;
  std::span<const std::string_view> Labels;
};

// The labels every control gives its Orientation and, where it has one, its BorderStyle.
inline constexpr std::string_view kOrientationLabels[] = {"0 degree", "90 degrees", "180 degrees", "270 degrees"};
inline constexpr std::string_view kBorderStyleLabels[] = {"No Border", "Dash Border", "Solid Border"};

struct ControlRules {
  ControlKind Kind;
  MessageLimits Limits;
  // The stored Mode is the interface value plus this offset, and a fresh control starts with
  // InitialMode stored.
  int16_t ModeOffset = 0;
  int16_t InitialMode = 0;
  // Enabled runs the host's edit protocol (ask, store, announce); without it Enabled does nothing.
  bool EnabledEditProtocol = false;
  // A FieldVal write replaces only the message the encoder reads and leaves Data alone.
  bool FieldValKeepsData = false;
  // Rewriting the current BarColor still notifies.
  bool SameBarColorNotifies = false;
  SizeWrite Size = SizeWrite::ZeroOrLessBecomes100;
  // SetStructuredAppend takes symbol counts from 2 up to this.
  int16_t MaxStructuredAppendCount = 16;
  NoSymbolAnswer NoSymbol{kNothingDone, 0};
  // The rule SaveAsBMP draws with.
  ResolutionRule BitmapExportRule = ResolutionRule::Paint;
  // The standard's quiet zone, in modules, around a box fitted to the symbol.
  int32_t QuietZoneModules = 0;
  // The properties a property browser offers as lists.
  std::span<const ValueList> ValueLists = {};
};

// Carrier fields of the Hexmark control (ZipCode, CountryCode, ServiceClass) keep at most 20 bytes.
inline constexpr int32_t kCarrierFieldBytes = 20;

// Initial state of a fresh control with these rules.
ControlState InitialState(const ControlRules& rules);

}  // namespace tarn
