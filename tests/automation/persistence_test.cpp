// Saving and loading the properties of all four controls through property bags, streams and
// storages: layouts, load rules, the save mark, and loads of damaged data.
#include "automation/persistence.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "automation/automation_status.h"
#include "automation/identity.h"
#include "core/code_page.h"
#include "fake_controls.h"

namespace tarn::automation {
namespace {

using testing::FakeControl;
using testing::kAllKinds;
using Bytes = std::vector<uint8_t>;

// Answers every user-mode query with the value it was built with; nullopt means the ambient gives
// no answer.
class FixedAmbient final : public AmbientSource {
 public:
  explicit FixedAmbient(std::optional<bool> userMode) : userMode_(userMode) {}
  std::optional<bool> UserMode() const override { return userMode_; }

 private:
  std::optional<bool> userMode_;
};

// A control with its shell, as a host holds it.
struct Hosted {
  // Control is declared before Shell, so it is built first and Shell is handed a constructed
  // control; swapping the two member declarations would break this.
  explicit Hosted(ControlKind kind, HostSite* site = nullptr, const AmbientSource* ambient = nullptr)
      : Control(kind, site), Shell(Control, nullptr, ambient) {}
  FakeControl Control;
  ControlShell Shell;
};

// The false last argument leaves the save mark as it is (the save mark test shows such a save
// keeping it set), so tests can take bytes without changing the control.
Bytes StreamBytes(ControlShell& shell) {
  MemoryStream stream;
  EXPECT_EQ(SaveToStream(shell, stream, false), kOk);
  return stream.Bytes();
}

// statistics false stands for a stream that cannot report statistics, which changes whether a
// design-mode load reads the control's fields.
Status LoadBytes(ControlShell& shell, Bytes bytes, bool statistics = true) {
  MemoryStream stream(std::move(bytes));
  stream.SetStatistics(statistics);
  return LoadFromStream(shell, stream);
}

// Writes little endian: the value 0x100 at offset o sets bytes o to o + 3 to 00 01 00 00.
void PutU32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// ---- Random property values ----

std::u16string RandomText(std::mt19937& rng, size_t maxUnits, bool asciiOnly) {
  // The first 21 units run from '0' through '='. The full pool of 27 units, without the
  // terminating nul, adds '#', newline, tab and three non-ASCII units.
  static constexpr char16_t kUnits[] = u"0123456789ABCxyz ~\"\\=#\n\t\x00e9\x20ac\x00fc";
  const size_t choices = asciiOnly ? 21 : std::size(kUnits) - 1;
  // The length is drawn from 0 to maxUnits inclusive, so empty texts occur.
  std::u16string text(std::uniform_int_distribution<size_t>(0, maxUnits)(rng), u'0');
  for (char16_t& unit : text) unit = kUnits[std::uniform_int_distribution<size_t>(0, choices - 1)(rng)];
  return text;
}

// Random values in every persisted field, in and out of the ranges the property writes enforce.
void Randomise(Control& control, std::mt19937& rng) {
  // Writes straight into the state and bypasses the property writes, so values outside their
  // allowed ranges get in.
  ControlState& s = control.MutableState();
  auto colour = [&] { return static_cast<uint32_t>(rng()); };
  auto number = [&] { return static_cast<int16_t>(rng()); };
  auto real = [&] { return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng); };
  auto flag = [&] { return (rng() & 1) != 0; };
  s.BackColor = colour();
  s.BarColor = colour();
  // Data and Message get the same converted text, which lets the round trip compare the loaded
  // Message with the saved Data.
  s.Data = s.Message = ToAnsi(RandomText(rng, 60, false));
  s.Orientation = number();
  s.BorderStyle = number();
  s.ModuleSize = real();
  s.NarrowBarWidth = real();
  s.Y2XRatio = real();
  s.Ratio = real();
  s.HandleTilde = flag();
  s.TruncateSymbol = flag();
  s.Mode = number();
  s.DmSizeIndex = number();
  s.Version = number();
  s.Level = number();
  s.Mask = number();
  s.ErrorCorrectionLevel = number();
  s.Columns = number();
  s.Rows = number();
  // Postal texts stay ASCII and at most 20 units long, within the Hexmark limit that makes a
  // 21-unit ZipCode fail to load.
  s.ZipCode = ToAnsi(RandomText(rng, 20, true));
  s.CountryCode = ToAnsi(RandomText(rng, 20, true));
  s.ServiceClass = ToAnsi(RandomText(rng, 20, true));
}

// The check on 25 hosted controls of each kind with random properties and a random extent, the
// same ones for the same seed.
void ForRandomControls(std::mt19937::result_type seed, const std::function<void(ControlKind, Hosted&)>& check) {
  // One generator serves every kind and trial, so each control's values depend on all earlier
  // draws; the same seed repeats the whole sequence.
  std::mt19937 rng(seed);
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    for (int trial = 0; trial < 25; ++trial) {
      Hosted original(kind);
      Randomise(original.Control, rng);
      // Random 32-bit extents are included so the framework's _cx and _cy also take values far
      // from the default.
      original.Shell.SetExtent({static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())});
      check(kind, original);
    }
  }
}

