/*
 * Tests the property rules of Control on their own. BareControl stubs the three size and pattern
 * methods to return kOk and takes its rules from a real control of the given kind through
 * testing::RulesOf, so each case checks only how a write is stored, refused or announced. A
 * RecordingHostSite collects, in order, the host events each write raises. State() shows what was
 * persisted, including SaveMark. Every test builds fresh controls, so nothing carries over from
 * one case to the next.
 */
#include "core/control.h"

#include "core/code_page.h"
#include "tests/support/controls.h"

#include <gtest/gtest.h>

#include <string>

namespace tarn {
namespace {

// A control with no encoder, over the rules of a real control of the kind: only the property
// rules are under test here.
class BareControl final : public Control {
 public:
  // The site defaults to null; tests built without one check only the stored state, not events.
  explicit BareControl(ControlKind kind, HostSite* site = nullptr) : Control(testing::RulesOf(kind), site) {}
  Status GetActualRC(int32_t*, int32_t*) override { return kOk; }
  Status GetActualSize(InterfaceBool, const Device*, int32_t*, int32_t*) override { return kOk; }
  Status GetPatternData(uint16_t*, int32_t*, int16_t*, int16_t*, InterfaceBool*) override { return kOk; }
};

using Events = std::vector<HostEvent>;
// The order in which an ordinary accepted property write notifies the host: repaint, then data
// change, then the save mark.
const Events kWriteEvents = {HostEvent::RepaintRequested, HostEvent::DataChanged, HostEvent::SaveMarked};

TEST(ControlWrites, NotifyRepaintThenDataChangeThenSaveMark) {
  RecordingHostSite site;
  BareControl control(ControlKind::DataMatrix, &site);
  EXPECT_FALSE(control.State().SaveMark);
  EXPECT_EQ(control.PutOrientation(1), kOk);
  EXPECT_EQ(site.Events, kWriteEvents);
  EXPECT_TRUE(control.State().SaveMark);
}

// Writing 0 is expected to raise nothing on three kinds, so 0 is their current bar colour; QR Code
// announces and marks the write anyway.
TEST(ControlWrites, SameBarColorIsNoChangeExceptOnQrCode) {
  for (ControlKind kind : {ControlKind::DataMatrix, ControlKind::QrCode, ControlKind::Pdf417, ControlKind::Hexmark}) {
    RecordingHostSite site;
    BareControl control(kind, &site);
    EXPECT_EQ(control.PutBarColor(0), kOk);
    EXPECT_EQ(site.Events, kind == ControlKind::QrCode ? kWriteEvents : Events{});
    EXPECT_EQ(control.State().SaveMark, kind == ControlKind::QrCode);
  }
}

TEST(ControlWrites, BooleansTakeOnlyMinusOneAsTrue) {
  BareControl control(ControlKind::Pdf417);
  InterfaceBool value = 0;
  // HandleTilde stores true only for -1: writing 1 reads back kFalse.
  EXPECT_EQ(control.PutHandleTilde(1), kOk);
  EXPECT_EQ(control.GetHandleTilde(&value), kOk);
  EXPECT_EQ(value, kFalse);
  EXPECT_EQ(control.PutHandleTilde(-1), kOk);
  EXPECT_EQ(control.GetHandleTilde(&value), kOk);
  EXPECT_EQ(value, kTrue);
  EXPECT_EQ(control.PutTruncateSymbol(-1), kOk);
  EXPECT_EQ(control.GetTruncateSymbol(&value), kOk);
  EXPECT_EQ(value, kTrue);
  // Enabled treats any non-zero value as true; the 5, 0, 5 sequence makes the last write a real
  // change before it is read back.
  EXPECT_EQ(control.PutEnabled(5), kOk);  // any non-zero value is true here
  EXPECT_EQ(control.PutEnabled(0), kOk);
  EXPECT_EQ(control.PutEnabled(5), kOk);
  EXPECT_EQ(control.GetEnabled(&value), kOk);
  EXPECT_EQ(value, kTrue);
}

TEST(ControlWrites, StoredFormsOfModePreferredFormatAndRatio) {
  BareControl dm(ControlKind::DataMatrix);
  int16_t value = 99;
  // DataMatrix keeps the preferred format as an index one lower than the property: reading 0
  // matches stored -1, and writing 5 stores 4.
  EXPECT_EQ(dm.GetPreferredFormat(&value), kOk);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(dm.State().DmSizeIndex, -1);
  EXPECT_EQ(dm.PutPreferredFormat(5), kOk);
  EXPECT_EQ(dm.GetPreferredFormat(&value), kOk);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(dm.State().DmSizeIndex, 4);

  BareControl hex(ControlKind::Hexmark);
  // Hexmark Mode is stored two higher than it reads: property 2 is stored 4, and writing 1 stores
  // 3.
  EXPECT_EQ(hex.GetMode(&value), kOk);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(hex.State().Mode, 4);
  EXPECT_EQ(hex.PutMode(1), kOk);
  EXPECT_EQ(hex.State().Mode, 3);

  struct RatioCase {
    float written;
    float stored;
  };
  // Ratio is kept only above 0.7 and up to 3.0: 0.7 and 3.01 fall back to 1.0, while 0.71, 2.0 and
  // 3.0 are stored as written.
  for (RatioCase c : {RatioCase{0.7f, 1.0f}, RatioCase{0.71f, 0.71f}, RatioCase{3.0f, 3.0f}, RatioCase{3.01f, 1.0f},
                      RatioCase{2.0f, 2.0f}}) {
    EXPECT_EQ(hex.PutRatio(c.written), kOk);
    EXPECT_EQ(hex.State().Ratio, c.stored) << c.written;
  }
}

TEST(ControlWrites, OverLongTextIsNotTakenAndSaysSo) {
  struct Case {
    ControlKind kind;
    size_t dataLimit;
    size_t fieldLimit;
  };
  // Per-kind limits in characters for Data and FieldVal; only QR Code and Hexmark have a FieldVal
  // limit that differs from the Data limit.
  for (Case c : {Case{ControlKind::DataMatrix, 1999, 1999}, Case{ControlKind::QrCode, 3999, 7999},
                 Case{ControlKind::Pdf417, 14999, 14999}, Case{ControlKind::Hexmark, 999, 1021}}) {
    RecordingHostSite site;
    BareControl control(c.kind, &site);
    // One character over the limit returns kNothingDone, keeps the initial "12" and raises no host
    // event.
    EXPECT_EQ(control.PutData(std::u16string(c.dataLimit + 1, u'A')), kNothingDone);
    EXPECT_EQ(control.State().Data, "12");
    EXPECT_TRUE(site.Events.empty());
    EXPECT_EQ(control.PutData(std::u16string(c.dataLimit, u'A')), kOk);
    EXPECT_EQ(control.PutFieldVal(std::u16string(c.fieldLimit + 1, u'B')), kNothingDone);
    EXPECT_EQ(control.PutFieldVal(std::u16string(c.fieldLimit, u'B')), kOk);
    // Message holds the FieldVal text, so its size equals the field limit after the accepted
    // write.
    EXPECT_EQ(control.State().Message.size(), c.fieldLimit);
  }
}

TEST(ControlWrites, LimitsCountConvertedBytes) {
  // Only in UTF-8 does the euro sign take three bytes, which the counts below depend on.
  if (kAnsiCodePage != CodePage::Utf8) GTEST_SKIP() << "UTF-8 builds only";
  BareControl control(ControlKind::Hexmark);
  // 334 × 3 = 1002 bytes, over Hexmark's 999; 333 × 3 = 999 fits exactly.
  EXPECT_EQ(control.PutData(std::u16string(334, u'\u20ac')), kNothingDone);  // 1002 bytes
  EXPECT_EQ(control.PutData(std::u16string(333, u'\u20ac')), kOk);
}

TEST(ControlWrites, NullTextChangesNothingEmptyTextStoresEmpty) {
  RecordingHostSite site;
  BareControl control(ControlKind::QrCode, &site);
  // A missing string returns kOk but changes nothing and raises no event, while an empty string
  // does replace the data.
  EXPECT_EQ(control.PutData(std::nullopt), kOk);
  EXPECT_EQ(control.PutFieldVal(std::nullopt), kOk);
  EXPECT_EQ(control.State().Data, "12");
  EXPECT_TRUE(site.Events.empty());
  EXPECT_EQ(control.PutData(u""), kOk);
  std::u16string data = u"x";
  EXPECT_EQ(control.GetData(&data), kOk);
  EXPECT_EQ(data, u"");
}

// On DataMatrix, FieldVal sets only Message and leaves Data at "12"; a later PutData replaces
// Message as well.
TEST(ControlWrites, DataMatrixFieldValChangesOnlyTheEncodedMessage) {
  BareControl dm(ControlKind::DataMatrix);
  EXPECT_EQ(dm.PutFieldVal(u"ABC"), kOk);
  std::u16string data;
  EXPECT_EQ(dm.GetData(&data), kOk);
  EXPECT_EQ(data, u"12");
  EXPECT_EQ(dm.State().Message, "ABC");
  EXPECT_EQ(dm.PutData(u"XY"), kOk);
  EXPECT_EQ(dm.State().Message, "XY");

  BareControl qr(ControlKind::QrCode);
  // On QR Code, FieldVal does change Data, and GetFieldVal leaves its out-parameter as it found
  // it.
  EXPECT_EQ(qr.PutFieldVal(u"ABC"), kOk);
  EXPECT_EQ(qr.GetData(&data), kOk);
  EXPECT_EQ(data, u"ABC");
  std::u16string untouched = u"keep";
  EXPECT_EQ(qr.GetFieldVal(&untouched), kOk);
  EXPECT_EQ(untouched, u"keep");
}

TEST(ControlWrites, CarrierFieldsKeepAtMostTwentyBytes) {
  BareControl hex(ControlKind::Hexmark);
  // 21 characters are refused and 20 are kept.
  EXPECT_EQ(hex.PutZipCode(u"123456789012345678901"), kNothingDone);
  EXPECT_EQ(hex.PutZipCode(u"12345678901234567890"), kOk);
  EXPECT_EQ(hex.PutCountryCode(u"840"), kOk);
  std::u16string value;
  EXPECT_EQ(hex.GetCountryCode(&value), kOk);
  EXPECT_EQ(value, u"840");
  EXPECT_EQ(hex.State().ZipCode.size(), 20u);
}

// The full order when the host allows edits: edit request, save mark, property change, then
// repaint and data change. A frozen site receives neither the edit request nor the property
// change.
TEST(EnabledProtocol, AsksTheHostStoresMarksAnnouncesThenRepaints) {
  RecordingHostSite site;
  BareControl control(ControlKind::Pdf417, &site);
  EXPECT_EQ(control.PutEnabled(0), kOk);
  EXPECT_EQ(site.Events, (Events{HostEvent::EditRequested, HostEvent::SaveMarked, HostEvent::PropertyChanged,
                                 HostEvent::RepaintRequested, HostEvent::DataChanged}));
  site.Events.clear();
  site.Frozen = true;
  EXPECT_EQ(control.PutEnabled(-1), kOk);
  EXPECT_EQ(site.Events, (Events{HostEvent::SaveMarked, HostEvent::RepaintRequested, HostEvent::DataChanged}));
}

TEST(EnabledProtocol, RefusedEditReturnsOneAndChangesNothing) {
  RecordingHostSite site;
  site.RefuseEdits = true;
  BareControl control(ControlKind::Hexmark, &site);
  // A refused edit returns kNothingDone, keeps Enabled true and leaves no save mark; the edit
  // request is the only event.
  EXPECT_EQ(control.PutEnabled(0), kNothingDone);
  EXPECT_TRUE(control.State().Enabled);
  EXPECT_FALSE(control.State().SaveMark);
  EXPECT_EQ(site.Events, Events{HostEvent::EditRequested});
}

TEST(EnabledProtocol, DataMatrixAndQrCodeIgnoreEnabled) {
  for (ControlKind kind : {ControlKind::DataMatrix, ControlKind::QrCode}) {
    RecordingHostSite site;
    BareControl control(kind, &site);
    EXPECT_EQ(control.PutEnabled(0), kOk);
    // The 42 sentinel stays, which shows that GetEnabled writes nothing on these two kinds.
    InterfaceBool value = 42;
    EXPECT_EQ(control.GetEnabled(&value), kOk);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(site.Events.empty());
  }
}

TEST(SetSize, ReplacesNonPositiveSidesExceptOnHexmark) {
  RecordingHostSite site;
  BareControl dm(ControlKind::DataMatrix, &site);
  EXPECT_EQ(dm.State().Box.Width, 100);
  // Non-positive sides are replaced: width stays 100 and height becomes 100. SetSize raises no
  // host event.
  EXPECT_EQ(dm.SetSize(0, -5), kOk);
  EXPECT_EQ(dm.State().Box.Width, 100);
  EXPECT_EQ(dm.State().Box.Height, 100);
  EXPECT_EQ(dm.SetSize(30, 40), kOk);
  EXPECT_EQ(dm.State().Box.Height, 40);
  EXPECT_TRUE(site.Events.empty());

  // Hexmark stores the sides as given, even 0 and -5, and resets X0 from 7 to 0.
  BareControl hex(ControlKind::Hexmark);
  hex.MutableState().Box.X0 = 7;
  EXPECT_EQ(hex.SetSize(0, -5), kOk);
  EXPECT_EQ(hex.State().Box.Width, 0);
  EXPECT_EQ(hex.State().Box.Height, -5);
  EXPECT_EQ(hex.State().Box.X0, 0);
}

TEST(SetStructuredAppend, SwitchesOnOnlyForValidArguments) {
  struct Case {
    ControlKind kind;
    InterfaceBool allow;
    int16_t id;
    int16_t count;
    bool on;
  };
  // DataMatrix switches on for 1 ≤ id ≤ count ≤ 16 with allow = -1; allow 0 or 1 stays off.
  // Hexmark accepts a count of up to 8.
  for (Case c : {Case{ControlKind::DataMatrix, -1, 2, 7, true}, Case{ControlKind::DataMatrix, -1, 16, 16, true},
                 Case{ControlKind::DataMatrix, -1, 3, 2, false}, Case{ControlKind::DataMatrix, -1, 0, 5, false},
                 Case{ControlKind::DataMatrix, -1, 1, 17, false}, Case{ControlKind::DataMatrix, 0, 1, 2, false},
                 Case{ControlKind::DataMatrix, 1, 1, 2, false}, Case{ControlKind::Hexmark, -1, 8, 8, true},
                 Case{ControlKind::Hexmark, -1, 1, 9, false}}) {
    BareControl control(c.kind);
    // Each case starts switched on as 1 of 2, so a rejected call switches off but leaves id 1 and
    // count 2 in place.
    EXPECT_EQ(control.SetStructuredAppend(-1, 1, 2), kOk);
    EXPECT_EQ(control.SetStructuredAppend(c.allow, c.id, c.count), kOk);
    const auto& sa = control.State().StructuredAppend;
    EXPECT_EQ(sa.On, c.on) << c.id << "/" << c.count;
    EXPECT_EQ(sa.SymbolID, c.on ? c.id : 1);
    EXPECT_EQ(sa.SymbolCount, c.on ? c.count : 2);
  }
}

TEST(ControlReads, NullOutPointerIsAnError) {
  BareControl control(ControlKind::Pdf417);
  // Reads through a null out-pointer return kInvalidPointer, for text, colour and boolean
  // properties alike.
  EXPECT_EQ(control.GetData(nullptr), kInvalidPointer);
  EXPECT_EQ(control.GetBarColor(nullptr), kInvalidPointer);
  EXPECT_EQ(control.GetEnabled(nullptr), kInvalidPointer);
}

}  // namespace
}  // namespace tarn
