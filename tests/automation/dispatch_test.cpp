// Late-bound calls: every member of every interface by DISPID, argument conversion and the
// dispatch errors, device handles, and object safety for the file exports.
#include "automation/control_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "automation/automation_status.h"
#include "automation/identity.h"
#include "automation/member_table.h"
#include "fake_controls.h"
#include "render/image_export.h"
#include "render/raster_surface.h"

namespace tarn::automation {
namespace {

using testing::FakeControl;
using testing::kAllKinds;

// Wraps Invoke so that tests can pass arguments inline; result and argError stay null unless a
// test asks for them.
Status Call(ControlShell& shell, int32_t dispid, uint16_t flags, std::vector<Variant> args = {},
            Variant* result = nullptr, uint32_t* argError = nullptr) {
  return shell.Invoke(dispid, flags, args, result, argError);
}

// Looks up the DISPID of a member name for the given control kind.
int32_t DispidOf(ControlKind kind, std::u16string_view name) { return FindDispid(kind, name).value(); }

// A value for each property that no other property of the control gets, so that a put or get
// routed to the wrong member shows.
Variant DistinctValue(ArgType type, int32_t dispid) {
  switch (type) {
    // Colours scale 0x010203 by the DISPID, so for example DISPID 2 gives 0x020406.
    case ArgType::Colour: return Variant::UI4(0x010203u * static_cast<uint32_t>(dispid));
    case ArgType::Short: return Variant::I2(static_cast<int16_t>(dispid));
    // Floats step by 1/16 and repeat only every 16 DISPIDs; 0.0625 is exact in binary, so
    // read-back values compare equal.
    case ArgType::Float: return Variant::R4(1.0f + 0.0625f * static_cast<float>(dispid % 16));
    case ArgType::Bool: return Variant::Bool(dispid % 2 == 0);
    // Text is T followed by a letter picked by the DISPID modulo 26; DISPID 3 gives TD.
    case ArgType::Text: return Variant::Text(std::u16string{u'T', static_cast<char16_t>(u'A' + dispid % 26)});
    default: return Variant();
  }
}

// All puts run before any get. A put routed to another member's state would overwrite that
// member's distinct value and show up as a wrong read-back.
TEST(DispatchTest, EveryPropertyPutIsReadBackByItsGet) {
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Interface);
    FakeControl control(kind);
    ControlShell shell(control);
    for (const MemberRow& row : MembersOf(kind)) {
      if (row.Kind != MemberKind::Put) continue;
      EXPECT_EQ(Call(shell, row.Dispid, kInvokePropertyPut, {DistinctValue(row.Signature().Value, row.Dispid)}), kOk)
          << row.Name();
    }
    for (const MemberRow& row : MembersOf(kind)) {
      // ImageData has no put, so there is no distinct value to compare it against.
      if (row.Kind != MemberKind::Get || row.Id == MemberId::ImageData) continue;
      Variant value;
      EXPECT_EQ(Call(shell, row.Dispid, kInvokePropertyGet, {}, &value), kOk) << row.Name();
      Variant expected = DistinctValue(row.Signature().Value, row.Dispid);
      // FieldVal is write-only; the Data Matrix and QR Code controls ignore Enabled.
      if (row.Id == MemberId::FieldVal) expected = Variant::NullText();
      if (row.Id == MemberId::Enabled && (kind == ControlKind::DataMatrix || kind == ControlKind::QrCode)) {
        expected = Variant::Bool(false);
      }
      // Except on Data Matrix, a FieldVal write is a Data write, and FieldVal comes later in every table.
      if (row.Id == MemberId::Data && kind != ControlKind::DataMatrix) {
        // Data reads back the distinct text written through FieldVal.
        expected = DistinctValue(ArgType::Text, DispidOf(kind, u"FieldVal"));
      }
      EXPECT_EQ(value, expected) << row.Name();
    }
  }
}