// ---- Streams ----

TEST(StreamTest, FreshHexmarkStreamHoldsTheMessageAndThreeEmptyTexts) {
  Hosted hexmark(ControlKind::Hexmark);
  // Fields are little endian in a fixed order. A text is a 32-bit unit count followed by its bytes
  // without a nul, so "12" takes 6 bytes and an empty text takes 4; the last three words belong to
  // the framework.
  const Bytes expected = {
      0xFF, 0xFF, 0xFF, 0x00,              // BackColor
      0x00, 0x00, 0x00, 0x00,              // BarColor
      0x02, 0x00, 0x00, 0x00, 0x31, 0x32,  // Data "12"
      0x00, 0x00, 0x00, 0x00,              // ZipCode
      0x00, 0x00, 0x00, 0x00,              // CountryCode
      0x00, 0x00, 0x00, 0x00,              // ServiceClass
      0x04, 0x00,                          // Mode 4 as stored
      0x00, 0x00, 0x80, 0x3F,              // Ratio 1.0
      0x00, 0x00,                          // Orientation
      0x00, 0x00, 0x00, 0x00,              // HandleTilde
      0x00, 0x08, 0x00, 0x00,              // framework version
      0xD8, 0x13, 0x00, 0x00,              // _cx 5080
      0xD8, 0x13, 0x00, 0x00,              // _cy 5080
  };
  EXPECT_EQ(StreamBytes(hexmark.Shell), expected);
}

TEST(StreamTest, DataMatrixWritesHandleTildeAsOneAndAutoFormatAsMinusOne) {
  Hosted tessera(ControlKind::DataMatrix);
  ASSERT_EQ(tessera.Control.PutHandleTilde(kTrue), kOk);
  tessera.Shell.SetExtent({1000, 2000});
  // Unlike Hexmark, DataMatrix writes Mode as 4 bytes and stores PreferredFormat as the size
  // index, which is -1 for Auto.
  const Bytes expected = {
      0xFF, 0xFF, 0xFF, 0x00,              // BackColor
      0x00, 0x00, 0x00, 0x00,              // BarColor
      0x00, 0x00,                          // BorderStyle
      0x02, 0x00, 0x00, 0x00, 0x31, 0x32,  // Data "12"
      0x00, 0x00, 0x00, 0x00,              // Mode, 4 bytes
      0x29, 0x5C, 0x8F, 0x3D,              // ModuleSize 0.07
      0x00, 0x00,                          // Orientation
      0xFF, 0xFF, 0xFF, 0xFF,              // PreferredFormat Auto: index -1
      0x01, 0x00, 0x00, 0x00,              // HandleTilde true
      0x00, 0x08, 0x00, 0x00,              // framework version
      0xE8, 0x03, 0x00, 0x00,              // _cx
      0xD0, 0x07, 0x00, 0x00,              // _cy
  };
  EXPECT_EQ(StreamBytes(tessera.Shell), expected);

  Hosted loaded(ControlKind::DataMatrix);
  // A non-default format is set first, so reading 0 afterwards shows that the load replaced it.
  EXPECT_EQ(loaded.Control.PutPreferredFormat(7), kOk);
  ASSERT_EQ(LoadBytes(loaded.Shell, expected), kOk);
  int16_t preferred = -5;
  EXPECT_EQ(loaded.Control.GetPreferredFormat(&preferred), kOk);
  // The stored index -1 reads back through the interface as format 0.
  EXPECT_EQ(preferred, 0);
  EXPECT_TRUE(loaded.Control.State().HandleTilde);
  EXPECT_EQ(loaded.Shell.GetExtent(), (Extent{1000, 2000}));
}

