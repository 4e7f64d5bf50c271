// The shell over the real controls: every member reached late-bound runs the control's own code,
// and persisted properties drive the encoder after a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/automation_status.h"
#include "automation/control_shell.h"
#include "automation/identity.h"
#include "automation/member_table.h"
#include "automation/persistence.h"
#include "automation/property_browsing.h"
#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "render/raster_surface.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"
#include "tests/support/controls.h"
#include "tests/support/persistence_round_trip.h"

namespace tarn::automation {
namespace {

using testing::LoadedCopy;
using testing::MakeControl;
using testing::RoundTrip;
using testing::SaveAndLoadBack;
using testing::SavedStream;

// Arguments that every member takes: by-reference results into the given variables.
struct CallArguments {
  int32_t First = 0;
  int32_t Second = 0;
  // Size starts equal to the buffer's length, so GetPatternData is offered the whole 40000-element
  // buffer.
  int16_t Buffer[40000] = {};
  int32_t Size = 40000;
  int16_t Rows = 0;
  int16_t Columns = 0;
  int16_t Result = 0;
};

// Builds the arguments for one member row. Puts are chosen by their value type and methods by
// their id, and gets take none. By-reference results point into a, so a must outlive the Invoke
// call.
std::vector<Variant> ArgumentsFor(const MemberRow& row, int32_t device, const std::u16string& file,
                                  CallArguments& a) {
  switch (row.Kind) {
    case MemberKind::Get: return {};
    case MemberKind::Put:
      switch (row.Signature().Value) {
        case ArgType::Text:
          // A Hexmark carrier message that mode 2 takes.
          if (row.Id == MemberId::ZipCode) return {Variant::Text(u"12345")};
          // Country code and service class get fixed texts of their own rather than the generic
          // message.
          if (row.Id == MemberId::CountryCode) return {Variant::Text(u"840")};
          if (row.Id == MemberId::ServiceClass) return {Variant::Text(u"001")};
          return {Variant::Text(u"ABC123")};
        case ArgType::Float: return {Variant::R4(1.5f)};
        case ArgType::Bool: return {Variant::Bool(true)};
        // Every colour put writes this same value, and the pixel check after the loop looks for it
        // on the surface.
        case ArgType::Colour: return {Variant::UI4(0x00112233)};
        // Zero is sent for every other put, such as shorts.
        default: return {Variant::I2(0)};  // automatic choices, so that the message fits
      }
    case MemberKind::Method: break;
  }
  switch (row.Id) {
    case MemberId::SaveAsBMP:
    case MemberId::SaveAsWMF: return {Variant::Text(file)};
    // Render draws on the registered device at offset 5, 5.
    case MemberId::Render: return {Variant::I4(device), Variant::I2(5), Variant::I2(5)};
    // A 150 x 150 box fits inside the 200 x 200 surface the test registers.
    case MemberId::SetSize: return {Variant::I4(150), Variant::I4(150)};
    case MemberId::GetActualSize:
      return {Variant::Bool(false), Variant::I4(device), Variant::I4Ref(&a.First), Variant::I4Ref(&a.Second)};
    case MemberId::SetStructuredAppend: return {Variant::Bool(true), Variant::I2(1), Variant::I2(2)};
    case MemberId::SetSecondaryMessage: return {Variant::Text(u"[99]1234")};
    case MemberId::SetCodeOneVersion:
    case MemberId::SetMicroPdfColumns: return {Variant::I2(0)};
    case MemberId::SetMicroQrOptions: return {Variant::I2(0), Variant::I2(0)};
    case MemberId::GetActualRC: return {Variant::I4Ref(&a.First), Variant::I4Ref(&a.Second)};
    case MemberId::GetPatternData:
      return {Variant::I2Ref(a.Buffer), Variant::I4Ref(&a.Size), Variant::I2Ref(&a.Rows), Variant::I2Ref(&a.Columns),
              Variant::BoolRef(&a.Result)};
    // Methods not named above get no arguments.
    default: return {};
  }
}

// Every member in each control's table is called through the shell in table order. A single
// argument block and device are shared, and each member of each kind gets a file name of its own.
TEST(ControlsShellTest, EveryMemberOfEveryControlAnswersWithItsOwnStatus) {
  const auto directory = std::filesystem::temp_directory_path() / "tarn_automation_controls";
  std::filesystem::create_directories(directory);
  for (ControlKind kind : {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix, ControlKind::Pdf417}) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    auto control = MakeControl(kind);
    ASSERT_EQ(control->Kind(), kind);
    DeviceTable devices;
    // A 200 x 200 surface whose last two arguments set its resolution to 300 by 300.
    RasterSurface surface(200, 200, 300, 300);
    const int32_t device = devices.Add(surface);
    ControlShell shell(*control, &devices);
    // The argument block lives on the heap because its 40000 shorts take about 80 KB.
    auto arguments = std::make_unique<CallArguments>();
    Status rendered = kFailed;
    for (const MemberRow& row : MembersOf(kind)) {
      // The file name joins the member name and the numeric kind, so each export of each control
      // writes a separate file.
      const auto file = directory / (std::string(row.Name()) + std::to_string(static_cast<int>(kind)));
      std::vector<Variant> args = ArgumentsFor(row, device, file.u16string(), *arguments);
      // The invoke flag follows the row's kind: a method call, a property get or a property put.
      const uint16_t flags = row.Kind == MemberKind::Method ? kInvokeMethod
                             : row.Kind == MemberKind::Get  ? kInvokePropertyGet
                                                            : kInvokePropertyPut;
      Variant result;
      const Status status = shell.Invoke(row.Dispid, flags, args, &result);
      // Either status is the member's own answer; any other status means the call did not get
      // through to the member.
      EXPECT_TRUE(status == kOk || status == kNothingDone) << row.Name() << " " << status;
      // The Render status is kept, because the surface check after the loop is only meaningful if
      // the draw succeeded.
      if (row.Id == MemberId::Render) rendered = status;
      if (row.Id == MemberId::SaveAsBMP || row.Id == MemberId::SaveAsWMF) {
        EXPECT_TRUE(std::filesystem::exists(file)) << row.Name();
      }
    }
    // Render reached the registered surface: the symbol there is drawn in the colour put last.
    EXPECT_EQ(rendered, kOk);
    EXPECT_NE(std::count(surface.Pixels().begin(), surface.Pixels().end(), 0x00112233u), 0);
  }
  // Removes every exported file together with the directory.
  std::filesystem::remove_all(directory);
}

// Each real control gets non-initial data, orientation and back colour, and is then loaded back
// twice, once from a stream and once from a property bag.
TEST(ControlsShellTest, StreamsAndBagsOfTheRealControlsRoundTrip) {
  for (ControlKind kind : {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix, ControlKind::Pdf417}) {
    SCOPED_TRACE(IdentityOf(kind).Library);
    auto original = MakeControl(kind);
    ControlShell originalShell(*original);
    EXPECT_EQ(original->PutData(u"Round trip 1"), kOk);
    EXPECT_EQ(original->PutOrientation(2), kOk);
    EXPECT_EQ(original->PutBackColor(0x00C0FFEE), kOk);
    RoundTrip trip;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBack(originalShell, [kind] { return MakeControl(kind); }, trip));
    for (LoadedCopy* loaded : {&trip.FromStream, &trip.FromBag}) {
      ASSERT_EQ(loaded->Load, kOk);
      // Saving each loaded copy again must give the same bytes as the original's stream, so
      // neither load path loses or changes a property.
      EXPECT_EQ(SavedStream(*loaded->Shell).Bytes(), trip.Stream.Bytes());
    }
  }
}