TEST(DispatchTest, PutsReachTheControlsOwnRules) {
  FakeControl hexmark(ControlKind::Hexmark);
  ControlShell shell(hexmark);
  // On the Hexmark control, interface mode 1 is stored as 3.
  EXPECT_EQ(Call(shell, 9, kInvokePropertyPut, {Variant::I2(1)}), kOk);
  EXPECT_EQ(hexmark.State().Mode, 3);  // the interface value plus 2
  // A ratio of 0.5 is stored as 1.0 by the control's own rule.
  EXPECT_EQ(Call(shell, 19, kInvokePropertyPut, {Variant::R4(0.5f)}), kOk);
  EXPECT_EQ(hexmark.State().Ratio, 1.0f);
  // A message the control does not take gives the member's status.
  EXPECT_EQ(Call(shell, 3, kInvokePropertyPut, {Variant::Text(std::u16string(1000, u'1'))}), kNothingDone);
  // The null string writes nothing, the empty one empties the message.
  EXPECT_EQ(Call(shell, 3, kInvokePropertyPut, {Variant::NullText()}), kOk);
  // Neither the refused 1000-character message nor the null string changed the message, which is
  // still "12".
  EXPECT_EQ(hexmark.State().Data, "12");
  EXPECT_EQ(Call(shell, 3, kInvokePropertyPut, {Variant::Text(u"")}), kOk);
  EXPECT_EQ(hexmark.State().Data, "");

  // A host site that refuses edits makes the Enabled put answer nothing done, and Enabled stays
  // true.
  RecordingHostSite site;
  site.RefuseEdits = true;
  FakeControl pdf(ControlKind::Pdf417, &site);
  ControlShell pdfShell(pdf);
  EXPECT_EQ(Call(pdfShell, kDispidEnabled, kInvokePropertyPut, {Variant::Bool(false)}), kNothingDone);
  EXPECT_TRUE(pdf.State().Enabled);
}

// One put argument and the status it must give; Stored is the value read back afterwards.
struct ArgumentCase {
  const char* Name;
  std::u16string_view Member;
  Variant Argument;
  Status Expected;
  int16_t Stored;  // Orientation or HandleTilde as read back, when Expected is kOk
};

// Each case uses a fresh Data Matrix control. A real 2.5 rounds to the even 2, and 70000 is
// outside the short range of -32768 to 32767, so that put overflows.
TEST(DispatchTest, PutArgumentsAreConvertedLikeAutomationDoes) {
  const ArgumentCase cases[] = {
      {"LongForShort", u"Orientation", Variant::I4(3), kOk, 3},
      {"NumberAsText", u"Orientation", Variant::Text(u" 2 "), kOk, 2},
      {"RealRoundsToEven", u"Orientation", Variant::R8(2.5), kOk, 2},
      {"TooLargeForShort", u"Orientation", Variant::I4(70000), kOverflow, 0},
      {"NotANumber", u"Orientation", Variant::Text(u"north"), kTypeMismatch, 0},
      {"PictureForShort", u"Orientation", Variant::PictureObject(nullptr), kTypeMismatch, 0},
      // A boolean passes its bits: only -1 is true for HandleTilde. A number converts to -1 / 0.
      {"BooleanOne", u"HandleTilde", Variant::BoolBits(1), kOk, 0},
      {"BooleanTrue", u"HandleTilde", Variant::Bool(true), kOk, -1},
      {"IntegerOne", u"HandleTilde", Variant::I2(1), kOk, -1},
      {"TextTrue", u"HandleTilde", Variant::Text(u"True"), kOk, -1},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeControl control(ControlKind::DataMatrix);
    ControlShell shell(control);
    const int32_t dispid = DispidOf(ControlKind::DataMatrix, c.Member);
    uint32_t argError = 99;
    // On failure argError is set to 0, the position of the only argument; on success it keeps the
    // 99 it started with.
    EXPECT_EQ(Call(shell, dispid, kInvokePropertyPut, {c.Argument}, nullptr, &argError), c.Expected);
    Variant value;
    ASSERT_EQ(Call(shell, dispid, kInvokePropertyGet, {}, &value), kOk);
    // A failed put leaves the initial 0 in place.
    EXPECT_EQ(value.Integer(), c.Expected == kOk ? c.Stored : 0);
    EXPECT_EQ(argError, c.Expected == kOk ? 99u : 0u);
  }
}