TEST(StreamTest, WidensSixteenBitFieldsBySignAndReadsAnyNonZeroFlagAsTrue) {
  Hosted pdf(ControlKind::Pdf417);
  pdf.Control.MutableState().Columns = -2;
  pdf.Control.MutableState().TruncateSymbol = true;
  Bytes bytes = StreamBytes(pdf.Shell);
  // BackColor, BarColor, BorderStyle, Data "12", NarrowBarWidth, Orientation, ECL, Mode, then Columns.
  const size_t columns = 4 + 4 + 2 + 6 + 4 + 4 + 4 + 4;
  // -2 is widened by sign from 16 bits to 0xFFFFFFFE.
  EXPECT_EQ((Bytes{bytes.begin() + columns, bytes.begin() + columns + 4}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  // TruncateSymbol follows Columns and Rows, 4 bytes each.
  EXPECT_EQ(bytes[columns + 8], 1);  // TruncateSymbol
  // 0x100 has a zero low byte and HandleTilde gets 7, so both are true only if the loader tests
  // the whole word for non-zero.
  PutU32(bytes, columns + 8, 0x100);
  PutU32(bytes, columns + 12, 7);  // HandleTilde
  Hosted loaded(ControlKind::Pdf417);
  ASSERT_EQ(LoadBytes(loaded.Shell, bytes), kOk);
  EXPECT_EQ(loaded.Control.State().Columns, -2);
  EXPECT_TRUE(loaded.Control.State().TruncateSymbol);
  EXPECT_TRUE(loaded.Control.State().HandleTilde);
}

TEST(StreamTest, RoundTripsRandomPropertiesByteForByte) {
  ForRandomControls(20261213, [](ControlKind kind, Hosted& original) {
    // Save, load into a fresh control, then save again: the second save must give the same bytes
    // as the first.
    const Bytes saved = StreamBytes(original.Shell);
    Hosted loaded(kind);
    ASSERT_EQ(LoadBytes(loaded.Shell, saved), kOk);
    EXPECT_EQ(StreamBytes(loaded.Shell), saved);
    EXPECT_EQ(loaded.Control.State().Message, original.Control.State().Data);
  });
}

TEST(StreamTest, EveryTruncationOfAStreamFailsTheLoad) {
  std::mt19937 rng(7);
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    Hosted original(kind);
    Randomise(original.Control, rng);
    original.Control.MutableState().Data = original.Control.MutableState().Message = "a message";
    const Bytes saved = StreamBytes(original.Shell);
    // Every prefix is tried, from the empty stream up to one byte short of the full one.
    for (size_t length = 0; length < saved.size(); ++length) {
      Hosted loaded(kind);
      // The mark is set before the load to show that a failed load leaves it set.
      loaded.Control.MutableState().SaveMark = true;
      ASSERT_EQ(LoadBytes(loaded.Shell, Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length))),
                kFailed)
          << "length " << length;
      EXPECT_TRUE(loaded.Control.State().SaveMark);
    }
  }
}

struct Corruption {
  const char* Name;
  ControlKind Kind;
  size_t Offset;  // of a 32-bit field in the fresh control's stream
  uint32_t Value;
  Status Expected;
};

TEST(StreamTest, RejectsForeignVersionsAndTextsLongerThanThePropertyKeeps) {
  // Offsets in the fresh streams: Hexmark's Data count is at 8 and its ZipCode count at 14, while
  // the Data count of the other kinds is at 10, after BackColor, BarColor and the 16-bit
  // BorderStyle.
  const Corruption cases[] = {
      // The framework version follows the fresh Hexmark's 38 bytes of own fields.
      {"Version2048", ControlKind::Hexmark, 38, 2048, kOk},
      {"Version2049", ControlKind::Hexmark, 38, 2049, kFailed},
      {"VersionZero", ControlKind::Hexmark, 38, 0, kOk},
      // A load admits the longest message a FieldVal write stores (Hexmark 1021, QR Code 7999).
      {"HexmarkDataLimit", ControlKind::Hexmark, 8, 1021, kFailed},  // the stream then ends early
      {"HexmarkDataTooLong", ControlKind::Hexmark, 8, 1022, kFailed},
      {"HexmarkZipCodeTooLong", ControlKind::Hexmark, 14, 21, kFailed},
      {"HugeCount", ControlKind::QrCode, 10, 0xFFFFFFFFu, kFailed},
      {"QrDataTooLong", ControlKind::QrCode, 10, 8000, kFailed},
      {"DmDataTooLong", ControlKind::DataMatrix, 10, 2000, kFailed},
      {"PdfDataTooLong", ControlKind::Pdf417, 10, 15000, kFailed},
  };
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.Name);
    Hosted fresh(c.Kind);
    Bytes bytes = StreamBytes(fresh.Shell);
    PutU32(bytes, c.Offset, c.Value);
    Hosted loaded(c.Kind);
    EXPECT_EQ(LoadBytes(loaded.Shell, bytes), c.Expected);
    // Data stays "12" in every case: the accepted versions reload the same message, and an
    // over-long text is never stored.
    EXPECT_EQ(loaded.Control.State().Data, "12");
  }
}

