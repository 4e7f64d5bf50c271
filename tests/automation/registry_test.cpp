// The registry script of each library and its registry editor text.
#include "automation/registry_script.h"

#include <gtest/gtest.h>

#include "automation/identity.h"

namespace tarn::automation {
namespace {

TEST(RegistryScriptTest, WritesTheProgIdsAndTheClassKeyOfTheLibrary) {
  const auto keys = RegistryScript(ControlKind::Pdf417, R"(C:\Program Files\Tarn\Stackline.dll)");
  const std::string clsid = "CLSID\\{579AA935-8569-450A-8397-F11E9B61515B}";
  // Expected row for one key, compared field by field against the script; Default is nullopt where
  // the key must carry no default value at all, such as the bare CLSID parent and the
  // Programmable, Control and Insertable markers.
  struct Expected {
    std::string Path;
    KeyLifetime Lifetime;
    std::optional<std::string> Default;
  };
  // Rows are compared by index, so this order is the required script order: both ProgID trees
  // first, then the CLSID parent marked Kept, the class key marked Replaced, and its Owned
  // subkeys.
  const Expected expected[] = {
      {"Stackline.PDF417.1", KeyLifetime::Owned, "PDF417 Class"},
      {"Stackline.PDF417.1\\CLSID", KeyLifetime::Owned, "{579AA935-8569-450A-8397-F11E9B61515B}"},
      {"Stackline.PDF417", KeyLifetime::Owned, "PDF417 Class"},
      {"Stackline.PDF417\\CLSID", KeyLifetime::Owned, "{579AA935-8569-450A-8397-F11E9B61515B}"},
      {"Stackline.PDF417\\CurVer", KeyLifetime::Owned, "Stackline.PDF417.1"},
      {"CLSID", KeyLifetime::Kept, std::nullopt},
      {clsid, KeyLifetime::Replaced, "PDF417 Class"},
      {clsid + "\\ProgID", KeyLifetime::Owned, "Stackline.PDF417.1"},
      {clsid + "\\VersionIndependentProgID", KeyLifetime::Owned, "Stackline.PDF417"},
      {clsid + "\\Programmable", KeyLifetime::Owned, std::nullopt},
      {clsid + "\\InprocServer32", KeyLifetime::Owned, R"(C:\Program Files\Tarn\Stackline.dll)"},
      {clsid + "\\Control", KeyLifetime::Owned, std::nullopt},
      {clsid + "\\Insertable", KeyLifetime::Owned, std::nullopt},
      {clsid + "\\ToolboxBitmap32", KeyLifetime::Owned, R"(C:\Program Files\Tarn\Stackline.dll, 101)"},
      {clsid + "\\MiscStatus", KeyLifetime::Owned, "0"},
      {clsid + "\\MiscStatus\\1", KeyLifetime::Owned, "131473"},
      {clsid + "\\TypeLib", KeyLifetime::Owned, "{B8D6EFF7-5B12-455F-B777-5C2250DAB846}"},
      {clsid + "\\Version", KeyLifetime::Owned, "1.0"},
  };
  // ASSERT rather than EXPECT, because the loop runs to keys.size() and would index past the
  // expected table if the script produced more keys.
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].Path, expected[i].Path);
    EXPECT_EQ(keys[i].Lifetime, expected[i].Lifetime) << keys[i].Path;
    EXPECT_EQ(keys[i].Default, expected[i].Default) << keys[i].Path;
    // Only the InprocServer32 key may carry named values; every other key must have none.
    const bool isServer = keys[i].Path.ends_with("InprocServer32");
    EXPECT_EQ(keys[i].Values.size(), isServer ? 1u : 0u) << keys[i].Path;
  }
  // Index 10 is the InprocServer32 row in the table above, whose single value sets the threading
  // model.
  EXPECT_EQ(keys[10].Values[0].Name, "ThreadingModel");
  EXPECT_EQ(keys[10].Values[0].Data, "Apartment");
}

// Runs over each entry of kIdentities with the fixed indexes of the table above: 0 is the
// versioned ProgID, 2 the version-independent one, 6 the class key and 16 the TypeLib key.
TEST(RegistryScriptTest, EveryLibraryUsesItsOwnIdentity) {
  for (const ControlIdentity& id : kIdentities) {
    const auto keys = RegistryScript(id.Kind, "m.dll");
    EXPECT_EQ(keys[0].Path, id.ProgId);
    EXPECT_EQ(keys[0].Default, std::string(id.Description));
    EXPECT_EQ(keys[2].Path, id.VersionIndependentProgId);
    // The class key path is built with ToRegistryString, so the script must format the CLSID with
    // that same function.
    EXPECT_EQ(keys[6].Path, "CLSID\\" + ToRegistryString(id.Clsid));
    EXPECT_EQ(keys[16].Default, ToRegistryString(id.Libid));
  }
}

// Unregistration writes only removal sections, one for each top-level Owned tree (both ProgIDs and
// the class key), each after a blank line with CRLF line ends; the Kept CLSID parent is never
// removed.
TEST(RegistryTextTest, UnregistrationRemovesTheOwnedKeysButNotClsid) {
  EXPECT_EQ(RegistryText(ControlKind::Hexmark, "x", RegistryAction::Unregister),
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n[-HKEY_CLASSES_ROOT\\Hexmark.TarnHexmark.1]\r\n"
            "\r\n[-HKEY_CLASSES_ROOT\\Hexmark.TarnHexmark]\r\n"
            "\r\n[-HKEY_CLASSES_ROOT\\CLSID\\{D8CA5EAA-398F-4E93-BD00-C8758B14D79C}]\r\n");
}

// The module path holds backslashes and double quotes, so the .reg text must escape them: each
// backslash doubled and each quote preceded by a backslash.
TEST(RegistryTextTest, RegistrationReplacesTheClassKeyAndEscapesTheModulePath) {
  const std::string text = RegistryText(ControlKind::DataMatrix, R"(C:\Tarn\Tessera "1".dll)", RegistryAction::Register);
  const std::string classKey = "HKEY_CLASSES_ROOT\\CLSID\\{B9511617-B11D-42B7-BBFB-73009F30D68B}";
  // A Replaced key is written as a removal section followed by a fresh creation section, so the
  // removal must be found first.
  const size_t removal = text.find("[-" + classKey + "]");
  const size_t creation = text.find("[" + classKey + "]\r\n@=\"TarnTessera Class\"\r\n");
  ASSERT_NE(removal, std::string::npos);
  ASSERT_NE(creation, std::string::npos);
  EXPECT_LT(removal, creation);
  // The server section holds the escaped path as its default, then the ThreadingModel value on the
  // next line.
  EXPECT_NE(text.find("[" + classKey + "\\InprocServer32]\r\n@=\"C:\\\\Tarn\\\\Tessera \\\"1\\\".dll\"\r\n"
                      "\"ThreadingModel\"=\"Apartment\"\r\n"),
            std::string::npos);
  // A key with neither default nor values is written as its header followed by an empty line.
  EXPECT_NE(text.find("[" + classKey + "\\Programmable]\r\n\r\n"), std::string::npos);
  EXPECT_NE(text.find("[" + classKey + "\\MiscStatus\\1]\r\n@=\"131473\"\r\n"), std::string::npos);
  // The Kept CLSID parent gets no creation section, and registration writes no removal section
  // whose path starts with Tessera.
  EXPECT_EQ(text.find("[HKEY_CLASSES_ROOT\\CLSID]"), std::string::npos);
  EXPECT_EQ(text.find("[-HKEY_CLASSES_ROOT\\Tessera"), std::string::npos);
}

}  // namespace
}  // namespace tarn::automation
