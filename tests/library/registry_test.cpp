// The symbology registry is the one list of symbologies: every other list is read from it, and
// those the build writes out (the fuzz harnesses) are checked against it here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/symbologies.h"

namespace tarn {
namespace {

std::vector<std::string> RegistryNames(bool ownEncodersOnly) {
  std::vector<std::string> names;
  for (const library::Symbology& symbology : library::kSymbologies)
    if (!ownEncodersOnly || symbology.OwnEncoder) names.emplace_back(symbology.Name);
  return names;
}

TEST(SymbologyRegistry, NamesAreUniqueAndEachMakesItsOwnControl) {
  std::set<std::string_view> seen;
  for (const library::Symbology& symbology : library::kSymbologies) {
    EXPECT_TRUE(seen.insert(symbology.Name).second) << symbology.Name;
    EXPECT_EQ(&library::SymbologyOf(symbology.Kind), &symbology);
    EXPECT_EQ(library::FindSymbology(symbology.Name), &symbology);
    const auto control = library::CreateControl(symbology.Name);
    ASSERT_NE(control, nullptr) << symbology.Name;
    EXPECT_EQ(control->Kind(), symbology.Kind);
  }
  EXPECT_EQ(library::FindSymbology("maxicode"), nullptr);
  EXPECT_EQ(library::NamesWhere(), "datamatrix, qrcode, pdf417, hexmark or linear");
  EXPECT_EQ(std::vector<std::string>(library::kOwnEncoderNames.begin(), library::kOwnEncoderNames.end()),
            RegistryNames(true));
}

// The harnesses are one program per symbology, which CMake lists: those lists must be the registry's.
TEST(SymbologyRegistry, TheFuzzHarnessesCoverEverySymbology) {
  std::ifstream file(TARN_SOURCE_DIR "/fuzz/CMakeLists.txt");
  ASSERT_TRUE(file) << "fuzz/CMakeLists.txt";
  std::stringstream text;
  text << file.rdbuf();
  const std::string cmake = text.str();
  const std::regex loop(R"(foreach\(symbology ([a-z0-9 ]+)\)\s*\n\s*tarn_add_fuzzer\((\w+)_\$\{symbology\})");
  std::vector<std::vector<std::string>> lists;
  for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), loop); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[1].str());
    std::vector<std::string> names;
    for (std::string name; words >> name;) names.push_back(name);
    const std::string harness = (*it)[2].str();
    // The encoder harnesses drive this project's encoders; the drawing harnesses every control.
    EXPECT_EQ(names, RegistryNames(harness == "fuzz_encode")) << harness;
    lists.push_back(names);
  }
  EXPECT_EQ(lists.size(), 2u) << "the two per-symbology loops of fuzz/CMakeLists.txt";
}

}  // namespace
}  // namespace tarn