TEST(StreamTest, AFailedVersionCheckKeepsTheFieldsAlreadyRead) {
  Hosted original(ControlKind::QrCode);
  EXPECT_EQ(original.Control.PutData(u"kept"), kOk);
  Bytes bytes = StreamBytes(original.Shell);
  // The version word is the third-last word, ahead of _cx and _cy.
  PutU32(bytes, bytes.size() - 12, 2049);
  Hosted loaded(ControlKind::QrCode);
  loaded.Shell.SetExtent({1, 2});
  EXPECT_EQ(LoadBytes(loaded.Shell, bytes), kFailed);
  // Fields read before the version check stay loaded, while the extent, which comes after the
  // version, keeps its earlier value.
  EXPECT_EQ(loaded.Control.State().Data, "kept");
  EXPECT_EQ(loaded.Shell.GetExtent(), (Extent{1, 2}));
}

TEST(StreamTest, TakesAMessageUpToTheFirstNulLikeTheBufferItFills) {
  Hosted hexmark(ControlKind::Hexmark);
  Bytes bytes = StreamBytes(hexmark.Shell);
  // Byte 13 is the second text byte, after the two colours, the 4-byte count and "1".
  bytes[13] = 0;  // "12" becomes "1\0"
  ASSERT_EQ(LoadBytes(hexmark.Shell, bytes), kOk);
  EXPECT_EQ(hexmark.Control.State().Data, "1");
}

// A designing host whose stream cannot report statistics: the stream holds only the framework part.
TEST(StreamTest, DesignModeWithoutStatisticsRestoresEachControlsFallbackValues) {
  std::mt19937 rng(99);
  // The framework's three words: the version, then _cx 16 and _cy 32, as the extent check below
  // expects.
  const Bytes frameworkOnly = {0x00, 0x08, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00};
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    // A designing host (user mode false) with a stream that reports no statistics makes the load
    // skip the control's own fields.
    FixedAmbient designing(false);
    Hosted hosted(kind, nullptr, &designing);
    Randomise(hosted.Control, rng);
    hosted.Control.MutableState().HandleTilde = true;
    hosted.Control.MutableState().Enabled = false;
    const ControlState before = hosted.Control.State();
    ASSERT_EQ(LoadBytes(hosted.Shell, frameworkOnly, false), kOk);
    EXPECT_EQ(hosted.Shell.GetExtent(), (Extent{16, 32}));
    const ControlState& after = hosted.Control.State();
    ControlState expected = before;
    // Pdf417 falls back to its initial values for every persisted field and Enabled, DataMatrix to
    // the fixed values below, and Hexmark and QR Code keep what they had.
    if (kind == ControlKind::Pdf417) {
      const ControlState initial = InitialState(tarn::testing::RulesOf(kind));
      expected.BackColor = initial.BackColor;
      expected.BarColor = initial.BarColor;
      expected.BorderStyle = initial.BorderStyle;
      expected.Data = expected.Message = initial.Data;
      expected.NarrowBarWidth = initial.NarrowBarWidth;
      expected.Orientation = initial.Orientation;
      expected.ErrorCorrectionLevel = initial.ErrorCorrectionLevel;
      expected.Mode = initial.Mode;
      expected.Columns = initial.Columns;
      expected.Rows = initial.Rows;
      expected.TruncateSymbol = initial.TruncateSymbol;
      expected.Y2XRatio = initial.Y2XRatio;
      expected.Enabled = initial.Enabled;
    } else if (kind == ControlKind::DataMatrix) {
      expected.BorderStyle = 0;
      expected.Orientation = 0;
      expected.Data = expected.Message = "12";
      expected.BackColor = 0xFFFFFF;
      expected.BarColor = 0;
      expected.HandleTilde = false;
      // The DataMatrix fallback module size is 0.1, not the 0.07 of a fresh control.
      expected.ModuleSize = 0.1f;
    }
    // A successful load clears the save mark for every kind.
    expected.SaveMark = false;
    Hosted expectedHost(kind);
    expectedHost.Control.MutableState() = expected;
    expectedHost.Shell.SetExtent({16, 32});
    // Comparing saved bytes checks every persisted field at once; the checks below cover Message,
    // Enabled, and HandleTilde, which not every kind's stream holds.
    EXPECT_EQ(StreamBytes(hosted.Shell), StreamBytes(expectedHost.Shell));
    EXPECT_EQ(after.Message, expected.Message);
    EXPECT_EQ(after.HandleTilde, expected.HandleTilde);
    EXPECT_EQ(after.Enabled, expected.Enabled);
  }
}

