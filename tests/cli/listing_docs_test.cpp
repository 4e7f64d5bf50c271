// The README and the manual page the build writes carry the tool's listings (`tarn list`, `tarn
// properties SYMBOLOGY --list`) between markers; they must be exactly what the tool prints, which
// comes from the member tables. After a change to the tables, TARN_UPDATE_LISTINGS=1 running this
// test rewrites the README's blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

std::string Listing(const std::string& arguments) {
  const tarn::testing::ToolRun run =
      tarn::testing::RunTool(arguments, ::testing::TempDir() + "tarn_listing_docs_stderr.txt");
  EXPECT_EQ(run.ExitStatus, 0) << arguments << run.Err;
  return run.Out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// An indented code block of Markdown; blank lines stay blank.
std::string AsMarkdown(const std::string& text) {
  std::string block;
  for (const std::string& line : Lines(text)) block += (line.empty() ? "" : "    " + line) + "\n";
  return block;
}

// No-fill text of a manual page: backslashes and minus signs escaped, a line starting with a
// control character guarded.
std::string AsManual(const std::string& text) {
  std::string block = ".nf\n";
  for (const std::string& line : Lines(text)) {
    std::string escaped = line.starts_with(".") || line.starts_with("'") ? "\\&" : "";
    for (char c : line) escaped += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    block += escaped + "\n";
  }
  return block + ".fi\n";
}

struct DocumentForm {
  std::string Path;
  std::string Begin;  // followed by the command line and a newline
  std::string End;
  std::string (*Format)(const std::string&);
};

const DocumentForm kForms[] = {
    {TARN_SOURCE_DIR "/README.md", "<!-- listing: tarn ", "<!-- end of listing -->\n", AsMarkdown},
    {TARN_MANUAL_PAGE, ".\\\" listing: tarn ", ".\\\" end of listing\n", AsManual},
};

const char* const kListings[] = {"list",
                                 "properties datamatrix --list",
                                 "properties qrcode --list",
                                 "properties pdf417 --list",
                                 "properties hexmark --list",
                                 "properties linear --list"};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces every listing block of the document by the tool's output. Returns the new text;
// `found` receives the commands whose markers were present.
std::string WithListings(const DocumentForm& form, std::string text, std::vector<std::string>& found) {
  for (size_t at = text.find(form.Begin); at != std::string::npos; at = text.find(form.Begin, at + 1)) {
    const size_t commandStart = at + form.Begin.size();
    const size_t commandEnd = text.find('\n', commandStart);
    if (commandEnd == std::string::npos) break;
    const std::string command = text.substr(commandStart, commandEnd - commandStart);
    const std::string closing = command.ends_with(" -->") ? command.substr(0, command.size() - 4) : command;
    const size_t end = text.find(form.End, commandEnd);
    if (end == std::string::npos) break;
    found.push_back(closing);
    text.replace(commandEnd + 1, end - commandEnd - 1, form.Format(Listing(closing)));
  }
  return text;
}

TEST(TarnListingDocs, ReadmeAndManualPageCarryTheToolsListings) {
  const bool update = std::getenv("TARN_UPDATE_LISTINGS") != nullptr;
  for (const DocumentForm& form : kForms) {
    const std::string text = ReadFile(form.Path);
    std::vector<std::string> found;
    const std::string expected = WithListings(form, text, found);
    EXPECT_EQ(found, std::vector<std::string>(std::begin(kListings), std::end(kListings))) << form.Path;
    if (update && expected != text) std::ofstream(form.Path, std::ios::binary) << expected;
    EXPECT_TRUE(update || expected == text)
        << form.Path << " differs from the tool's listings; TARN_UPDATE_LISTINGS=1 rewrites it";
  }
}

TEST(TarnListingDocs, ManualPageNamesTheProjectsVersion) {
  const std::string page = ReadFile(TARN_MANUAL_PAGE);
  EXPECT_EQ(page.substr(0, page.find('\n')), ".TH TARN 1 \"2026\" \"Tarn " TARN_PROJECT_VERSION "\" \"User Commands\"");
}

}  // namespace
