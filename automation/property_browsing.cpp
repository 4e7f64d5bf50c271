#include "automation/property_browsing.h"

#include <array>
#include <new>

#include "automation/automation_status.h"
#include "automation/member_table.h"
#include "tessera/dm_size_table.h"

namespace tarn::automation {
namespace {

constexpr std::string_view kOrientationEntries[] = {"0 degree", "90 degrees", "180 degrees", "270 degrees"};
constexpr std::string_view kBorderStyleEntries[] = {"No Border", "Dash Border", "Solid Border"};
constexpr std::string_view kDmModeEntries[] = {"Auto", "Ascii", "C40", "Text", "Base256"};
constexpr std::string_view kQrLevelEntries[] = {"0 - Level L", "1 - Level M", "2 - Level Q", "3 - Level H"};
constexpr std::string_view kQrMaskEntries[] = {"Auto", "0", "1", "2", "3", "4", "5", "6", "7"};
constexpr std::string_view kPdfLevelEntries[] = {"Level 0", "Level 1", "Level 2", "Level 3", "Level 4",
                                                 "Level 5", "Level 6", "Level 7", "Level 8"};
constexpr std::string_view kPdfModeEntries[] = {"Binary", "Text", "Auto"};
constexpr std::string_view kHexmarkModeEntries[] = {"Mode 2", "Mode 3", "Mode 4", "Mode 5"};

// The QR Code versions: "Auto", then "N - SxS" with S = 17 + 4N for N = 1 to 40.
constexpr int kQrVersions = 40;

constexpr void AppendNumber(std::array<char, 16>& text, size_t& length, int number) {
  char digits[4] = {};
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) text[length++] = digits[--count];
}

constexpr void AppendText(std::array<char, 16>& text, size_t& length, std::string_view part) {
  for (char c : part) text[length++] = c;
}

struct VersionLabelTable {
  std::array<std::array<char, 16>, kQrVersions + 1> Text{};
  std::array<size_t, kQrVersions + 1> Length{};

  constexpr VersionLabelTable() {
    AppendText(Text[0], Length[0], "Auto");
    for (int n = 1; n <= kQrVersions; ++n) {
      const int side = 17 + 4 * n;
      AppendNumber(Text[n], Length[n], n);
      AppendText(Text[n], Length[n], " - ");
      AppendNumber(Text[n], Length[n], side);
      AppendText(Text[n], Length[n], "x");
      AppendNumber(Text[n], Length[n], side);
    }
  }
};

constexpr VersionLabelTable kVersionLabelText;

constexpr std::array<std::string_view, kQrVersions + 1> MakeVersionViews() {
  std::array<std::string_view, kQrVersions + 1> views{};
  for (size_t i = 0; i < views.size(); ++i) views[i] = {kVersionLabelText.Text[i].data(), kVersionLabelText.Length[i]};
  return views;
}

constexpr auto kQrVersionEntries = MakeVersionViews();

struct PropertyList {
  ControlKind Kind;
  MemberId Property;
  std::span<const std::string_view> Entries;
};

constexpr PropertyList kLists[] = {
    {ControlKind::DataMatrix, MemberId::Orientation, kOrientationEntries},
    {ControlKind::QrCode, MemberId::Orientation, kOrientationEntries},
    {ControlKind::Pdf417, MemberId::Orientation, kOrientationEntries},
    {ControlKind::Hexmark, MemberId::Orientation, kOrientationEntries},
    {ControlKind::Linear, MemberId::Orientation, kOrientationEntries},
    {ControlKind::DataMatrix, MemberId::BorderStyle, kBorderStyleEntries},
    {ControlKind::QrCode, MemberId::BorderStyle, kBorderStyleEntries},
    {ControlKind::Pdf417, MemberId::BorderStyle, kBorderStyleEntries},
    {ControlKind::DataMatrix, MemberId::Mode, kDmModeEntries},
    {ControlKind::DataMatrix, MemberId::PreferredFormat, tessera::kDmSizeLabels},
    {ControlKind::QrCode, MemberId::Version, kQrVersionEntries},
    {ControlKind::QrCode, MemberId::Level, kQrLevelEntries},
    {ControlKind::QrCode, MemberId::Mask, kQrMaskEntries},
    {ControlKind::Pdf417, MemberId::ErrorCorrectionLevel, kPdfLevelEntries},
    {ControlKind::Pdf417, MemberId::Mode, kPdfModeEntries},
    {ControlKind::Hexmark, MemberId::Mode, kHexmarkModeEntries},
};

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::span<const std::string_view> PredefinedEntries(ControlKind kind, int32_t dispid) {
  for (const PropertyList& list : kLists) {
    if (list.Kind != kind) continue;
    const MemberRow* row = FindMember(kind, list.Property);
    if (row != nullptr && row->Dispid == dispid) return list.Entries;
  }
  return {};
}

Status GetPredefinedStrings(ControlKind kind, int32_t dispid, std::vector<std::u16string>* strings,
                            std::vector<uint32_t>* cookies) {
  if (strings == nullptr || cookies == nullptr) return kInvalidPointer;
  strings->clear();
  cookies->clear();
  const auto entries = PredefinedEntries(kind, dispid);
  if (entries.empty()) return kNothingDone;
  try {
    for (size_t i = 0; i < entries.size(); ++i) {
      strings->push_back(Widen(entries[i]));
      cookies->push_back(static_cast<uint32_t>(i));
    }
  } catch (const std::bad_alloc&) {
    // Nothing half-built goes back to the host.
    strings->clear();
    cookies->clear();
    return kOutOfMemory;
  }
  return kOk;
}

Status GetPredefinedValue(ControlKind kind, int32_t dispid, uint32_t cookie, Variant* value) {
  if (value == nullptr) return kInvalidPointer;
  const auto entries = PredefinedEntries(kind, dispid);
  if (entries.empty()) return kNothingDone;
  if (cookie >= entries.size()) return kInvalidArgument;
  *value = Variant::I2(static_cast<int16_t>(cookie));
  return kOk;
}

Status GetDisplayString(ControlShell& shell, int32_t dispid, std::u16string* text) {
  if (text == nullptr) return kInvalidPointer;
  const auto entries = PredefinedEntries(shell.Kind(), dispid);
  if (entries.empty()) return kNothingDone;
  Variant current;
  if (shell.Invoke(dispid, kInvokePropertyGet, {}, &current) != kOk) return kNothingDone;
  const int64_t index = current.Integer();
  if (index < 0 || index >= static_cast<int64_t>(entries.size())) return kNothingDone;
  *text = Widen(entries[static_cast<size_t>(index)]);
  return kOk;
}

Status MapPropertyToPage(ControlKind kind, int32_t dispid) {
  return PredefinedEntries(kind, dispid).empty() ? kNothingDone : kNotImplemented;
}

}  // namespace tarn::automation