// A stream that hands out `good` bytes, then fails every read and write with its own status.
class FailingStream final : public Stream {
 public:
  FailingStream(Bytes good, Status failure) : good_(std::move(good)), failure_(failure) {}
  Status Read(std::span<uint8_t> bytes, size_t* count) override {
    // A read that reaches past the good bytes fails as a whole, copying nothing and leaving count
    // unset.
    if (position_ + bytes.size() > good_.size()) return failure_;
    std::copy_n(good_.begin() + static_cast<std::ptrdiff_t>(position_), bytes.size(), bytes.begin());
    position_ += bytes.size();
    *count = bytes.size();
    return kOk;
  }
  Status Write(std::span<const uint8_t>) override { return failure_; }
  // Reporting statistics makes loads read the fields whatever the ambient says.
  bool HasStatistics() const override { return true; }

 private:
  Bytes good_;
  Status failure_;
  size_t position_ = 0;
};

TEST(StreamTest, AFailingReadOrWriteIsTheStatusOfTheLoadOrSave) {
  // A platform status that differs from kFailed, so the test can tell that the stream's own status
  // was passed through.
  constexpr Status kReadFault = PlatformStatus(0x8003001Eu);
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    Hosted hosted(kind);
    const Bytes saved = StreamBytes(hosted.Shell);
    // Failing in the first field, and in the framework's part after all fields were read.
    for (size_t good : {size_t{0}, saved.size() - 8}) {
      FailingStream stream(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(good)), kReadFault);
      EXPECT_EQ(LoadFromStream(hosted.Shell, stream), kReadFault) << "after " << good << " bytes";
    }
    // No good bytes and a failing Write, so the save must return the write's status.
    FailingStream full({}, kWriteFault);
    EXPECT_EQ(SaveToStream(hosted.Shell, full, true), kWriteFault);
  }
}

TEST(StreamTest, ReadsTheFieldsInUserModeOrWhenTheStreamReportsStatistics) {
  Hosted source(ControlKind::DataMatrix);
  EXPECT_EQ(source.Control.PutData(u"saved"), kOk);
  const Bytes bytes = StreamBytes(source.Shell);
  struct Case {
    std::optional<bool> UserMode;
    bool Statistics;
  };
  // Fields load in user mode without statistics, when the host gives no user mode, and in design
  // mode with statistics; only design mode without statistics skips them.
  for (const Case c : {Case{true, false}, Case{std::nullopt, false}, Case{false, true}}) {
    FixedAmbient ambient(c.UserMode);
    Hosted loaded(ControlKind::DataMatrix, nullptr, &ambient);
    ASSERT_EQ(LoadBytes(loaded.Shell, bytes, c.Statistics), kOk);
    EXPECT_EQ(loaded.Control.State().Data, "saved");
  }
}

// A storage holds the stream format unchanged in a stream named "Contents", and loading from a
// storage without it gives kStreamNotFound.
TEST(StorageTest, KeepsTheStreamFormatInContents) {
  Hosted original(ControlKind::Pdf417);
  EXPECT_EQ(original.Control.PutData(u"in storage"), kOk);
  MemoryStorage storage;
  ASSERT_EQ(SaveToStorage(original.Shell, storage, true), kOk);
  ASSERT_NE(storage.Find(u"Contents"), nullptr);
  EXPECT_EQ(storage.Find(u"Contents")->Bytes(), StreamBytes(original.Shell));
  Hosted loaded(ControlKind::Pdf417);
  ASSERT_EQ(LoadFromStorage(loaded.Shell, storage), kOk);
  EXPECT_EQ(loaded.Control.State().Data, "in storage");
  MemoryStorage empty;
  EXPECT_EQ(LoadFromStorage(loaded.Shell, empty), kStreamNotFound);
}

// ---- Property bags ----

struct BagEntry {
  std::string_view Name;
  VarType Type;
};

