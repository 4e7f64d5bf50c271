#pragma once
// `tarn --version` and `tarn COMMAND --help`.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::cli {

// "tarn 1.0.0\n": the project's version, which CMake's project() gives.
std::string VersionText();

// Whether the arguments after a command ask for its help: "--help" anywhere (no option takes it
// as its value, and a MESSAGE cannot start with "--"), or "-h" first.
bool AsksForHelp(const std::vector<std::string_view>& args);

// The usage line of every command, as `tarn --help` begins.
std::string UsageLines();

// One line per image format, indented: ".pdf  the metafiles' drawing, ...".
std::string FormatLines(size_t indent);

// The usage and the options of one command; nothing for an unknown command.
std::optional<std::string> CommandHelp(std::string_view command);

}  // namespace tarn::cli
