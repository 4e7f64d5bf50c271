// The member tables, identities and the IDL generated from them.
#include "automation/member_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "automation/identity.h"
#include "automation/idl.h"

namespace tarn::automation {
namespace {

constexpr ControlKind kAllKinds[] = {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix,
                                     ControlKind::Pdf417};

struct TableShape {
  ControlKind Kind;
  int32_t LastSlot;
  std::set<int32_t> Dispids;  // without the standard Enabled identifier
};

// Walks each kind's rows in table order and checks the slots, DISPIDs, member identities and value
// types together, then checks that Enabled has both a get and a put row.
TEST(MemberTableTest, SlotsRunWithoutGapsAndDispidsAreThoseOfTheInterface) {
  // The last slot is larger than the number of DISPIDs because a read-write property takes a get
  // row and a put row under one DISPID. DataMatrix has 20 DISPIDs and Hexmark 19, yet both end at
  // slot 38, so how many properties are read-only differs between them.
  const TableShape shapes[] = {
      {ControlKind::Hexmark, 38, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {ControlKind::QrCode, 37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {ControlKind::DataMatrix, 38, {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {ControlKind::Pdf417, 45, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24}},
  };
  for (const TableShape& shape : shapes) {
    SCOPED_TRACE(IdentityOf(shape.Kind).Interface);
    const auto rows = MembersOf(shape.Kind);
    // slot starts at kFirstMemberSlot and goes up by one per row, so the first gap or reordering
    // fails at the row where it occurs; after the loop, slot - 1 is the last row's slot.
    int32_t slot = kFirstMemberSlot;
    std::set<int32_t> dispids;
    // Keyed by DISPID and row kind, so a get and a put may share a DISPID while two rows of the
    // same kind under one DISPID are reported.
    std::set<std::pair<int32_t, MemberKind>> seen;
    for (const MemberRow& row : rows) {
      EXPECT_EQ(row.Slot, slot++);
      EXPECT_TRUE(seen.insert({row.Dispid, row.Kind}).second) << "DISPID " << row.Dispid << " twice";
      // The standard Enabled identifier stays out of the compared set because every kind has it;
      // the FindMember checks after the loop cover it instead.
      if (row.Dispid != kDispidEnabled) dispids.insert(row.Dispid);
      // A DISPID names one member; a property's get and put share it.
      for (const MemberRow& other : rows) {
        // Every row is compared against every other row, itself included, so all rows under one
        // DISPID must carry the same MemberId.
        if (other.Dispid == row.Dispid) {
          EXPECT_EQ(other.Id, row.Id);
        }
      }
      // A row has no value type exactly when it is a method: a get or put with ArgType::None
      // fails, and so does a method that has a value type.
      EXPECT_EQ(row.Kind == MemberKind::Method, row.Signature().Value == ArgType::None);
    }
    EXPECT_EQ(slot - 1, shape.LastSlot);
    EXPECT_EQ(dispids, shape.Dispids);
    // Enabled must be both readable and writable on every kind, whatever else the table holds.
    ASSERT_NE(FindMember(shape.Kind, kDispidEnabled, MemberKind::Get), nullptr);
    ASSERT_NE(FindMember(shape.Kind, kDispidEnabled, MemberKind::Put), nullptr);
  }
}

struct HelpCase {
  ControlKind Kind;
  std::string_view Member;
  // The row kind to look up, since a get and a put share the member's name and DISPID.
  MemberKind Kind2;
  // nullopt where the row must carry no help string at all.
  std::optional<std::string> Help;
};

// Most rows read "property NAME" or "method NAME". The cases pin the ones that differ, such as
// BackColor written BKColor on three kinds but not on Hexmark, and Enabled having help on the QR
// Code put but none on the Hexmark get or the Pdf417 put.
TEST(MemberTableTest, HelpStringsFollowTheRuleWithItsExceptions) {
  const HelpCase cases[] = {
      {ControlKind::Hexmark, "ZipCode", MemberKind::Put, "property Zipcode"},
      {ControlKind::Hexmark, "CountryCode", MemberKind::Get, "property Country"},
      {ControlKind::Hexmark, "Enabled", MemberKind::Get, std::nullopt},
      {ControlKind::Hexmark, "ServiceClass", MemberKind::Get, "property ServiceClass"},
      {ControlKind::Hexmark, "BackColor", MemberKind::Get, "property BackColor"},
      {ControlKind::QrCode, "BackColor", MemberKind::Put, "property BKColor"},
      {ControlKind::QrCode, "Enabled", MemberKind::Put, "property Enabled"},
      {ControlKind::DataMatrix, "BackColor", MemberKind::Get, "property BKColor"},
      {ControlKind::DataMatrix, "SaveAsBMP", MemberKind::Method, "method SaveAsBMP"},
      {ControlKind::Pdf417, "GetActualRC", MemberKind::Method, "method GetActualRows"},
      {ControlKind::Pdf417, "GetActualSize", MemberKind::Method, "method GetActualHeight"},
      {ControlKind::Pdf417, "GetPatternData", MemberKind::Method, "method GetPatternData"},
      {ControlKind::Pdf417, "Enabled", MemberKind::Put, std::nullopt},
      {ControlKind::Pdf417, "BackColor", MemberKind::Get, "property BKColor"},
  };
  for (const HelpCase& c : cases) {
    // The narrow name is widened unit by unit from char to char16_t, which keeps these ASCII names
    // exact.
    const auto dispid = FindDispid(c.Kind, std::u16string(c.Member.begin(), c.Member.end()));
    ASSERT_TRUE(dispid.has_value()) << c.Member;
    // The name resolves to a DISPID first, and then the DISPID plus the row kind picks the single
    // row.
    const MemberRow* row = FindMember(c.Kind, *dispid, c.Kind2);
    ASSERT_NE(row, nullptr) << c.Member;
    EXPECT_EQ(HelpStringOf(*row), c.Help) << c.Member;
  }
}

// Name lookup ignores case and gives nullopt for a name the kind does not declare.
TEST(MemberTableTest, NamesFindDispidsWithoutRegardToCase) {
  EXPECT_EQ(FindDispid(ControlKind::DataMatrix, u"barcolor"), 1);
  EXPECT_EQ(FindDispid(ControlKind::Pdf417, u"BARCOLOR"), 3);
  // Enabled resolves to the standard identifier, not to one of the kind's own numbers.
  EXPECT_EQ(FindDispid(ControlKind::Hexmark, u"Enabled"), -514);
  EXPECT_EQ(FindDispid(ControlKind::Pdf417, u"getpatterndata"), 24);
  EXPECT_EQ(FindDispid(ControlKind::DataMatrix, u"Ratio"), std::nullopt);  // a Hexmark member only
  // A spelling variant of BarColor is not accepted as an alias.
  EXPECT_EQ(FindDispid(ControlKind::QrCode, u"BarColour"), std::nullopt);
}

// This FindMember overload takes a narrow name and also ignores case: "y2xratio" finds the Pdf417
// put row, DISPID 8.
TEST(MemberTableTest, NamesFindRowsOfTheAskedKind) {
  const MemberRow* put = FindMember(ControlKind::Pdf417, "y2xratio", MemberKind::Put);
  ASSERT_NE(put, nullptr);
  EXPECT_EQ(put->Dispid, 8);
  EXPECT_EQ(put->Kind, MemberKind::Put);
  EXPECT_NE(FindMember(ControlKind::Pdf417, "ImageData", MemberKind::Get), nullptr);
  EXPECT_EQ(FindMember(ControlKind::Pdf417, "ImageData", MemberKind::Put), nullptr);  // read-only
  EXPECT_EQ(FindMember(ControlKind::Pdf417, "SaveAsBMP", MemberKind::Put), nullptr);  // a method
  // QR Code has no put row named Mode, although other kinds persist a Mode.
  EXPECT_EQ(FindMember(ControlKind::QrCode, "Mode", MemberKind::Put), nullptr);
}

// Collects the registry form of every CLSID, IID and LIBID. The set holds three entries per
// identity only if no GUID repeats across or within identities.
TEST(IdentityTest, IdentifiersAreDistinctAndWrittenAsTheRegistryAndIdlWantThem) {
  std::set<std::string> all;
  for (const ControlIdentity& id : kIdentities) {
    for (const Guid& guid : {id.Clsid, id.Iid, id.Libid}) all.insert(ToRegistryString(guid));
  }
  EXPECT_EQ(all.size(), 3 * kIdentities.size());
  const ControlIdentity& tessera = IdentityOf(ControlKind::DataMatrix);
  // Both forms show the same GUID: the registry form is braced and upper case, and the IDL form is
  // bare and lower case.
  EXPECT_EQ(ToRegistryString(tessera.Clsid), "{B9511617-B11D-42B7-BBFB-73009F30D68B}");
  EXPECT_EQ(ToIdlString(tessera.Clsid), "b9511617-b11d-42b7-bbfb-73009f30d68b");
  // Lookup by programmatic name ignores case and accepts the name with or without the ".1" suffix;
  // any other suffix, or an unknown name, gives nullptr.
  EXPECT_EQ(FindIdentity("tessera"), &tessera);
  EXPECT_EQ(FindIdentity("Stackline.PDF417"), &IdentityOf(ControlKind::Pdf417));
  EXPECT_EQ(FindIdentity("stackline.pdf417.1"), &IdentityOf(ControlKind::Pdf417));
  EXPECT_EQ(FindIdentity("Stackline.PDF417.2"), nullptr);
  EXPECT_EQ(FindIdentity("qrcode"), &IdentityOf(ControlKind::QrCode));
  EXPECT_EQ(FindIdentity("code128"), nullptr);
}

// One member line of the IDL read back: attributes, name and argument list.
struct IdlMember {
  std::string Attributes;
  std::string Name;
  // The text between the parentheses; empty for a member with no arguments.
  std::string Arguments;
};

// Lines of the form "        [ATTRIBUTES] HRESULT NAME(ARGUMENTS);" (inside the library block).
std::vector<IdlMember> MemberLines(const std::string& idl) {
  // The eight leading spaces in kOpen match member lines nested in the interface inside the
  // library block, so lines at other indentations are not taken.
  constexpr std::string_view kOpen = "        [", kResult = "] HRESULT ", kClose = ");";
  std::vector<IdlMember> members;
  std::istringstream in(idl);
  for (std::string text; std::getline(in, text);) {
    // Interface headers, attribute blocks and blank lines fail this shape test and are skipped.
    if (!text.starts_with(kOpen) || !text.ends_with(kClose)) continue;
    // Searching from the end takes the last "] HRESULT ", so a bracket inside a help string stays
    // part of Attributes.
    const size_t result = text.rfind(kResult);
    if (result == std::string::npos) continue;
    const size_t nameStart = result + kResult.size();
    const size_t parenthesis = text.find('(', nameStart);
    // A parenthesis directly after HRESULT leaves an empty name, and such a line is not counted as
    // a member.
    if (parenthesis == std::string::npos || parenthesis == nameStart) continue;
    // For "        [id(9)] HRESULT F([in] long a);" this gives Attributes "id(9)", Name "F" and
    // Arguments "[in] long a"; the length arithmetic drops the closing ");".
    members.push_back({text.substr(kOpen.size(), result - kOpen.size()), text.substr(nameStart, parenthesis - nameStart),
                       text.substr(parenthesis + 1, text.size() - kClose.size() - parenthesis - 1)});
  }
  return members;
}

// The parsed member lines must match the table rows one to one and in slot order, so a missing,
// extra or reordered member shifts every comparison after it.
TEST(IdlTest, DeclaresEveryMemberInSlotOrderWithItsDispidKindAndHelp) {
  for (ControlKind kind : kAllKinds) {
    const ControlIdentity& id = IdentityOf(kind);
    SCOPED_TRACE(id.Interface);
    const std::string idl = InterfaceDefinition(kind);
    const auto members = MemberLines(idl);
    const auto rows = MembersOf(kind);
    ASSERT_EQ(members.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const MemberRow& row = rows[i];
      EXPECT_EQ(members[i].Name, row.Name());
      // A put row with DISPID 3 and help "property BarColor" expects "propput, id(3),
      // helpstring(\"property BarColor\")"; a method gets no prefix, and a row without help gets
      // no helpstring.
      std::string expected = row.Kind == MemberKind::Get ? "propget, " : row.Kind == MemberKind::Put ? "propput, " : "";
      expected += "id(" + std::to_string(row.Dispid) + ")";
      if (auto help = HelpStringOf(row)) expected += ", helpstring(\"" + *help + "\")";
      EXPECT_EQ(members[i].Attributes, expected);
      if (row.Kind == MemberKind::Get) {
        // rfind with position 0 tests for a prefix, so every get's argument list must start with
        // its [out, retval] parameter.
        EXPECT_EQ(members[i].Arguments.rfind("[out, retval] ", 0), 0u);
      }
    }
    EXPECT_NE(idl.find("interface " + std::string(id.Interface) + " : IDispatch"), std::string::npos);
    // The IID, dual and the interface help must follow each other with these exact newlines and
    // indents, so any layout change in InterfaceDefinition fails here.
    EXPECT_NE(idl.find("uuid(" + ToIdlString(id.Iid) + "),\n        dual,\n        helpstring(\"" +
                       std::string(id.InterfaceHelp) + "\")"),
              std::string::npos);
    // The colours' type is the public alias, declared inside the library before the interface.
    const size_t alias = idl.find("typedef [public, uuid(66504301-be0f-101a-8bbb-00aa00300cab)] DWORD OLE_COLOR;");
    EXPECT_LT(idl.find("library " + std::string(id.TypeLibrary)), alias);
    EXPECT_LT(alias, idl.find("interface " + std::string(id.Interface) + " : IDispatch"));
    EXPECT_NE(idl.find("library " + std::string(id.TypeLibrary)), std::string::npos);
    EXPECT_NE(idl.find("uuid(" + ToIdlString(id.Libid) + "),\n    version(1.0),\n    helpstring(\"" +
                       std::string(id.CoclassHelp) + "\")"),
              std::string::npos);
    // The coclass must name the interface as its default one, directly after the opening brace.
    EXPECT_NE(idl.find("coclass " + std::string(id.Coclass) + "\n    {\n        [default] interface " +
                       std::string(id.Interface) + ";"),
              std::string::npos);
  }
}

TEST(IdlTest, WritesArgumentTypesAndDirections) {
  const auto members = MemberLines(InterfaceDefinition(ControlKind::DataMatrix));
  std::map<std::string, std::string> byName;
  // Put rows get a trailing "=" in the key, so a property's get and put, which share a name, do
  // not overwrite each other: "BarColor=" is the put and "ModuleSize" is the get.
  for (const auto& m : members) byName[m.Name + (m.Attributes.starts_with("propput") ? "=" : "")] = m.Arguments;
  EXPECT_EQ(byName["GetPatternData"],
            "[in, out] short* Buffer, [in, out] long* Size, [in, out] short* Rows, [in, out] short* Columns, "
            "[in, out] VARIANT_BOOL* Result");
  EXPECT_EQ(byName["GetActualSize"],
            "[in] VARIANT_BOOL ScreenIsTarget, [in] long TargetHDC, [in, out] long* ActualWidth, "
            "[in, out] long* ActualHeight");
  EXPECT_EQ(byName["Render"], "[in] long hDC, [in] short x, [in] short y");
  // A method with no arguments gives an empty list, not "void".
  EXPECT_EQ(byName["CopyToClipboard"], "");
  EXPECT_EQ(byName["ImageData"], "[out, retval] IPictureDisp** pVal");
  EXPECT_EQ(byName["BarColor="], "[in] OLE_COLOR newVal");
  EXPECT_EQ(byName["ModuleSize"], "[out, retval] float* pVal");
  EXPECT_EQ(byName["Data="], "[in] BSTR newVal");
}

// The Windows build compiles the checked-in IDL; regenerate it with tarn_automation_idl activex/idl.
TEST(IdlTest, CheckedInFilesMatchTheMemberTables) {
  for (const ControlIdentity& id : kIdentities) {
    // The path is built from TARN_SOURCE_DIR and each identity's library name, so every identity
    // needs its own checked-in file.
    const std::string path = std::string(TARN_SOURCE_DIR) + "/activex/idl/" + std::string(id.Library) + ".idl";
    // Binary mode keeps line endings as stored, so the comparison below is byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string checkedIn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(checkedIn, InterfaceDefinition(id.Kind)) << path << " is stale: run tarn_automation_idl activex/idl";
  }
}

// Every member a user can write, a property or a setting method, says what it means; the listings
// of the tool and the C library print it.
TEST(MemberTableTest, EveryWritableMemberHasANote) {
  // Linear is listed explicitly because it is not among the four kinds used elsewhere in these
  // tests.
  for (ControlKind kind : {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix, ControlKind::Pdf417,
                           ControlKind::Linear}) {
    for (const MemberRow& row : MembersOf(kind)) {
      // Only put rows and setting methods need a note; get rows and other methods are skipped.
      if (row.Kind != MemberKind::Put && !IsSettingMethod(row)) continue;
      const MemberNote* note = NoteOf(kind, row.Id);
      ASSERT_NE(note, nullptr) << row.Name();
      EXPECT_FALSE(note->Meaning.empty()) << row.Name();
      // A meaning must be a single line with no newline.
      EXPECT_EQ(note->Meaning.find('\n'), std::string_view::npos) << row.Name();
    }
  }
  // A control's own note comes before the one of every control.
  EXPECT_NE(NoteOf(ControlKind::DataMatrix, MemberId::FieldVal), NoteOf(ControlKind::QrCode, MemberId::FieldVal));
  EXPECT_EQ(NoteOf(ControlKind::QrCode, MemberId::FieldVal), NoteOf(ControlKind::Pdf417, MemberId::FieldVal));
}

// Collects setting-method names across all five kinds, and the set merges names that occur on more
// than one kind.
TEST(MemberTableTest, SettingMethodsAreTheLinearOptionSetters) {
  std::set<std::string_view> setters;
  for (ControlKind kind : {ControlKind::Hexmark, ControlKind::QrCode, ControlKind::DataMatrix, ControlKind::Pdf417,
                           ControlKind::Linear}) {
    for (const MemberRow& row : MembersOf(kind))
      if (IsSettingMethod(row)) setters.insert(row.Name());
  }
  // Not SetSize (32-bit) nor SetStructuredAppend (a boolean first).
  EXPECT_EQ(setters, (std::set<std::string_view>{"SetSecondaryMessage", "SetCodeOneVersion", "SetMicroPdfColumns",
                                                 "SetMicroQrOptions"}));
}

}  // namespace
}  // namespace tarn::automation