// Checks each kind's keys and variant types in save order, then a few fresh values shared by all
// kinds.
TEST(PropertyBagTest, SavesTheKeysOfEachControlInOrderWithTheirTypes) {
  using V = VarType;
  // Hexmark keeps Ratio under "SizeRatio", and Pdf417 uses its own key names such as ModuleWidth,
  // SecurityLevel and PDFMode.
  const std::vector<BagEntry> hexmark = {{"BackColor", V::I4},    {"BarColor", V::I4},     {"Data", V::Text},
                                         {"ZipCode", V::Text},    {"CountryCode", V::Text}, {"ServiceClass", V::Text},
                                         {"Orientation", V::UI2}, {"SizeRatio", V::R4},    {"Mode", V::UI2},
                                         {"HandleTilde", V::Bool}, {"_cx", V::UI4},        {"_cy", V::UI4}};
  const std::vector<BagEntry> qr = {{"BackColor", V::I4},  {"BarColor", V::I4},   {"BorderStyle", V::UI2},
                                    {"Data", V::Text},     {"ModuleSize", V::R4}, {"Orientation", V::UI2},
                                    {"Version", V::UI2},   {"Level", V::UI2},     {"Mask", V::UI2},
                                    {"_cx", V::UI4},       {"_cy", V::UI4}};
  const std::vector<BagEntry> dm = {{"BackColor", V::I4},      {"BarColor", V::I4},     {"BorderStyle", V::UI2},
                                    {"Data", V::Text},         {"ModuleSize", V::R4},   {"Orientation", V::UI2},
                                    {"Mode", V::UI2},          {"PreferredFormat", V::UI2}, {"HandleTilde", V::Bool},
                                    {"_cx", V::UI4},           {"_cy", V::UI4}};
  const std::vector<BagEntry> pdf = {
      {"BackColor", V::I4},      {"BarColor", V::I4},       {"BorderStyle", V::UI2},   {"Data", V::Text},
      {"ModuleWidth", V::R4},    {"Orientation", V::UI2},   {"SecurityLevel", V::UI2}, {"PDFMode", V::UI2},
      {"PDFColumns", V::UI2},    {"PDFRows", V::UI2},       {"TruncateSymbol", V::Bool}, {"HandleTilde", V::Bool},
      {"Y2XRatio", V::R4},       {"_cx", V::UI4},           {"_cy", V::UI4}};
  const std::pair<ControlKind, const std::vector<BagEntry>*> layouts[] = {
      {ControlKind::Hexmark, &hexmark}, {ControlKind::QrCode, &qr}, {ControlKind::DataMatrix, &dm},
      {ControlKind::Pdf417, &pdf}};
  for (const auto& [kind, layout] : layouts) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    Hosted hosted(kind);
    MemoryPropertyBag bag;
    ASSERT_EQ(SaveToPropertyBag(hosted.Shell, bag, true), kOk);
    ASSERT_EQ(bag.Entries().size(), layout->size());
    for (size_t i = 0; i < layout->size(); ++i) {
      EXPECT_EQ(bag.Entries()[i].first, (*layout)[i].Name);
      EXPECT_EQ(bag.Entries()[i].second.Type(), (*layout)[i].Type) << (*layout)[i].Name;
    }
    EXPECT_EQ(*bag.Find("BackColor"), Variant::I4(0xFFFFFF));
    EXPECT_EQ(*bag.Find("Data"), Variant::Text(u"12"));
    // 5080 is the fresh extent of every kind, the same value the fresh Hexmark stream holds.
    EXPECT_EQ(*bag.Find("_cx"), Variant::UI4(5080));
  }
}

TEST(PropertyBagTest, SavesStoredModesAndInterfaceFormats) {
  Hosted hexmark(ControlKind::Hexmark);
  MemoryPropertyBag bag;
  ASSERT_EQ(SaveToPropertyBag(hexmark.Shell, bag, false), kOk);
  EXPECT_EQ(*bag.Find("Mode"), Variant::UI2(4));  // the initial mode 4, interface value 2
  EXPECT_EQ(*bag.Find("SizeRatio"), Variant::R4(1.0f));

  Hosted tessera(ControlKind::DataMatrix);
  EXPECT_EQ(tessera.Control.PutPreferredFormat(5), kOk);
  EXPECT_EQ(tessera.Control.PutHandleTilde(kTrue), kOk);
  ASSERT_EQ(SaveToPropertyBag(tessera.Shell, bag, false), kOk);
  EXPECT_EQ(*bag.Find("PreferredFormat"), Variant::UI2(5));
  EXPECT_EQ(*bag.Find("HandleTilde"), Variant::Bool(true));
  EXPECT_EQ(*bag.Find("ModuleSize"), Variant::R4(0.07f));
}