// FieldVal on the QR Code and Hexmark controls stores messages beyond the bytes a Data write keeps
// (3999 and 999) into Data; the stream and the bag then hold that message and must load it back,
// up to the longest FieldVal keeps (7999 and 1021), or the host's document could not be opened.
TEST(ControlsShellTest, MessageFromALongFieldValLoadsBack) {
  // 4000 and 1000 are one character past the Data write limits of 3999 and 999, and 7999 and 1021
  // are the longest messages FieldVal keeps.
  for (const auto& [kind, length] : {std::pair{ControlKind::QrCode, 4000}, std::pair{ControlKind::QrCode, 7999},
                                     std::pair{ControlKind::Hexmark, 1000}, std::pair{ControlKind::Hexmark, 1021}}) {
    SCOPED_TRACE(std::string(IdentityOf(kind).Library) + " " + std::to_string(length));
    auto original = MakeControl(kind);
    ControlShell originalShell(*original);
    // The message is that many '7' characters.
    ASSERT_EQ(original->PutFieldVal(std::u16string(static_cast<size_t>(length), u'7')), kOk);
    std::u16string data;
    EXPECT_EQ(original->GetData(&data), kOk);
    // The length read back from Data shows that FieldVal stored the whole message there.
    ASSERT_EQ(data.size(), static_cast<size_t>(length));
    RoundTrip trip;
    // The init-capture copies kind, because a C++17 lambda cannot capture a structured binding
    // directly.
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBack(originalShell, [k = kind] { return MakeControl(k); }, trip));
    for (LoadedCopy* loaded : {&trip.FromStream, &trip.FromBag}) {
      EXPECT_EQ(loaded->Load, kOk);
      std::u16string loadedData;
      EXPECT_EQ(loaded->Control->GetData(&loadedData), kOk);
      EXPECT_EQ(loadedData.size(), data.size());
      // EXPECT_TRUE reports a mismatch without printing two strings of up to 7999 characters.
      EXPECT_TRUE(loadedData == data);
    }
  }
}

