#pragma once
// The tool's help, written from the command and option tables: `tarn --help`, `tarn COMMAND
// --help` and `tarn --version`.
#include <initializer_list>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace tarn::cli {

// Every help line fits a terminal of this many columns.
inline constexpr size_t kHelpWidth = 100;

// The MESSAGE operand of the commands that build a symbol.
inline constexpr std::string_view kMessageHelp =
    "UTF-8 text, converted like a write of Data. \"-\" reads the message from standard input as bytes, "
    "exactly as given (unconverted, like --hex; a trailing newline is part of it).";

// The parts one after the other: what `"text" + Function()` builds, without the temporaries that
// GCC 12's -Wrestrict misreads.
std::string Cat(std::initializer_list<std::string_view> parts);

// "tarn 1.0.0\n": the project's version, which CMake's project() gives.
std::string VersionText();

// Whether the arguments after a command ask for its help: "--help" anywhere (no option takes it
// as its value, and a MESSAGE cannot start with "--"), or "-h" first.
bool AsksForHelp(const Arguments& args);

// "datamatrix, qrcode, ...": the registry's names, for the help and the usage errors.
std::string SymbologyChoices();

// The option's help with what the tables imply: the formats FMT names, whether it repeats.
std::string OptionHelp(const Option& option);

// `tarn --help`.
std::string OverviewHelp();

// `tarn COMMAND --help`: the usage, the description and the options of one command.
std::string CommandHelp(const Command& command);

}  // namespace tarn::cli