// A bag load stores numbers and flags as read, without the range checks of the property writes.
TEST(PropertyBagTest, LoadStoresWhatItReadsWithoutTheWriteRules) {
  MemoryPropertyBag bag;
  EXPECT_EQ(bag.Write("SizeRatio", Variant::R4(5.0f)), kOk);  // outside 0.7 to 3.0
  EXPECT_EQ(bag.Write("Mode", Variant::UI2(6)), kOk);
  EXPECT_EQ(bag.Write("Orientation", Variant::Text(u"north")), kOk);  // does not convert: Orientation stays
  EXPECT_EQ(bag.Write("HandleTilde", Variant::BoolBits(1)), kOk);     // only -1 is true
  EXPECT_EQ(bag.Write("BarColor", Variant::I4(-1)), kOk);
  // An I4 _cx converts to the width; with no _cy key the height keeps its 5080.
  EXPECT_EQ(bag.Write("_cx", Variant::I4(300)), kOk);
  Hosted hexmark(ControlKind::Hexmark);
  hexmark.Control.MutableState().Orientation = 2;
  hexmark.Control.MutableState().HandleTilde = true;
  hexmark.Control.MutableState().SaveMark = true;
  ASSERT_EQ(LoadFromPropertyBag(hexmark.Shell, bag), kOk);
  const ControlState& s = hexmark.Control.State();
  EXPECT_EQ(s.Ratio, 5.0f);
  EXPECT_EQ(s.Mode, 6);
  EXPECT_EQ(s.Orientation, 2);
  // BoolBits(1) is not -1, so HandleTilde reads false although it was true before.
  EXPECT_FALSE(s.HandleTilde);
  // I4 -1 is stored as the unsigned colour 0xFFFFFFFF.
  EXPECT_EQ(s.BarColor, 0xFFFFFFFFu);
  EXPECT_EQ(s.Data, "12");  // no "Data" key: the fresh message stays
  EXPECT_EQ(hexmark.Shell.GetExtent(), (Extent{300, 5080}));
  // The successful load cleared the save mark that was set before it.
  EXPECT_FALSE(s.SaveMark);

  MemoryPropertyBag formats;
  EXPECT_EQ(formats.Write("PreferredFormat", Variant::UI2(0)), kOk);
  EXPECT_EQ(formats.Write("HandleTilde", Variant::I2(-1)), kOk);
  Hosted tessera(ControlKind::DataMatrix);
  EXPECT_EQ(tessera.Control.PutPreferredFormat(9), kOk);
  ASSERT_EQ(LoadFromPropertyBag(tessera.Shell, formats), kOk);
  // PreferredFormat 0 is stored as size index -1, and an I2 of -1 counts as true for HandleTilde.
  EXPECT_EQ(tessera.Control.State().DmSizeIndex, -1);
  EXPECT_TRUE(tessera.Control.State().HandleTilde);
}

// Texts, unlike numbers, pass through the property write, so the host sees its notifications in
// this order before the load clears the mark.
TEST(PropertyBagTest, TextsPassThroughThePropertyWriteAndItsNotifications) {
  RecordingHostSite site;
  Hosted tessera(ControlKind::DataMatrix, &site);
  EXPECT_EQ(tessera.Control.PutFieldVal(u"field value"), kOk);
  // The events from PutFieldVal are dropped so that only the load's events are compared.
  site.Events.clear();
  MemoryPropertyBag bag;
  EXPECT_EQ(bag.Write("Data", Variant::Text(u"from the bag")), kOk);
  ASSERT_EQ(LoadFromPropertyBag(tessera.Shell, bag), kOk);
  EXPECT_EQ(tessera.Control.State().Data, "from the bag");
  EXPECT_EQ(tessera.Control.State().Message, "from the bag");
  EXPECT_EQ(site.Events, (std::vector<HostEvent>{HostEvent::RepaintRequested, HostEvent::DataChanged,
                                                 HostEvent::SaveMarked}));
  EXPECT_FALSE(tessera.Control.State().SaveMark);  // cleared by the successful load
}

TEST(PropertyBagTest, TextsLongerThanThePropertyKeepsFailTheLoad) {
  struct Case {
    ControlKind Kind;
    std::string_view Key;
    size_t Units;
  };
  // Messages as long as a FieldVal write stores load (Hexmark 1021, QR Code 7999); one more fails.
  for (const Case c : {Case{ControlKind::Hexmark, "Data", 1022}, Case{ControlKind::Hexmark, "ZipCode", 21},
                       Case{ControlKind::QrCode, "Data", 8000}, Case{ControlKind::DataMatrix, "Data", 2000},
                       Case{ControlKind::Pdf417, "Data", 15000}}) {
    SCOPED_TRACE(c.Key);
    MemoryPropertyBag bag;
    EXPECT_EQ(bag.Write(c.Key, Variant::Text(std::u16string(c.Units, u'7'))), kOk);
    Hosted hosted(c.Kind);
    hosted.Control.MutableState().SaveMark = true;
    EXPECT_EQ(LoadFromPropertyBag(hosted.Shell, bag), kFailed);
    // Data "12" and an empty ZipCode show that the over-long text was not stored, and the mark set
    // before the load stays set.
    EXPECT_EQ(hosted.Control.State().Data, "12");
    EXPECT_EQ(hosted.Control.State().ZipCode, "");
    EXPECT_TRUE(hosted.Control.State().SaveMark);
    // One unit shorter then loads, e.g. 1021 units of Hexmark Data or 20 of ZipCode.
    EXPECT_EQ(bag.Write(c.Key, Variant::Text(std::u16string(c.Units - 1, u'7'))), kOk);
    EXPECT_EQ(LoadFromPropertyBag(hosted.Shell, bag), kOk);
  }
}