// Colours take an I4's 32 bits unchanged, so -2147483643 becomes 0x80000005. Text converts as a
// number, and a negative real overflows the unsigned colour.
TEST(DispatchTest, ColoursTakeSignedIntegersBitForBit) {
  FakeControl control(ControlKind::QrCode);
  ControlShell shell(control);
  EXPECT_EQ(Call(shell, 1, kInvokePropertyPut, {Variant::I4(-2147483643)}), kOk);  // 0x80000005
  EXPECT_EQ(control.State().BarColor, 0x80000005u);
  EXPECT_EQ(Call(shell, 2, kInvokePropertyPut, {Variant::Text(u"255")}), kOk);
  EXPECT_EQ(control.State().BackColor, 255u);
  EXPECT_EQ(Call(shell, 2, kInvokePropertyPut, {Variant::R8(-1.0)}), kOverflow);
}

TEST(DispatchTest, ReportsUnknownMembersAndWrongArgumentCounts) {
  FakeControl control(ControlKind::DataMatrix);
  ControlShell shell(control);
  int16_t shortValue = 0;
  int32_t a = 0;
  int32_t b = 0;
  EXPECT_EQ(Call(shell, 7, kInvokePropertyGet), kMemberNotFound);  // DISPID 7 is not used
  EXPECT_EQ(Call(shell, 99, kInvokeMethod), kMemberNotFound);
  EXPECT_EQ(Call(shell, 4, kInvokePropertyPut, {Variant()}), kMemberNotFound);   // ImageData is read-only
  EXPECT_EQ(Call(shell, 10, kInvokePropertyGet), kMemberNotFound);               // CopyToClipboard is a method
  EXPECT_EQ(Call(shell, 5, kInvokePropertyPutRef, {Variant::I2(1)}), kMemberNotFound);
  // A get takes no arguments and a put exactly one; any other count is a bad parameter count.
  EXPECT_EQ(Call(shell, 5, kInvokePropertyGet, {Variant::I2(1)}), kBadParamCount);
  EXPECT_EQ(Call(shell, 5, kInvokePropertyPut, {}), kBadParamCount);
  EXPECT_EQ(Call(shell, 5, kInvokePropertyPut, {Variant::I2(1), Variant::I2(2)}), kBadParamCount);
  EXPECT_EQ(Call(shell, 16, kInvokeMethod, {Variant::I4(1)}), kBadParamCount);  // SetSize takes two
  // By-reference arguments must be references of exactly the declared type.
  uint32_t argError = 99;
  // argError gives the position of the bad argument in the vector: 1 for a by-value long where a
  // long reference is declared.
  EXPECT_EQ(Call(shell, 19, kInvokeMethod, {Variant::I4Ref(&a), Variant::I4(0)}, nullptr, &argError), kTypeMismatch);
  EXPECT_EQ(argError, 1u);
  // A short reference where a long reference is declared is refused at position 0.
  EXPECT_EQ(Call(shell, 19, kInvokeMethod, {Variant::I2Ref(&shortValue), Variant::I4Ref(&b)}, nullptr, &argError),
            kTypeMismatch);
  EXPECT_EQ(argError, 0u);
  // The text "x" cannot convert for the second argument, so argError is 1.
  EXPECT_EQ(Call(shell, 20, kInvokeMethod, {Variant::Bool(true), Variant::Text(u"x"), Variant::I2(2)}, nullptr,
                 &argError),
            kTypeMismatch);
  EXPECT_EQ(argError, 1u);
  // A null reference of the right type is the member's to answer, as it is for early-bound callers.
  EXPECT_EQ(Call(shell, 19, kInvokeMethod, {Variant::I4Ref(nullptr), Variant::I4Ref(&b)}), kInvalidPointer);
  int32_t size = 0;
  int16_t rows = 0, columns = 0, result = 0;
  // A null buffer with size 0 is answered with kOk and the dimensions, here 2 x 2 for the fake's
  // 4-cell pattern.
  EXPECT_EQ(Call(shell, 21, kInvokeMethod,
                 {Variant::I2Ref(nullptr), Variant::I4Ref(&size), Variant::I2Ref(&rows), Variant::I2Ref(&columns),
                  Variant::BoolRef(&result)}),
            kOk);
  EXPECT_EQ(rows * columns, 4);
  // Visual Basic asks for a method or a get at once.
  Variant value;
  EXPECT_EQ(Call(shell, 5, kInvokeMethod | kInvokePropertyGet, {}, &value), kOk);
  EXPECT_EQ(value, Variant::I2(0));
}

