/*
 * Builds three generated texts from the same tables: the roff manual page, a bash completion
 * script and a zsh completion script. The command table kCommands, the option table kOptions, the
 * symbology list and each symbology's property listing feed small helpers that escape text for
 * roff (Roff, Listing, SynopsisForm) or join names for a shell (Words, NamesOfKind, ZshSummary,
 * ZshAction). ManualPage, BashCompletion and ZshCompletion each assemble a fresh string from these
 * pieces and share no state, so they can be called in any order.
 */
#include "cli/docs.h"

#include <string_view>

#include "cli/help.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "library/image_files.h"
#include "library/symbologies.h"

namespace tarn::cli {
namespace {

// The manual page's own prose, in roff: what the tables do not say.
constexpr std::string_view kManualHead =
    ".TH TARN 1 \"2026\" \"Tarn " TARN_PROJECT_VERSION "\" \"User Commands\"\n"
    ".SH NAME\n"
    "tarn \\- make two-dimensional barcodes: Data Matrix, QR Code, PDF417 and Hexmark\n";

// ManualPage puts this right after the DESCRIPTION heading and follows it with one tagged
// paragraph per command.
constexpr std::string_view kDescription =
    ".B tarn\n"
    "drives the Tarn barcode controls from the command line.\n"
    ".I SYMBOLOGY\n"
    "is one of the names that SYMBOLOGIES lists; on\n"
    ".B linear\n"
    "(the linear-barcode control) its\n"
    ".B Symbology\n"
    "property, 1 to 91, picks one of its barcodes.\n";

// Added after the command paragraphs, it covers the two forms that kToolForms adds to the
// synopsis.
constexpr std::string_view kHelpEntry =
    ".TP\n"
    ".BI \\-\\-help \", \" \\-\\-version\n"
    "Prints the overview or, after a command, that command's usage and options; the version.\n";

// Heads the per-symbology property listings that ManualPage appends.
constexpr std::string_view kPropertiesIntro =
    ".SH PROPERTIES\n"
    "Colours are 0x00BBGGRR; lengths are centimetres; booleans are \\-1 (true) and 0 (false).\n";

// Ends the page after the last property listing.
constexpr std::string_view kManualTail =
    ".SH EXIT STATUS\n"
    "0 on success; 1 when no symbol fits or the control did not take the message (batch: when any\n"
    "line failed); 2 for a usage error. Also 1 when a drawing is beyond the budget (more than 256 MiB of\n"
    "working pixels for the bitmaps, a side beyond 32767 pixels for the drawings): nothing is\n"
    "written and an existing file is kept; when a\n"
    ".B \\-\\-size\n"
    "box is smaller than the symbol; and when a symbol fits but draws no module (the value that blanked\n"
    "it is named). A save that fails creates and changes no file and writes nothing to standard output\n"
    "unless\n"
    ".B \\-\\-force\n"
    "is given. Output files replace the old file only once complete; a symbolic link is followed and\n"
    "kept, a FIFO or device is written in place. A message on standard input and a property\n"
    "file are read up to 1 MiB, a batch input up to 256 MiB.\n"
    ".SH EXAMPLES\n"
    ".nf\n"
    "tarn codewords datamatrix 123456\n"
    "tarn save qrcode \\-\\-set Level=3 \\-o hello.png 'Hello, world'\n"
    "printf 'label' | tarn save datamatrix \\-\\-format svg \\-o \\- \\- > label.svg\n"
    "tarn save datamatrix \\-\\-gs1 \\-o label.png '[01]09501101530003[17]251231[10]AB12'\n"
    "tarn batch qrcode labels.csv\n"
    ".fi\n"
    ".SH SEE ALSO\n"
    ".BR pkg\\-config (1):\n"
    "the C library is\n"
    ".B tarn\n"
    "(\\fB#include <tarn/tarn.h>\\fR, \\fBpkg\\-config \\-\\-cflags \\-\\-libs tarn\\fR; in CMake\n"
    "\\fBfind_package(Tarn)\\fR and \\fBTarn::tarn\\fR).\n";

// The forms of the command line that are no command of the table.
constexpr std::string_view kToolForms[] = {"COMMAND --help", "--help | --version"};

// One line of text as roff: backslashes and minus signs escaped, a leading control character
// guarded.
std::string Roff(std::string_view line) {
  // A line starting with '.' or an apostrophe would be read as a roff request, so a zero-width
  // "\&" is put in front to keep it as text; ".TP" becomes "\&.TP".
  std::string text = line.starts_with(".") || line.starts_with("'") ? "\\&" : "";
  // Backslash becomes "\e" so it prints as itself, and '-' becomes "\-" so option names keep a
  // plain minus sign; "--utf8" becomes "\-\-utf8".
  for (char c : line) text += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
  return text;
}

// Text a command prints as a no-fill block between the markers the listing test finds.
std::string Listing(std::string_view command, const std::string& text) {
  // The first and last lines are roff comments and never render; they only mark the block for the
  // listing test.
  std::string block = ".\\\" listing: tarn " + std::string(command) + "\n.nf\n";
  size_t start = 0;
  // start moves past each newline in turn, so every newline-terminated line of the command's
  // output becomes one escaped line.
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
    block += Roff(std::string_view(text).substr(start, end - start)) + "\n";
  return block + ".fi\n.\\\" end of listing\n";
}

// A form of the command line: literal words bold, placeholders italic, brackets and bars roman.
std::string SynopsisForm(std::string_view form) {
  std::string line = ".B tarn\n";
  bool first = true;
  while (!form.empty()) {
    const size_t end = std::min(form.find(' '), form.size());
    std::string_view word = form.substr(0, end);
    form.remove_prefix(std::min(end + 1, form.size()));
    // open is the count of leading '[' or '(' characters and close is the index after the last
    // character that is not ']' or ')'. For "[--help]", open is 1, close is 7 and core is
    // "--help".
    const size_t open = std::min(word.find_first_not_of("[("), word.size());
    const size_t close = word.find_last_not_of("])") + 1;
    const std::string_view core = word.substr(open, close > open ? close - open : 0);
    // Words starting with '-' or a lowercase letter are literal and go in bold; anything else,
    // such as "SYMBOLOGY", goes in italic.
    const bool literal = core.starts_with("-") || (!core.empty() && core[0] >= 'a' && core[0] <= 'z');
    line += first ? "" : " ";
    line += std::string(word.substr(0, open));
    if (core == "|" || core.empty()) line += std::string(core);
    else line += (literal ? "\\fB" : "\\fI") + Roff(core) + "\\fR";
    // std::max keeps the suffix from repeating the prefix when a word is all brackets: for "[",
    // open is 1 and close wraps to 0, so core is empty and only the prefix writes the bracket.
    line += std::string(word.substr(std::max(close, open)));
    first = false;
  }
  // ".br" puts each form of the command line on its own line in the synopsis.
  return line + "\n.br\n";
}

std::string Synopsis() {
  std::string text = ".SH SYNOPSIS\n";
  for (const Command& command : kCommands) {
    std::string_view forms = command.Usage;
    // A command's Usage may hold several forms separated by newlines, and each one gets its own
    // synopsis line.
    while (!forms.empty()) {
      const size_t end = std::min(forms.find('\n'), forms.size());
      text += SynopsisForm(forms.substr(0, end));
      forms.remove_prefix(std::min(end + 1, forms.size()));
    }
  }
  for (std::string_view form : kToolForms) text += SynopsisForm(form);
  return text;
}

// "pattern, codewords, save": the commands that take the option.
std::string CommandsTaking(const Option& option) {
  std::string names;
  for (const Command& command : kCommands) {
    // Groups are bit masks, and a command takes an option when the two masks share any bit.
    if ((command.Groups & option.Groups) == 0) continue;
    if (!names.empty()) names += ", ";
    names += command.Name;
  }
  return names;
}

std::string OptionsSection() {
  std::string text = ".SH OPTIONS\n";
  for (const Option& option : kOptions) {
    // ".BI" alternates bold and italic. The quoted argument starts with a space, so the bold name
    // and the italic value print apart.
    text += option.Value.empty() ? ".TP\n.B " + Roff(option.Name)
                                 : ".TP\n.BI " + Roff(option.Name) + " \" " + Roff(option.Value) + "\"";
    text += Cat({"\n", Roff(OptionHelp(option)), " Commands: ", CommandsTaking(option), ".\n"});
  }
  // The MESSAGE operand closes the section as a final tagged entry.
  return text + ".TP\n.I MESSAGE\n" + Roff(kMessageHelp) + "\n";
}


// Names separated by blanks, for a shell's word list.
template <typename Range, typename Name>
std::string Words(const Range& range, Name name) {
  std::string words;
  for (const auto& item : range) {
    if (!words.empty()) words += ' ';
    words += name(item);
  }
  return words;
}

std::string SymbologyWords() {
  return Words(library::kSymbologies, [](const library::Symbology& symbology) { return symbology.Name; });
}

// "bmp wmf ...": the format list the help gives, as words.
std::string FormatWords() {
  std::string words;
  // Only commas are dropped, so the names stay apart by whatever else FormatNames puts between
  // them.
  for (char c : library::FormatNames())
    if (c != ',') words += c;
  return words;
}

// The option names of one value kind, as a bash case pattern ("--properties|-o|...").
std::string NamesOfKind(ValueKind kind) {
  std::string names;
  for (const Option& option : kOptions) {
    // Options without a value are skipped because they take no argument to complete. A name
    // already in the pattern is also skipped, so an option that appears in several table entries
    // shows up only once.
    if (option.Value.empty() || option.Kind != kind || names.find(std::string(option.Name) + "|") != std::string::npos)
      continue;
    names += std::string(option.Name) + "|";
  }
  // Removes the trailing '|' so the case pattern ends with a name.
  names.pop_back();
  return names;
}

std::string OptionWords(const Command& command) {
  std::string words = Words(OptionsOf(command), [](const Option* option) { return option->Name; });
  // Every command offers --help, with a blank before it only when other options come first.
  return words.append(words.empty() ? "--help" : " --help");
}

// Opens the _tarn function; prev stays empty while the cursor is on the first word.
constexpr std::string_view kBashHead = R"(# bash completion for tarn                                  -*- shell-script -*-
_tarn() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}
  COMPREPLY=()
)";

