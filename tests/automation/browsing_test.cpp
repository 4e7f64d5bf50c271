// The value lists property browsers are offered, and the display strings of current values.
#include "automation/property_browsing.h"

#include <gtest/gtest.h>

#include "automation/automation_status.h"
#include "automation/member_table.h"
#include "fake_controls.h"

namespace tarn::automation {
namespace {

using testing::FakeControl;
using tarn::testing::RulesOf;

// One row of the display-string table: the control and property, an optional value to write first,
// and the text expected back.
struct DisplayCase {
  const char* Name;
  ControlKind Kind;
  std::u16string_view Property;
  std::optional<int16_t> Written;  // through the property's write; std::nullopt keeps the initial value
  std::optional<std::u16string> Expected;  // std::nullopt: status 1, no string
};

class DisplayStringTest : public ::testing::TestWithParam<DisplayCase> {};

// The value goes in through the late-bound property put, the path a host uses, and the display
// string is then read for the same DISPID.
TEST_P(DisplayStringTest, NamesTheEntryOfTheCurrentValue) {
  const DisplayCase& c = GetParam();
  FakeControl control(c.Kind);
  ControlShell shell(control);
  const int32_t dispid = FindDispid(c.Kind, c.Property).value();
  if (c.Written) {
    std::vector<Variant> args{Variant::I2(*c.Written)};
    ASSERT_EQ(shell.Invoke(dispid, kInvokePropertyPut, args, nullptr), kOk);
  }
  // The text starts as a sentinel, so a declined request is seen to leave the output alone.
  std::u16string text = u"untouched";
  EXPECT_EQ(GetDisplayString(shell, dispid, &text), c.Expected ? kOk : kNothingDone);
  EXPECT_EQ(text, c.Expected.value_or(u"untouched"));
}

// The cases hit both ends of each list and one step past them. The Data Matrix size list has 31
// entries with Auto at 0, so 30 names the last size and 31 gets no string. A Hexmark mode put of 4
// is past its 4-entry list, which starts at Mode 2 and ends at Mode 5, so it has no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayStringTest,
    ::testing::Values(
        DisplayCase{"DmFirstSize", ControlKind::DataMatrix, u"PreferredFormat", 1, u"10*10"},
        DisplayCase{"DmAuto", ControlKind::DataMatrix, u"PreferredFormat", std::nullopt, u"Auto"},
        DisplayCase{"DmLastSize", ControlKind::DataMatrix, u"PreferredFormat", 30, u"16*48"},
        DisplayCase{"DmPastLastSize", ControlKind::DataMatrix, u"PreferredFormat", 31, std::nullopt},
        DisplayCase{"DmMode", ControlKind::DataMatrix, u"Mode", 4, u"Base256"},
        DisplayCase{"DmBorder", ControlKind::DataMatrix, u"BorderStyle", 2, u"Solid Border"},
        DisplayCase{"QrLargestVersion", ControlKind::QrCode, u"Version", 40, u"40 - 177x177"},
        DisplayCase{"QrFirstVersion", ControlKind::QrCode, u"Version", 1, u"1 - 21x21"},
        DisplayCase{"QrInitialLevel", ControlKind::QrCode, u"Level", std::nullopt, u"1 - Level M"},
        DisplayCase{"QrMaskAuto", ControlKind::QrCode, u"Mask", 0, u"Auto"},
        DisplayCase{"QrMaskSeven", ControlKind::QrCode, u"Mask", 8, u"7"},
        DisplayCase{"PdfLevel", ControlKind::Pdf417, u"ErrorCorrectionLevel", 8, u"Level 8"},
        DisplayCase{"PdfMode", ControlKind::Pdf417, u"Mode", 2, u"Auto"},
        DisplayCase{"HexmarkInitialMode", ControlKind::Hexmark, u"Mode", std::nullopt, u"Mode 4"},
        DisplayCase{"HexmarkModeSix", ControlKind::Hexmark, u"Mode", 4, std::nullopt},
        DisplayCase{"HexmarkOrientation", ControlKind::Hexmark, u"Orientation", 3, u"270 degrees"},
        DisplayCase{"OrientationSeven", ControlKind::QrCode, u"Orientation", 7, std::nullopt},
        DisplayCase{"NegativeOrientation", ControlKind::Pdf417, u"Orientation", -1, std::nullopt},
        DisplayCase{"NoListForData", ControlKind::DataMatrix, u"Data", std::nullopt, std::nullopt},
        DisplayCase{"NoListForHexmarkRatio", ControlKind::Hexmark, u"Ratio", std::nullopt, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.Name); });

// The expected list for one DISPID of one control; Entries 0 marks a property with no list, and
// First is then unused.
struct ListCase {
  ControlKind Kind;
  int32_t Dispid;
  size_t Entries;  // 0: no list
  std::u16string_view First;
};

// Listed properties must give exactly their entries and reject every other cookie. Unlisted ones
// must decline all three requests with nothing done.
TEST(PredefinedListTest, ExactlyTheListedPropertiesOfferListsAndDeclinePropertyPages) {
  const ListCase cases[] = {
      {ControlKind::Hexmark, 8, 4, u"0 degree"},   {ControlKind::Hexmark, 9, 4, u"Mode 2"},
      {ControlKind::Hexmark, 5, 0, u""},           {ControlKind::Hexmark, 6, 0, u""},
      {ControlKind::QrCode, 5, 4, u"0 degree"},    {ControlKind::QrCode, 6, 3, u"No Border"},
      {ControlKind::QrCode, 8, 41, u"Auto"},       {ControlKind::QrCode, 9, 4, u"0 - Level L"},
      {ControlKind::QrCode, 10, 9, u"Auto"},       {ControlKind::QrCode, 7, 0, u""},
      {ControlKind::DataMatrix, 5, 4, u"0 degree"}, {ControlKind::DataMatrix, 11, 3, u"No Border"},
      {ControlKind::DataMatrix, 14, 5, u"Auto"},   {ControlKind::DataMatrix, 15, 31, u"Auto"},
      {ControlKind::DataMatrix, 3, 0, u""},        {ControlKind::DataMatrix, 6, 0, u""},
      {ControlKind::Pdf417, 5, 4, u"0 degree"},    {ControlKind::Pdf417, 12, 3, u"No Border"},
      {ControlKind::Pdf417, 6, 9, u"Level 0"},     {ControlKind::Pdf417, 7, 3, u"Binary"},
      {ControlKind::Pdf417, 1, 0, u""},            {ControlKind::Pdf417, kDispidEnabled, 0, u""},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.Kind) << " dispid " << c.Dispid);
    // The outputs start non-empty, so the test sees that a declined request clears the strings.
    std::vector<std::u16string> strings{u"stale"};
    std::vector<uint32_t> cookies{99};
    Variant value;
    if (c.Entries == 0) {
      EXPECT_EQ(GetPredefinedStrings(RulesOf(c.Kind), c.Dispid, &strings, &cookies), kNothingDone);
      EXPECT_TRUE(strings.empty());
      EXPECT_EQ(GetPredefinedValue(RulesOf(c.Kind), c.Dispid, 0, &value), kNothingDone);
      EXPECT_EQ(MapPropertyToPage(RulesOf(c.Kind), c.Dispid), kNothingDone);
      continue;
    }
    ASSERT_EQ(GetPredefinedStrings(RulesOf(c.Kind), c.Dispid, &strings, &cookies), kOk);
    ASSERT_EQ(strings.size(), c.Entries);
    EXPECT_EQ(strings.front(), c.First);
    // Each cookie equals its entry's index, and its value is that index as a 16-bit integer, so
    // entry i stands for property value i.
    for (uint32_t i = 0; i < c.Entries; ++i) {
      EXPECT_EQ(cookies[i], i);
      EXPECT_EQ(GetPredefinedValue(RulesOf(c.Kind), c.Dispid, cookies[i], &value), kOk);
      EXPECT_EQ(value, Variant::I2(static_cast<int16_t>(i)));
    }
    // A cookie one past the last entry is refused as an invalid argument.
    EXPECT_EQ(GetPredefinedValue(RulesOf(c.Kind), c.Dispid, static_cast<uint32_t>(c.Entries), &value), kInvalidArgument);
    // Even listed properties decline a property page, but they do it with not implemented rather
    // than nothing done.
    EXPECT_EQ(MapPropertyToPage(RulesOf(c.Kind), c.Dispid), kNotImplemented);
  }
}

