// What the command and option tables write: the help, the manual page and the shell completions.
// Each must name every command and option the tool takes, and only those.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/options.h"
#include "library/image_files.h"
#include "library/symbologies.h"
#include "tool_run.h"

namespace {

using tarn::cli::Command;
using tarn::cli::kCommands;
using tarn::cli::kOptions;
using tarn::cli::Option;

// Runs the tool with a stderr file named after the current test, so each test of this file writes
// its own file.
tarn::testing::ToolRun Tarn(const std::string& arguments) {
  return tarn::testing::RunTool(arguments, ::testing::TempDir() + "tarn_docs_stderr_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                               ".txt");
}

// Standard output and the exit status of a shell command line; standard error is kept out.
std::pair<std::string, int> Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  char buffer[4096];
  // Reads in 4096-byte chunks until fread returns 0, appending exactly n bytes each time so
  // embedded NUL bytes are kept.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  // A shell ended by a signal gives -1, which no real 0–255 exit code can equal.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Commands and options both carry a Groups bit mask, and a command takes an option when the masks
// share a bit. Example: command 0b0110 and option 0b0100 give 0b0100, so it is taken; an option
// with 0b1000 gives 0, so it is not.
bool Takes(const Command& command, const Option& option) { return (command.Groups & option.Groups) != 0; }

TEST(TarnDocs, HelpFitsOneHundredColumnsAndNamesEachCommandsOptions) {
  std::vector<std::string> arguments{"--help"};
  for (const Command& command : kCommands) arguments.push_back(std::string(command.Name) + " --help");
  for (const std::string& argument : arguments) {
    const auto run = Tarn(argument);
    EXPECT_EQ(run.ExitStatus, 0) << argument;
    std::istringstream lines(run.Out);
    // line.size() counts bytes, so the 100 limit applies to bytes rather than display columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 100u) << argument << ": " << line;
  }
  for (const Command& command : kCommands) {
    const std::string help = Tarn(std::string(command.Name) + " --help").Out;
    // The name must appear after a newline and two spaces and be followed by a space exactly when
    // the command takes the option; the trailing space keeps "--write" from matching
    // "--write-bag".
    for (const Option& option : kOptions)
      EXPECT_EQ(help.find("\n  " + std::string(option.Name) + " ") != std::string::npos, Takes(command, option))
          << command.Name << " " << option.Name;
  }
  // The top-level help must list the library's format names after "FMT: ", ended by a full stop.
  EXPECT_NE(Tarn("--help").Out.find("FMT: " + tarn::library::FormatNames() + "."), std::string::npos);
}

// An option of another command is as unknown as a made-up one.
TEST(TarnDocs, CommandsRefuseTheOptionsTheyDoNotTake) {
  for (const Command& command : kCommands) {
    for (const Option& option : kOptions) {
      // Only long options that the command does not take are tried.
      if (Takes(command, option) || !option.Name.starts_with("--")) continue;
      // The stray option gets a value between ordinary arguments, and the tool must still answer
      // with status 2 and the exact message.
      const std::string arguments =
          std::string(command.Name) + " datamatrix " + std::string(option.Name) + " 1x1 lines.txt";
      const auto run = Tarn(arguments);
      EXPECT_EQ(run.ExitStatus, 2) << arguments;
      EXPECT_NE(run.Err.find("tarn: unknown option " + std::string(option.Name) + "\n"), std::string::npos)
          << arguments << ": " << run.Err;
    }
  }
}

TEST(TarnDocs, ManualPageIsCleanRoffNamingEveryCommandAndOption) {
  // The groff check runs only where "groff -v" succeeds; the text checks below always run.
  if (Shell("groff -v").second == 0) {
    // -ww turns on all warnings and -z discards the formatted output.
    const auto [warnings, status] = Shell("groff -man -ww -z " TARN_MANUAL_PAGE " 2>&1");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(warnings, "");
  }
  const auto [page, status] = Shell("cat " TARN_MANUAL_PAGE);
  for (const Command& command : kCommands)
    EXPECT_NE(page.find(".B tarn\n\\fB" + std::string(command.Name) + "\\fR"), std::string::npos) << command.Name;
  for (const Option& option : kOptions) {
    std::string roff;
    // roff needs "\-" for a literal minus, so "--jobs" becomes "\-\-jobs".
    for (char c : option.Name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    // An option with a value is introduced by ".BI", and one without a value by ".B ".
    EXPECT_NE(page.find(".TP\n.B" + std::string(option.Value.empty() ? " " : "I ") + roff), std::string::npos)
        << option.Name;
  }
}

// The words bash offers for a command line whose last word is being completed.
std::string BashCompletes(const std::string& words) {
  // COMP_CWORD points at the last word, and a quoted empty pair makes that word empty. The script
  // runs inside single quotes, so the words must contain none.
  const std::string script = "source " TARN_BASH_COMPLETION "; COMP_WORDS=(" + words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                             "_tarn; echo \"${COMPREPLY[*]}\"";
  return Shell("bash -c '" + script + "'").first;
}

TEST(TarnDocs, CompletionsParseAndOfferTheTablesWords) {
  // bash -n only parses the script and runs nothing.
  EXPECT_EQ(Shell("bash -n " TARN_BASH_COMPLETION).second, 0);
  if (Shell("zsh --version").second == 0) {
    EXPECT_EQ(Shell("zsh -n " TARN_ZSH_COMPLETION).second, 0);
  }

  std::string symbologies, formats;
  for (const tarn::library::Symbology& symbology : tarn::library::kSymbologies) {
    if (!symbologies.empty()) symbologies += ' ';
    symbologies += symbology.Name;
  }
  // For a list like "a, b", dropping the commas leaves "a b", the space-joined form that COMPREPLY
  // is echoed in.
  for (char c : tarn::library::FormatNames())
    if (c != ',') formats += c;
  struct Case {
    std::string words;
    std::string offered;
  };
  // echo adds the trailing newline, so "\n" alone means that nothing is offered, as for pattern,
  // which does not take --jobs.
  for (const Case& c : {
           Case{"tarn sa", "save\n"},
           Case{"tarn save --fo", "--format --force\n"},
           Case{"tarn save \"\"", symbologies + "\n"},
           Case{"tarn registry \"\"", symbologies + "\n"},
           Case{"tarn batch qrcode --format \"\"", formats + "\n"},
           Case{"tarn batch qrcode --j", "--jobs\n"},
           Case{"tarn pattern qrcode --j", "\n"},
           Case{"tarn properties qrcode --write-", "--write-bag --write-stream\n"},
       })
    EXPECT_EQ(BashCompletes(c.words), c.offered) << c.words;
}

}  // namespace