// Name lookup ignores case. truncatesymbol finds 11 and ENABLED finds kDispidEnabled's value of
// -514. Version is not a Pdf417 member, and a null output pointer is refused.
TEST(DispatchTest, NamesMapToDispidsWithoutRegardToCase) {
  FakeControl control(ControlKind::Pdf417);
  ControlShell shell(control);
  int32_t dispid = 0;
  EXPECT_EQ(shell.GetIDOfName(u"truncatesymbol", &dispid), kOk);
  EXPECT_EQ(dispid, 11);
  EXPECT_EQ(shell.GetIDOfName(u"ENABLED", &dispid), kOk);
  EXPECT_EQ(dispid, -514);
  EXPECT_EQ(shell.GetIDOfName(u"Version", &dispid), kUnknownName);
  EXPECT_EQ(shell.GetIDOfName(u"Data", nullptr), kInvalidPointer);
}

// Calls every method of the interface with valid arguments and checks what it did.
TEST(DispatchTest, EveryMethodReachesItsMember) {
  const auto directory = std::filesystem::temp_directory_path() / "tarn_automation_dispatch";
  std::filesystem::create_directories(directory);
  for (ControlKind kind : kAllKinds) {
    SCOPED_TRACE(IdentityOf(kind).Interface);
    FakeControl control(kind);
    LocalClipboard clipboard;
    control.SetClipboard(&clipboard);
    DeviceTable devices;
    RasterSurface printer(40, 40, 300, 600);
    const int32_t printerHandle = devices.Add(printer);
    ControlShell shell(control, &devices);
    // This map records which methods the table offered, so the check after the loop catches a
    // table that lacks one of them.
    std::map<MemberId, bool> called;
    for (const MemberRow& row : MembersOf(kind)) {
      if (row.Kind != MemberKind::Method) continue;
      called[row.Id] = true;
      int32_t first = 0;
      int32_t second = 0;
      int16_t rows = 0;
      int16_t columns = 0;
      int16_t result = 0;
      // A size of 4 fits the fake's 2 x 2 pattern exactly, so the call writes it.
      int32_t size = 4;
      int16_t buffer[4] = {};
      const auto file = directory / (std::string(IdentityOf(kind).Library) + std::string(row.Name()));
      // The old file is removed, so the existence check below proves that this call wrote it.
      std::filesystem::remove(file);
      switch (row.Id) {
        case MemberId::SaveAsBMP:
        case MemberId::SaveAsWMF:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod, {Variant::Text(file.u16string())}), kOk);
          EXPECT_TRUE(std::filesystem::exists(file));
          break;
        case MemberId::CopyToClipboard:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod), kOk);
          EXPECT_NE(clipboard.Data(kClipboardEnhancedMetafile), nullptr);
          break;
        case MemberId::Render:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod, {Variant::I4(printerHandle), Variant::I2(3), Variant::I2(4)}),
                    kOk);
          // Render must draw on the surface the handle names and record the offset as the box
          // origin.
          EXPECT_EQ(control.LastTarget, &printer);
          EXPECT_EQ(control.State().Box.X0, 3);
          EXPECT_EQ(control.State().Box.Y0, 4);
          break;
        case MemberId::SetSize:
          // SetSize accepts a short for its second argument here and converts it.
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod, {Variant::I4(20), Variant::I2(30)}), kOk);
          EXPECT_EQ(control.State().Box.Width, 20);
          EXPECT_EQ(control.State().Box.Height, 30);
          break;
        case MemberId::GetActualSize:
          // Not the screen: the size reports the printer's resolutions (see FakeControl).
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod,
                         {Variant::Bool(false), Variant::I4(printerHandle), Variant::I4Ref(&first),
                          Variant::I4Ref(&second)}),
                    kOk);
          EXPECT_EQ(first, 300);
          EXPECT_EQ(second, 600);
          // With the first argument true, the unregistered handle 12345 is not refused, and the
          // first value is 96 rather than the printer's 300.
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod,
                         {Variant::Bool(true), Variant::I4(12345), Variant::I4Ref(&first), Variant::I4Ref(&second)}),
                    kOk);
          EXPECT_EQ(first, 96);
          break;
        case MemberId::SetStructuredAppend:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod, {Variant::Bool(true), Variant::I2(1), Variant::I4(2)}), kOk);
          EXPECT_TRUE(control.State().StructuredAppend.On);
          break;
        case MemberId::GetActualRC:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod, {Variant::I4Ref(&first), Variant::I4Ref(&second)}), kOk);
          EXPECT_EQ(first, FakeControl::kRows);
          EXPECT_EQ(second, FakeControl::kColumns);
          break;
        case MemberId::GetPatternData:
          EXPECT_EQ(Call(shell, row.Dispid, kInvokeMethod,
                         {Variant::I2Ref(buffer), Variant::I4Ref(&size), Variant::I2Ref(&rows),
                          Variant::I2Ref(&columns), Variant::BoolRef(&result)}),
                    kOk);
          // The fake's fixed pattern comes back as these four cells, and the dimensions and result
          // are filled in too.
          EXPECT_EQ((std::vector<int16_t>{buffer, buffer + 4}), (std::vector<int16_t>{49, 48, 48, 49}));
          EXPECT_EQ(rows, 2);
          EXPECT_EQ(columns, 2);
          EXPECT_EQ(result, kTrue);
          break;
        // A method with no case here fails the test, so any method added to a table needs a case.
        default: ADD_FAILURE() << "untested method " << row.Name();
      }
    }
    Variant picture;
    EXPECT_EQ(Call(shell, DispidOf(kind, u"ImageData"), kInvokePropertyGet, {}, &picture), kOk);
    // The ImageData get must return a picture object, not an empty variant.
    ASSERT_EQ(picture.Type(), VarType::Picture);
    EXPECT_NE(picture.PictureValue(), nullptr);
    // These three methods must appear in every control's table.
    EXPECT_TRUE(called[MemberId::SaveAsBMP] && called[MemberId::Render] && called[MemberId::GetActualSize]);
  }
  std::filesystem::remove_all(directory);
}