// The "*)" arm closes the per-command case, so an unknown command completes nothing. Operands are
// completed only at word 2, and -o default falls back to file names when COMPREPLY stays empty.
constexpr std::string_view kBashTail = R"(    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  elif (( COMP_CWORD == 2 )); then
    case $operand in
      symbology) COMPREPLY=($(compgen -W "$symbologies" -- "$cur")) ;;
      directory) COMPREPLY=($(compgen -d -- "$cur")) ;;
    esac
  fi
}
complete -o default -F _tarn tarn
)";

std::string BashOperand(ValueKind kind) {
  // Only these two operand kinds have an arm in kBashTail's operand case, and the empty string
  // matches none of them.
  return kind == ValueKind::Symbology ? "symbology" : kind == ValueKind::Directory ? "directory" : "";
}

// A zsh description: the help's first clause, without the characters the specs give a meaning.
std::string ZshSummary(std::string_view help) {
  // Keeps only the text before the first ". ", "; " or ": ", or the whole help when none of these
  // occurs.
  const size_t end = std::min({help.find(". "), help.find("; "), help.find(": "), help.size()});
  std::string text;
  // A clause that ends the help still carries its full stop, which is dropped: "Writes files."
  // becomes "Writes files".
  for (char c : help.substr(0, help.substr(0, end).ends_with('.') ? end - 1 : end)) {
    // Square brackets delimit the description in an _arguments spec and colons separate its
    // fields. The spec sits in single quotes, so a quote is closed, escaped and reopened as '\''.
    if (c == '[') text += '(';
    else if (c == ']') text += ')';
    else if (c == '\'') text += "'\\''";
    else if (c != ':' && c != '\\') text += c;
  }
  return text;
}

