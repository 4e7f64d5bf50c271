// The host windows' behaviour without windows: the text conversions, the order and silent stop of
// the settings routines against a control that can refuse a call, the sizes of the buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/logic/demo_settings.h"
#include "hosts/logic/linedesk_settings.h"
#include "hosts/logic/text_conversion.h"

namespace tarn::hosts {
namespace {

using ::testing::ElementsAre;

// Each case pairs a text with ToInt16's expected value, nullopt meaning refused. Halves round to
// even ("2.5" → 2, "3.5" → 4, "-2.5" → -2). Spaces and a leading plus are accepted, and exponents
// are read. Hex, commas and trailing letters are refused. "32767.5" is refused because it rounds
// to 32768, outside int16.
TEST(TextConversion, ConvertsNumbersRoundingHalvesToEven) {
  struct Case {
    const char* Text;
    std::optional<int16_t> Value;
  };
  const Case cases[] = {{"3", 3},        {" 95 ", 95},     {"-7", -7},     {"+4", 4},
                        {"2.5", 2},      {"3.5", 4},       {"-2.5", -2},   {"2.51", 3},
                        {"1e2", 100},    {"32767", 32767}, {"-32768", -32768},
                        {"32768", {}},   {"32767.5", {}},  {"", {}},       {"  ", {}},
                        {"abc", {}},     {"12a", {}},      {"1,5", {}},    {".", {}},
                        {"1e", {}},      {"0x10", {}}};
  // Streaming the text into the failure message names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(ToInt16(c.Text), c.Value) << '"' << c.Text << '"';
  EXPECT_EQ(ToInt32("2147483647"), 2147483647);
  EXPECT_EQ(ToInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ToInt32("70000"), 70000);
  EXPECT_EQ(ToSingle("0.07"), 0.07f);
  EXPECT_EQ(ToSingle("3.0"), 3.0f);
  // 1e39 exceeds the largest float (about 3.4e38), so it is refused.
  EXPECT_EQ(ToSingle("1e39"), std::nullopt);
  EXPECT_EQ(ToSingle(""), std::nullopt);
}

TEST(TextConversion, TildeEscapesEveryUtf8Byte) {
  EXPECT_EQ(ToTildeEscapes(""), "");
  // Every byte becomes ~d and three decimal digits, even plain digits: '1' is 49.
  EXPECT_EQ(ToTildeEscapes("1234"), "~d049~d050~d051~d052");
  EXPECT_EQ(ToTildeEscapes("\xC3\xA9"), "~d195~d169");                   // é: two bytes
  EXPECT_EQ(ToTildeEscapes("\xE2\x82\xAC"), "~d226~d130~d172");          // €: three bytes
  // The explicit length keeps the leading NUL byte, and the tilde itself is escaped as 126.
  EXPECT_EQ(ToTildeEscapes(std::string("\0~", 2)), "~d000~d126");
}

// A control that records each call and refuses the call numbered FailAt (from 0).
struct RecordingControl : DemoControl, LinedeskControl {
  // Each entry is the member's label followed by the value, in call order.
  std::vector<std::string> Calls;
  // -1 matches no index, so no call is refused.
  int FailAt = -1;
  bool Record(const char* member, const std::string& value) {
    std::string call = member;
    Calls.push_back(call += value);
    // The call is recorded before it is judged, so a refused call still appears in Calls. With
    // FailAt 4, the fifth call is recorded and then refused.
    return static_cast<int>(Calls.size()) - 1 != FailAt;
  }
  static std::string Number(float value) {
    std::string text = std::to_string(value);
    // to_string gives six decimals and the trailing zeros are cut: 0.07f gives "0.070000" →
    // "0.07", and 3.0f gives "3.000000" → "3.", keeping the point.
    return text.erase(text.find_last_not_of('0') + 1);
  }
  bool PutData(const std::string& v) override { return Record("Data=", v); }
  bool PutHandleTilde(bool v) override { return Record("HandleTilde=", std::to_string(v)); }
  bool PutRows(int16_t v) override { return Record("Rows=", std::to_string(v)); }
  bool PutColumns(int16_t v) override { return Record("Columns=", std::to_string(v)); }
  bool PutErrorCorrectionLevel(int16_t v) override { return Record("Level=", std::to_string(v)); }
  bool PutMode(int16_t v) override { return Record("Mode=", std::to_string(v)); }
  bool PutTruncateSymbol(bool v) override { return Record("Truncate=", std::to_string(v)); }
  bool PutNarrowBarWidth(float v) override { return Record("NarrowBar=", Number(v)); }
  bool PutY2XRatio(float v) override { return Record("Y2X=", Number(v)); }
  bool PutOrientation(int16_t v) override { return Record("Orientation=", std::to_string(v)); }
  bool PutSymbology(int16_t v) override { return Record("Symbology=", std::to_string(v)); }
  bool PutMessage(const std::string& v) override { return Record("Message=", v); }
  bool PutShowText(bool v) override { return Record("ShowText=", std::to_string(v)); }
  bool PutAddCheckDigit(bool v) override { return Record("CheckDigit=", std::to_string(v)); }
  bool PutBarHeight(float v) override { return Record("BarHeight=", Number(v)); }
  bool SetSecondaryMessage(const std::string& v) override { return Record("43:", v); }
  bool PutBearerBars(int16_t v) override { return Record("47=", std::to_string(v)); }
  bool SetCodeOneVersion(int16_t v) override { return Record("44:", std::to_string(v)); }
  bool SetMicroPdfColumns(int16_t v) override { return Record("45:", std::to_string(v)); }
  // Both values are joined as "a,b", so 3 and 2 record "46:3,2".
  bool SetMicroQrOptions(int16_t a, int16_t b) override {
    std::string both = std::to_string(a);
    return Record("46:", both.append(",").append(std::to_string(b)));
  }
};

// Sets the list selections and number texts a started demo shows. The other fields keep DemoForm's
// defaults, which the next test shows send "1234" and 3 rows and columns.
DemoForm StartedDemo() {
  DemoForm form;
  form.OrientationIndex = 0, form.EcLevelIndex = 2, form.ModeIndex = 0;
  form.NarrowBarWidth = "0.07", form.Y2XRatio = "3.0";
  return form;
}

TEST(DemoSettings, SendsEverySettingInOrderWithTheWhiteSpace) {
  RecordingControl control;
  DemoWhiteSpace whiteSpace;
  EXPECT_TRUE(ApplyDemoSettings(StartedDemo(), control, whiteSpace));
  // ElementsAre checks order as well as content, so the sequence of setters is part of what is
  // tested.
  EXPECT_THAT(control.Calls, ElementsAre("Data=1234", "HandleTilde=0", "Rows=3", "Columns=3", "Level=2", "Mode=0",
                                         "Truncate=0", "NarrowBar=0.07", "Y2X=3.", "Orientation=0"));
  EXPECT_EQ(whiteSpace.Horizontal, 90);
  EXPECT_EQ(whiteSpace.Vertical, 100);
}

TEST(DemoSettings, KeepsRowsAndColumnsWithinWhatTheWindowOffers) {
  struct Case {
    const char* Rows;
    const char* Columns;
    const char* SentRows;
    const char* SentColumns;
  };
  // A value outside what the window offers is replaced by 3, not clamped to the nearest bound:
  // rows 95 give 3, not 90. "10.5" rounds half to even, giving 10.
  const Case cases[] = {{"95", "2", "Rows=3", "Columns=3"},  {"90", "30", "Rows=90", "Columns=30"},
                        {"2", "31", "Rows=3", "Columns=3"},  {"-5", "3", "Rows=3", "Columns=3"},
                        {"10.5", "4", "Rows=10", "Columns=4"}};
  for (const Case& c : cases) {
    RecordingControl control;
    DemoWhiteSpace whiteSpace;
    DemoForm form = StartedDemo();
    form.Rows = c.Rows, form.Columns = c.Columns;
    EXPECT_TRUE(ApplyDemoSettings(form, control, whiteSpace));
    // Calls 2 and 3 are the rows and columns, after Data and HandleTilde.
    EXPECT_EQ(control.Calls[2], c.SentRows) << c.Rows;
    EXPECT_EQ(control.Calls[3], c.SentColumns) << c.Columns;
  }
}

TEST(DemoSettings, UnicodeSendsEscapesWithTildeProcessingWhateverItsBox) {
  RecordingControl control;
  DemoWhiteSpace whiteSpace;
  DemoForm form = StartedDemo();
  // The message is "1é" in UTF-8. HandleTilde is false here, yet 1 is sent.
  form.Unicode = true, form.HandleTilde = false, form.Message = "1\xC3\xA9";
  EXPECT_TRUE(ApplyDemoSettings(form, control, whiteSpace));
  EXPECT_EQ(control.Calls[0], "Data=~d049~d195~d169");
  EXPECT_EQ(control.Calls[1], "HandleTilde=1");
}

// A failed conversion or a refused call ends the routine: what came before was sent, nothing after.
TEST(DemoSettings, StopsSilentlyAtTheFirstFailure) {
  {
    RecordingControl control;
    DemoWhiteSpace whiteSpace{7, 8};
    DemoForm form = StartedDemo();
    form.Rows = "ab";
    EXPECT_FALSE(ApplyDemoSettings(form, control, whiteSpace));
    EXPECT_THAT(control.Calls, ElementsAre("Data=1234", "HandleTilde=0"));
    // The white space is read before any call, so Horizontal is already 90 when the rows fail.
    EXPECT_EQ(whiteSpace.Horizontal, 90);
  }
  {
    RecordingControl control;
    DemoWhiteSpace whiteSpace{7, 8};
    DemoForm form = StartedDemo();
    form.Height = "x";
    EXPECT_FALSE(ApplyDemoSettings(form, control, whiteSpace));
    // The height fails before the first call, so nothing is sent and Vertical keeps its 8.
    EXPECT_TRUE(control.Calls.empty());
    EXPECT_EQ(whiteSpace.Horizontal, 90);  // the width was read before the height failed
    EXPECT_EQ(whiteSpace.Vertical, 8);
  }
  {
    RecordingControl control;
    control.FailAt = 4;  // the level is refused
    DemoWhiteSpace whiteSpace;
    EXPECT_FALSE(ApplyDemoSettings(StartedDemo(), control, whiteSpace));
    // The refused level is the fifth and last call recorded; nothing follows it.
    EXPECT_EQ(control.Calls.size(), 5u);
  }
  {
    // While the window loads, the lists still without a selection stop it at the narrow bar width.
    RecordingControl control;
    DemoWhiteSpace whiteSpace;
    DemoForm form;
    form.ModeIndex = 0;
    EXPECT_FALSE(ApplyDemoSettings(form, control, whiteSpace));
    // Truncate is the last call recorded, so the default form's narrow bar text is where the
    // routine stopped.
    EXPECT_EQ(control.Calls.back(), "Truncate=0");
  }
}

TEST(DemoSettings, FitsTheControlAroundTheSymbolTurnedAtNinetyAndTwoSeventy) {
  const DemoWhiteSpace whiteSpace{90, 100};
  // An index of -1, no selection, fits like the turned orientations 1 and 3.
  const int swapped[] = {1, 3, -1};
  for (const int index : {0, 2}) {
    // Upright, white space adds to the symbol's own sides: 363 + 90 = 453 and 36 + 100 = 136.
    const BoxSize box = FitControlBox(363, 36, index, whiteSpace);
    EXPECT_EQ(box.Width, 453);
    EXPECT_EQ(box.Height, 136);
  }
  for (const int index : swapped) {
    // Turned, the sides swap first, then the white space is added: 36 + 90 = 126 and 363 + 100 =
    // 463.
    const BoxSize box = FitControlBox(363, 36, index, whiteSpace);
    EXPECT_EQ(box.Width, 126);
    EXPECT_EQ(box.Height, 463);
  }
}

TEST(LinedeskSettings, ListsTheNinetyOneSymbologiesNumberedFromOne) {
  int trailingSpaces = 0;
  for (size_t k = 0; k < kSymbologyItems.size(); ++k) {
    // Numbers below ten get a leading zero, so index 5 must start "06 - ".
    std::string number = k + 1 < 10 ? "0" : "";
    number.append(std::to_string(k + 1)).append(" - ");
    EXPECT_EQ(kSymbologyItems[k].substr(0, 5), number);
    trailingSpaces += kSymbologyItems[k].back() == ' ';
  }
  // Exactly three items end with a space; the three checked next are among them.
  EXPECT_EQ(trailingSpaces, 3);
  EXPECT_EQ(kSymbologyItems[5], "06 - Code 128 (Set B) ");
  EXPECT_EQ(kSymbologyItems[15], "16 - EAN Velocity ");
  EXPECT_EQ(kSymbologyItems[81], "82 - USPS PLANET ");
  EXPECT_EQ(kSymbologyItems[kLinedeskStartIndex], "03 - Code 11");
}

TEST(LinedeskSettings, SendsTheCommonSettingsThenTheSymbologysOwnCalls) {
  // These are the calls a default LinedeskForm sends for every type. Only the symbology number,
  // the index plus one, changes per case.
  const std::vector<std::string> common = {"Symbology=3", "Message=1234", "ShowText=0", "CheckDigit=0",
                                           "BarHeight=1.5", "NarrowBar=0.04"};
  struct Case {
    int Index;
    std::vector<std::string> Extra;
  };
  // Indexes 24, 36, 88, 89 and 90 add one symbology-specific call after the common ones; indexes 2
  // and 25 add none.
  const Case cases[] = {{2, {}},
                        {24, {"43:This is the secondary message"}},
                        {25, {}},
                        {36, {"47=1"}},
                        {88, {"44:2"}},
                        {89, {"45:4"}},
                        {90, {"46:3,2"}}};
  for (const Case& c : cases) {
    RecordingControl control;
    LinedeskForm form;
    form.TypeIndex = c.Index;
    EXPECT_TRUE(ApplyLinedeskSettings(form, control));
    std::vector<std::string> expected = common;
    expected[0] = "Symbology=";
    expected[0] += std::to_string(c.Index + 1);
    expected.insert(expected.end(), c.Extra.begin(), c.Extra.end());
    EXPECT_EQ(control.Calls, expected) << c.Index;
  }
  RecordingControl control;
  LinedeskForm form;
  // A bar height that cannot be converted stops the routine after CheckDigit, so index 24's
  // secondary message is never sent.
  form.TypeIndex = 24, form.BarHeight = "tall";
  EXPECT_FALSE(ApplyLinedeskSettings(form, control));
  EXPECT_EQ(control.Calls.back(), "CheckDigit=0");
}

TEST(LinedeskSettings, WhiteSpaceFallsBackToFiftyByFifty) {
  const WhiteSpace32 read = ReadWhiteSpace("60", "70");
  EXPECT_EQ(read.Horizontal, 60);
  EXPECT_EQ(read.Vertical, 70);
  // If either text fails, both sides fall back to 50, not just the one that failed.
  for (const auto& [width, height] : {std::pair{"ab", "70"}, std::pair{"60", ""}}) {
    const WhiteSpace32 fallback = ReadWhiteSpace(width, height);
    EXPECT_EQ(fallback.Horizontal, 50);
    EXPECT_EQ(fallback.Vertical, 50);
  }
}

}  // namespace
}  // namespace tarn::hosts