TEST(DispatchTest, DeviceHandlesThatNameNoSurfaceAreRefused) {
  FakeControl control(ControlKind::DataMatrix);
  DeviceTable devices;
  RasterSurface surface(10, 10);
  const int32_t handle = devices.Add(surface);
  // Handles are handed out in sequence, so a second add of the same surface gets handle + 1.
  EXPECT_EQ(devices.Add(surface), handle + 1);
  ControlShell shell(control, &devices);
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_EQ(shell.Render(handle, 0, 0), kOk);
  // Handle 0, a handle never given out, and a removed handle are all refused as invalid pointers.
  EXPECT_EQ(shell.Render(0, 0, 0), kInvalidPointer);
  EXPECT_EQ(shell.Render(handle + 7, 0, 0), kInvalidPointer);
  devices.Remove(handle);
  EXPECT_EQ(shell.Render(handle, 0, 0), kInvalidPointer);
  EXPECT_EQ(shell.GetActualSize(kFalse, handle, &width, &height), kInvalidPointer);
  // A plain control without drawing members.
  ControlShell bare(static_cast<Control&>(control), &devices);
  // Seen as a plain Control, the shell finds no drawing members and answers not implemented.
  EXPECT_EQ(bare.Render(handle + 1, 0, 0), kNotImplemented);
  EXPECT_EQ(bare.SaveAsBMP(u"x.bmp"), kNotImplemented);
}