std::string ZshAction(ValueKind kind) {
  switch (kind) {
    case ValueKind::File:
      return "_files";
    case ValueKind::Directory:
      return "_files -/";
    case ValueKind::Format:
      return "(" + FormatWords() + ")";
    case ValueKind::Symbology:
      return "(" + SymbologyWords() + ")";
    default:
      // A lone blank as the action offers no completions for a free value.
      return " ";
  }
}

std::string ZshSpec(const Option& option) {
  // A leading '*' lets a repeatable option be given more than once. The spec reads
  // 'NAME[summary]:VALUE:action'.
  std::string entry = "        '" + std::string(option.Repeats ? "*" : "") + std::string(option.Name) + "[" +
                     ZshSummary(option.Help) + "]";
  if (!option.Value.empty()) entry += ":" + std::string(option.Value) + ":" + ZshAction(option.Kind);
  return entry + "' \\\n";
}

}  // namespace

std::string ManualPage() {
  std::string text(kManualHead);
  text += Synopsis();
  text += ".SH DESCRIPTION\n" + std::string(kDescription);
  for (const Command& command : kCommands)
    text += ".TP\n.B " + Roff(command.Name) + "\n" + Roff(command.Description) + "\n";
  text += kHelpEntry;
  text += OptionsSection();
  text += ".SH SYMBOLOGIES\n" + Listing("list", SymbologyListing());
  text += kPropertiesIntro;
  bool first = true;
  for (const library::Symbology& symbology : library::kSymbologies) {
    const std::string command = "properties " + std::string(symbology.Name) + " --list";
    // ".PP" separates the listings and is left out before the first one, so that listing follows
    // the intro directly.
    text += (first ? "" : ".PP\n") + Listing(command, *PropertyListing(symbology.Name));
    first = false;
  }
  return text + std::string(kManualTail);
}

