// The property listing against the controls themselves: each listed initial value, written back as
// --set writes it, leaves a fresh control's persisted state as it was, so the listing shows the
// values a control really starts with, in the form the tool takes.
#include "library/property_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "automation/control_shell.h"
#include "cli/properties.h"
#include "cli/shell_commands.h"
#include "library/symbologies.h"

namespace tarn {
namespace {

// The value as --set takes it: text without the listing's quotes.
std::string SetValue(const library::PropertyInfo& info) {
  if (info.Type == "text") return info.Initial.substr(1, info.Initial.size() - 2);
  return info.Initial;
}

TEST(PropertyListing, InitialValuesWrittenBackChangeNothing) {
  for (const library::Symbology& symbology : library::kSymbologies) {
    for (const library::PropertyInfo& info : library::ListProperties(symbology.Kind)) {
      // FieldVal reads back empty: writing that would empty the message.
      if (info.SettingMethod || info.Name == "FieldVal") continue;
      SCOPED_TRACE(std::string(symbology.Name) + " " + info.Name + " " + info.Initial);
      const std::unique_ptr<SymbolControl> control = library::CreateControl(symbology.Kind);
      const auto before = cli::PropertiesText(*control, automation::kInitialExtent);
      EXPECT_EQ(cli::WriteProperty(*control, info.Name, SetValue(info)), "");
      EXPECT_EQ(cli::PropertiesText(*control, automation::kInitialExtent), before);
      EXPECT_TRUE(cli::IsPropertyName(symbology.Kind, info.Name));
    }
  }
}

TEST(PropertyListing, ListsComeFromPropertyBrowsingAndLimitsFromTheRules) {
  const auto listing = library::ListProperties(ControlKind::QrCode);
  auto find = [&](std::string_view name) {
    for (const library::PropertyInfo& info : listing)
      if (info.Name == name) return info;
    return library::PropertyInfo{};
  };
  EXPECT_EQ(find("Level").Values, "0-3: 0 - Level L, 1 - Level M, 2 - Level Q, 3 - Level H");
  EXPECT_EQ(find("Version").Values, "0-40: Auto, 1 - 21x21, ..., 40 - 177x177");
  EXPECT_EQ(find("Data").Values, "up to " + std::to_string(library::CreateControl(ControlKind::QrCode)->Rules().Limits.DataBytes) + " bytes");
  EXPECT_EQ(find("ModuleSize").Unit, "cm");
  EXPECT_EQ(find("BarColor").Initial, "0x00000000");
  EXPECT_EQ(find("Data").Initial, "\"12\"");
}

}  // namespace
}  // namespace tarn