TEST(TesseraShellTest, LateBoundQueriesRunTheEncoder) {
  Tessera tessera;
  ControlShell shell(tessera);
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<Variant> rc{Variant::I4Ref(&rows), Variant::I4Ref(&columns)};
  // DISPID 19 returns the rows and columns; a control in its initial state encodes to 10 x 10.
  ASSERT_EQ(shell.Invoke(19, kInvokeMethod, rc, nullptr), kOk);
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(columns, 10);

  int16_t buffer[100] = {};
  int32_t size = 0;
  int16_t patternRows = 0;
  int16_t patternColumns = 0;
  // Starting at 5 shows that the pattern call wrote the result.
  int16_t result = 5;
  std::vector<Variant> pattern{Variant::I2Ref(buffer), Variant::I4Ref(&size), Variant::I2Ref(&patternRows),
                               Variant::I2Ref(&patternColumns), Variant::BoolRef(&result)};
  // With size 0 the call reports false and writes back the 100 cells that 10 x 10 needs.
  ASSERT_EQ(shell.Invoke(21, kInvokeMethod, pattern, nullptr), kOk);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(result, kFalse);
  EXPECT_EQ(buffer[0], 0);  // a buffer too small is not touched
  // Size now holds 100 from the first call, so this call writes the pattern.
  ASSERT_EQ(shell.Invoke(21, kInvokeMethod, pattern, nullptr), kOk);
  EXPECT_EQ(result, kTrue);
  EXPECT_EQ(buffer[0], 49);  // the finder pattern's corner is dark
  for (int16_t element : buffer) EXPECT_TRUE(element == 48 || element == 49);
}

TEST(TesseraShellTest, RendersIntoARegisteredDeviceAndSavesFiles) {
  Tessera tessera;
  DeviceTable devices;
  RasterSurface surface(100, 100);
  const int32_t handle = devices.Add(surface);
  ControlShell shell(tessera, &devices);
  // The box matches the 100 x 100 surface, so the drawing covers the pixels counted below.
  ASSERT_EQ(tessera.SetSize(100, 100), kOk);
  std::vector<Variant> render{Variant::I4(handle), Variant::I2(0), Variant::I2(0)};
  // DISPID 13 renders through the device table at offset 0, 0.
  ASSERT_EQ(shell.Invoke(13, kInvokeMethod, render, nullptr), kOk);
  EXPECT_NE(std::count(surface.Pixels().begin(), surface.Pixels().end(), RasterSurface::kBlack), 0);

  const auto file = std::filesystem::temp_directory_path() / "tarn_automation_tessera.bmp";
  // Any earlier file is removed first, so the magic bytes must come from this save.
  std::filesystem::remove(file);
  std::vector<Variant> save{Variant::Text(file.u16string())};
  // DISPID 8 writes a bitmap, whose file starts with BM.
  ASSERT_EQ(shell.Invoke(8, kInvokeMethod, save, nullptr), kOk);
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  std::filesystem::remove(file);
}

TEST(TesseraShellTest, LoadedPropertiesDriveTheEncoder) {
  Tessera original;
  ControlShell originalShell(original);
  EXPECT_EQ(original.PutPreferredFormat(5), kOk);  // 18 x 18
  EXPECT_EQ(original.PutData(u"persisted"), kOk);
  MemoryPropertyBag bag;
  // The bag goes to text and is parsed back, so the load reads the text form.
  ASSERT_EQ(SaveToPropertyBag(originalShell, bag, true), kOk);
  std::string error;
  auto parsed = ParsePropertyBagText(PropertyBagText(bag), &error);
  ASSERT_TRUE(parsed.has_value()) << error;

  Tessera loaded;
  ControlShell loadedShell(loaded);
  ASSERT_EQ(LoadFromPropertyBag(loadedShell, *parsed), kOk);
  int32_t rows = 0;
  int32_t columns = 0;
  ASSERT_EQ(loaded.GetActualRC(&rows, &columns), kOk);
  // The loaded preferred format drives the encoder to 18 x 18 instead of 10 x 10.
  EXPECT_EQ(rows, 18);
  EXPECT_EQ(columns, 18);
  std::u16string text;
  // DISPID 15 names the preferred format entry for the loaded value.
  ASSERT_EQ(GetDisplayString(loadedShell, 15, &text), kOk);
  EXPECT_EQ(text, u"18*18");

  MemoryStream stream;
  // The control loaded from the bag is saved again to a stream, so the values must also survive a
  // second save.
  ASSERT_EQ(SaveToStream(loadedShell, stream, true), kOk);
  Tessera fromStream;
  ControlShell streamShell(fromStream);
  // Rewind moves the read position back to the start before the load.
  stream.Rewind();
  ASSERT_EQ(LoadFromStream(streamShell, stream), kOk);
  std::u16string data;
  EXPECT_EQ(fromStream.GetData(&data), kOk);
  EXPECT_EQ(data, u"persisted");
  ASSERT_EQ(fromStream.GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, 18);
}

}  // namespace
}  // namespace tarn::automation