// The lists of all five kinds, the linear control included, must each name a property the control
// can read, and no list may be empty.
TEST(PredefinedListTest, EveryListNamesAReadableMemberOfItsControl) {
  for (ControlKind kind : {ControlKind::DataMatrix, ControlKind::QrCode, ControlKind::Pdf417, ControlKind::Hexmark,
                           ControlKind::Linear}) {
    for (const ValueList& list : RulesOf(kind).ValueLists) {
      SCOPED_TRACE(std::string(list.Property));
      EXPECT_NE(FindMember(kind, list.Property, MemberKind::Get), nullptr);
      EXPECT_FALSE(list.Labels.empty());
    }
  }
}

// Dash Border is found by its text, not by its position, and its cookie must give the value 1 on
// the Pdf417 border list.
TEST(PredefinedListTest, DashBorderIsTheValueOne) {
  std::vector<std::u16string> strings;
  std::vector<uint32_t> cookies;
  ASSERT_EQ(GetPredefinedStrings(RulesOf(ControlKind::Pdf417), 12, &strings, &cookies), kOk);
  const auto dash = std::find(strings.begin(), strings.end(), u"Dash Border");
  ASSERT_NE(dash, strings.end());
  Variant value;
  EXPECT_EQ(GetPredefinedValue(RulesOf(ControlKind::Pdf417), 12, cookies[static_cast<size_t>(dash - strings.begin())], &value),
            kOk);
  EXPECT_EQ(value, Variant::I2(1));
}

// Index 0 is Auto, and entry n names version n and its side of 17 + 4n modules; version 1 gives 21
// and version 40 gives 177.
TEST(PredefinedListTest, QrVersionsNameTheirSideLength) {
  const auto entries = PredefinedEntries(RulesOf(ControlKind::QrCode), 8);
  ASSERT_EQ(entries.size(), 41u);
  for (int n = 1; n <= 40; ++n) {
    const std::string side = std::to_string(17 + 4 * n);
    EXPECT_EQ(entries[static_cast<size_t>(n)], std::to_string(n) + " - " + side + "x" + side);
  }
}

}  // namespace
}  // namespace tarn::automation