std::string BashCompletion() {
  std::string text(kBashHead);
  text += "  local symbologies='" + SymbologyWords() + "'\n";
  // At the first word, only command names and the two tool options are offered.
  text += Cat({"  if (( COMP_CWORD == 1 )); then\n    COMPREPLY=($(compgen -W '",
               Words(kCommands, [](const Command& command) { return command.Name; }),
               " --help --version' -- \"$cur\"))\n    return\n  fi\n"});
  text += "  case $prev in\n";
  text += "    " + NamesOfKind(ValueKind::File) + ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
  text += "    " + NamesOfKind(ValueKind::Format) + ") COMPREPLY=($(compgen -W '" + FormatWords() +
          "' -- \"$cur\")); return ;;\n";
  // Free-text values turn off the default file-name fallback, so no file names are offered for
  // them.
  text += "    " + NamesOfKind(ValueKind::Text) + ") compopt +o default 2>/dev/null; return ;;\n  esac\n";
  text += "  local options= operand=\n  case ${COMP_WORDS[1]} in\n";
  // Each command arm sets the option words and the operand kind that kBashTail then uses.
  for (const Command& command : kCommands)
    text += Cat({"    ", command.Name, ") options='", OptionWords(command), "'; operand=",
                 BashOperand(command.Operand), " ;;\n"});
  return text + std::string(kBashTail);
}

std::string ZshCompletion() {
  // _describe shows each command with its summary while the cursor is on the second word.
  std::string text = "#compdef tarn\n# zsh completion for tarn\n_tarn() {\n  local -a commands\n  commands=(\n";
  for (const Command& command : kCommands)
    text += "    '" + std::string(command.Name) + ":" + ZshSummary(command.Description) + "'\n";
  text += "  )\n  if (( CURRENT == 2 )); then\n    _describe -t commands 'tarn command' commands\n    return\n  fi\n";
  // Dropping the program name and decrementing CURRENT lets _arguments see the command as word 0,
  // so its operand becomes position 1.
  text += "  local command=$words[2]\n  shift words\n  (( CURRENT-- ))\n  case $command in\n";
  for (const Command& command : kCommands) {
    text += "    " + std::string(command.Name) + ")\n      _arguments -s \\\n";
    for (const Option* option : OptionsOf(command)) text += ZshSpec(*option);
    // The positional spec is added only for commands that take an operand.
    if (command.Operand != ValueKind::None) text += "        '1:operand:" + ZshAction(command.Operand) + "' \\\n";
    // Any remaining arguments complete as file names.
    text += "        '*:argument:_files'\n      ;;\n";
  }
  return text + "  esac\n}\n_tarn \"$@\"\n";
}

}  // namespace tarn::cli