TEST(PropertyBagTest, AnExtentThatDoesNotConvertFailsTheLoad) {
  MemoryPropertyBag bag;
  EXPECT_EQ(bag.Write("_cy", Variant::Text(u"tall")), kOk);
  Hosted hosted(ControlKind::QrCode);
  hosted.Control.MutableState().SaveMark = true;
  // An extent that does not convert returns kTypeMismatch rather than kFailed, unlike Orientation,
  // where a text that does not convert was skipped.
  EXPECT_EQ(LoadFromPropertyBag(hosted.Shell, bag), kTypeMismatch);
  EXPECT_TRUE(hosted.Control.State().SaveMark);
}

TEST(PropertyBagTest, RoundTripsRandomPropertiesThroughTheTextForm) {
  ForRandomControls(4242, [](ControlKind kind, Hosted& original) {
    MemoryPropertyBag saved;
    ASSERT_EQ(SaveToPropertyBag(original.Shell, saved, false), kOk);
    // The random texts contain quote, backslash, equals, hash, newline and tab units that the text
    // form must carry through unchanged.
    const std::string text = PropertyBagText(saved);
    std::string error;
    auto parsed = ParsePropertyBagText(text, &error);
    ASSERT_TRUE(parsed.has_value()) << error << "\n" << text;
    Hosted loaded(kind);
    ASSERT_EQ(LoadFromPropertyBag(loaded.Shell, *parsed), kOk) << text;
    MemoryPropertyBag resaved;
    ASSERT_EQ(SaveToPropertyBag(loaded.Shell, resaved, false), kOk);
    // Saving the loaded control again must give exactly the same text.
    EXPECT_EQ(PropertyBagText(resaved), text);
    // The bag carries everything the stream does.
    EXPECT_EQ(StreamBytes(loaded.Shell), StreamBytes(original.Shell));
  });
}

// ---- Save mark ----

TEST(SaveMarkTest, InitNewSetsItAndSuccessfulSavesAndLoadsClearIt) {
  Hosted hosted(ControlKind::Hexmark);
  EXPECT_FALSE(hosted.Control.State().SaveMark);
  // InitNew sets the save mark and keeps the fresh message.
  InitNew(hosted.Shell);
  EXPECT_TRUE(hosted.Control.State().SaveMark);
  EXPECT_EQ(hosted.Control.State().Data, "12");

  MemoryStream stream;
  ASSERT_EQ(SaveToStream(hosted.Shell, stream, false), kOk);
  // A save with false as the last argument leaves the mark set even when it succeeds.
  EXPECT_TRUE(hosted.Control.State().SaveMark);
  MemoryStream full;
  // A 10-byte limit makes the save fail with kWriteFault; the stream is left empty and the mark
  // stays set.
  full.LimitSize(10);
  EXPECT_EQ(SaveToStream(hosted.Shell, full, true), kWriteFault);
  EXPECT_TRUE(hosted.Control.State().SaveMark);
  EXPECT_TRUE(full.Bytes().empty());
  MemoryPropertyBag failing;
  failing.FailWritesWith(kWriteFault);
  EXPECT_EQ(SaveToPropertyBag(hosted.Shell, failing, true), kWriteFault);
  EXPECT_TRUE(hosted.Control.State().SaveMark);
  MemoryPropertyBag bag;
  // Only a successful save with true as the last argument clears the mark.
  ASSERT_EQ(SaveToPropertyBag(hosted.Shell, bag, true), kOk);
  EXPECT_FALSE(hosted.Control.State().SaveMark);

  // A property write sets the mark again.
  EXPECT_EQ(hosted.Control.PutOrientation(1), kOk);
  EXPECT_TRUE(hosted.Control.State().SaveMark);
  // The stream saved earlier, with Orientation 0, is rewound and reloaded, which restores 0 and
  // clears the mark.
  stream.Rewind();
  ASSERT_EQ(LoadFromStream(hosted.Shell, stream), kOk);
  EXPECT_FALSE(hosted.Control.State().SaveMark);
  EXPECT_EQ(hosted.Control.State().Orientation, 0);
}

}  // namespace
}  // namespace tarn::automation