TEST(ObjectSafetyTest, ReportsBothOptionsAndRefusesFileWritesOnlyOnceAHostDeclaresUntrustedCallers) {
  const auto directory = std::filesystem::temp_directory_path() / "tarn_automation_safety";
  std::filesystem::create_directories(directory);
  const auto bmp = directory / "a.bmp";
  const auto wmf = directory / "a.wmf";
  FakeControl control(ControlKind::Hexmark);
  ControlShell shell(control);
  uint32_t supported = 0;
  uint32_t enabled = 0;
  shell.GetSafetyOptions(&supported, &enabled);
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(enabled, 3u);

  // Reported safe, but no host has said that untrusted scripts drive it: files are written.
  EXPECT_EQ(shell.SaveAsBMP(bmp.u16string()), kOk);
  EXPECT_TRUE(std::filesystem::exists(bmp));
  std::filesystem::remove(bmp);

  // Declaring untrusted callers turns file writes off. Both exports then answer access denied and
  // write nothing.
  EXPECT_EQ(shell.SetSafetyOptions(kSafeForUntrustedCaller, kSafeForUntrustedCaller), kOk);
  EXPECT_FALSE(shell.FileWritesAllowed());
  EXPECT_EQ(shell.SaveAsBMP(bmp.u16string()), kAccessDenied);
  EXPECT_EQ(Call(shell, DispidOf(ControlKind::Hexmark, u"SaveAsWMF"), kInvokeMethod, {Variant::Text(wmf.u16string())}),
            kAccessDenied);
  EXPECT_FALSE(std::filesystem::exists(bmp));
  EXPECT_FALSE(std::filesystem::exists(wmf));
  // Everything else still works.
  EXPECT_EQ(Call(shell, DispidOf(ControlKind::Hexmark, u"CopyToClipboard"), kInvokeMethod), kOk);

  // An option outside the supported ones changes nothing.
  EXPECT_EQ(shell.SetSafetyOptions(4, 4), kFailed);
  shell.GetSafetyOptions(&supported, &enabled);
  EXPECT_EQ(enabled, 3u);
  // Setting only the data option leaves the caller declaration standing.
  EXPECT_EQ(shell.SetSafetyOptions(kSafeForUntrustedData, 0), kOk);
  EXPECT_EQ(shell.SaveAsWMF(wmf.u16string()), kAccessDenied);
  // A host that withdraws the option gets file writes back.
  EXPECT_EQ(shell.SetSafetyOptions(kSafeForUntrustedCaller, 0), kOk);
  shell.GetSafetyOptions(&supported, &enabled);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(shell.SaveAsWMF(wmf.u16string()), kOk);
  EXPECT_TRUE(std::filesystem::exists(wmf));
  std::filesystem::remove_all(directory);
}

// Drawing is made to run out of memory. Every member that draws then reports out of memory, and no
// partial file is left in the directory.
TEST(DispatchTest, MembersThatRunOutOfMemoryAnswerOutOfMemory) {
  const auto directory = std::filesystem::temp_directory_path() / "tarn_automation_out_of_memory";
  std::filesystem::create_directories(directory);
  const auto file = (directory / "a.wmf").u16string();
  FakeControl control(ControlKind::Pdf417);
  control.OutOfMemoryOnDraw = true;
  ControlShell shell(control);
  Variant picture;
  const std::pair<const char16_t*, std::vector<Variant>> calls[] = {
      {u"SaveAsBMP", {Variant::Text(file)}}, {u"SaveAsWMF", {Variant::Text(file)}}, {u"CopyToClipboard", {}}};
  for (const auto& [member, args] : calls)
    EXPECT_EQ(Call(shell, DispidOf(ControlKind::Pdf417, member), kInvokeMethod, args), kOutOfMemory);
  EXPECT_EQ(Call(shell, DispidOf(ControlKind::Pdf417, u"ImageData"), kInvokePropertyGet, {}, &picture), kOutOfMemory);
  EXPECT_TRUE(std::filesystem::is_empty(directory));
  // The control goes on working once memory is there again.
  control.OutOfMemoryOnDraw = false;
  EXPECT_EQ(Call(shell, DispidOf(ControlKind::Pdf417, u"SaveAsWMF"), kInvokeMethod, {Variant::Text(file)}), kOk);
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace tarn::automation
