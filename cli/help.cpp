#include "cli/help.h"

#include <algorithm>

#include "library/image_files.h"
#include "library/image_formats.h"
#include "library/symbologies.h"

namespace tarn::cli {
namespace {

// Where the help of a command or an option starts.
constexpr size_t kCommandColumn = 14;
constexpr size_t kOptionColumn = 28;
// "Usage: " before the first form of a command line, two blanks before it in the overview: the
// first row of a form is the same in both.
constexpr size_t kUsageWidth = kHelpWidth - 7;

constexpr std::string_view kExitStatusHelp =
    "Exit status: 0 success; 1 no symbol fits or the control did not take the message (batch: a line "
    "failed); 2 usage error.";

// The words of text in rows of at most width columns, the first row starting at column `at`
// and the others indented to `indent`; a word longer than a row gets a row of its own.
std::string Wrapped(std::string_view text, size_t at, size_t indent, size_t width = kHelpWidth) {
  std::string rows;
  size_t column = at;
  bool rowStart = true;
  while (!text.empty()) {
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.empty()) continue;
    if (!rowStart && column + 1 + word.size() > width) {
      rows += '\n';
      rows.append(indent, ' ');
      column = indent;
      rowStart = true;
    }
    if (!rowStart) {
      rows += ' ';
      ++column;
    }
    rows += word;
    column += word.size();
    rowStart = false;
  }
  return rows + "\n";
}

// A name in a column, then its text from the column on (or from the next row when the name
// reaches into the column).
std::string Entry(std::string_view name, std::string_view text, size_t column) {
  std::string row = "  " + std::string(name);
  if (row.size() + 2 > column) row += '\n';
  row.append(row.back() == '\n' ? column : column - row.size(), ' ');
  return row + Wrapped(text, column, column);
}

// Each form of a command line as rows after a prefix, continued further in.
std::string UsageRows(std::string_view forms, std::string_view firstPrefix, std::string_view prefix) {
  std::string rows;
  while (!forms.empty()) {
    const size_t end = std::min(forms.find('\n'), forms.size());
    const std::string form = "tarn " + std::string(forms.substr(0, end));
    forms.remove_prefix(std::min(end + 1, forms.size()));
    rows += (rows.empty() ? firstPrefix : prefix);
    rows += Wrapped(form, 0, prefix.size() + 4, kUsageWidth);
  }
  return rows;
}

std::string OptionEntry(const Option& option) {
  const std::string name = option.Value.empty() ? std::string(option.Name)
                                                : std::string(option.Name) + " " + std::string(option.Value);
  return Entry(name, OptionHelp(option), kOptionColumn);
}

std::string SymbologyLine() { return "SYMBOLOGY: " + SymbologyChoices() + " (tarn list).\n"; }

}  // namespace

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

std::string VersionText() { return "tarn " TARN_PROJECT_VERSION "\n"; }

bool AsksForHelp(const Arguments& args) {
  return std::find(args.begin(), args.end(), "--help") != args.end() || (!args.empty() && args[0] == "-h");
}

std::string SymbologyChoices() {
  std::string text;
  for (const library::Symbology& symbology : library::kSymbologies) {
    if (!text.empty()) text += ", ";
    text += symbology.Name;
  }
  return text;
}

std::string OptionHelp(const Option& option) {
  std::string text(option.Help);
  if (option.Kind == ValueKind::Format) text += Cat({" ", option.Value, ": ", library::FormatNames(), "."});
  if (option.Repeats) text += " Repeatable.";
  return text;
}

// What each format's file holds, from the format table: the "Formats below" of save's description.
std::string FormatEntries() {
  std::string text = "\nFormats:\n";
  for (const library::ImageFormatRow& row : library::kImageFormats)
    text += Entry(Cat({".", row.Name}), row.Description, kOptionColumn);
  return text;
}

std::string OverviewHelp() {
  std::string text = "Usage:\n";
  for (const Command& command : kCommands) text += UsageRows(command.Usage, "  ", "  ");
  text += "  tarn --help | --version\n  tarn COMMAND --help\n\nCommands:\n";
  for (const Command& command : kCommands) text += Entry(command.Name, command.Description, kCommandColumn);
  text += Cat({"\n", SymbologyLine(), FormatEntries(), "\nOptions:\n"});
  for (const Option& option : kOptions) text += OptionEntry(option);
  text += Entry("MESSAGE", kMessageHelp, kOptionColumn);
  return text + "\n" + Wrapped(kExitStatusHelp, 0, 0);
}

std::string CommandHelp(const Command& command) {
  std::string text = UsageRows(command.Usage, "Usage: ", "       ");
  text += Cat({"\n", Wrapped(command.Description, 0, 0)});
  if ((command.Groups & kOutputOption) != 0) text += FormatEntries();
  const std::vector<const Option*> options = OptionsOf(command);
  if (!options.empty()) text += "\nOptions:\n";
  for (const Option* option : options) text += OptionEntry(*option);
  if ((command.Groups & kRequestOptions) != 0) text += Entry("MESSAGE", kMessageHelp, kOptionColumn);
  if (command.Operand == ValueKind::Symbology) text += Cat({"\n", SymbologyLine()});
  return text;
}

}  // namespace tarn::cli
