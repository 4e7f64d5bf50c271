/*
 * Looks up commands and options in the tables of options.h by linear search. Options match only
 * within a command's group bits.
 */
#include "cli/options.h"

#include <algorithm>
#include <string>

namespace tarn::cli {

const Command* FindCommand(std::string_view name) {
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [name](const Command& command) { return command.Name == name; });
  return found == std::end(kCommands) ? nullptr : &*found;
}

// Returns the first row whose name matches and that shares a group bit, so groups of 0 match
// nothing.
const Option* FindOption(uint8_t groups, std::string_view name) {
  const auto found = std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& option) {
    return option.Name == name && (option.Groups & groups) != 0;
  });
  return found == std::end(kOptions) ? nullptr : &*found;
}

bool IsOption(std::string_view arg, uint8_t groups, OptionId id) {
  const Option* option = FindOption(groups, arg);
  return option != nullptr && option->Id == id;
}

std::vector<const Option*> OptionsOf(const Command& command) {
  std::vector<const Option*> options;
  for (const Option& option : kOptions)
    if ((option.Groups & command.Groups) != 0) options.push_back(&option);
  return options;
}

// A known option that takes a value skips the next argument, so in "--set --x" the "--x" is not
// reported. Single-dash arguments and MESSAGE operands pass.
std::string UnknownOption(const Command& command, const Arguments& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (const Option* option = FindOption(command.Groups, args[i])) {
      if (!option->Value.empty()) ++i;
    } else if (args[i].starts_with("--")) {
      return "unknown option " + std::string(args[i]);
    }
  }
  return {};
}

}  // namespace tarn::cli
