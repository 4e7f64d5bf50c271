#include "cli/shell_commands.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "activex/identity.h"
#include "activex/persistence.h"
#include "activex/registry_script.h"
#include "cli/symbologies.h"

namespace tarn::cli {

std::string LoadPropertiesFile(Control& control, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto bag = activex::ParsePropertyBagText(text.str(), &error);
  if (!bag) return path + ": " + error;
  activex::ControlShell shell(control);
  if (activex::LoadFromPropertyBag(shell, *bag) != kOk) return path + ": a value is too long for the control";
  return "";
}

std::string PropertiesText(Control& control) {
  activex::ControlShell shell(control);
  activex::MemoryPropertyBag bag;
  activex::SaveToPropertyBag(shell, bag, false);
  return activex::PropertyBagText(bag);
}

std::vector<uint8_t> StreamBytes(Control& control) {
  activex::ControlShell shell(control);
  activex::MemoryStream stream;
  activex::SaveToStream(shell, stream, false);
  return stream.Bytes();
}

int RunRegistry(const std::vector<std::string_view>& args) {
  std::string_view name;
  std::string module;
  auto action = activex::RegistryAction::Register;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--module" && i + 1 < args.size()) {
      module = std::string(args[++i]);
    } else if (args[i] == "--unregister") {
      action = activex::RegistryAction::Unregister;
    } else if (name.empty() && !args[i].starts_with("--")) {
      name = args[i];
    } else {
      std::cerr << "tarn: usage: tarn registry CONTROL --module PATH [--unregister]\n";
      return 2;
    }
  }
  const activex::ControlIdentity* identity = activex::FindIdentity(name);
  if (identity == nullptr) {
    if (auto control = CreateControl(name)) identity = &activex::IdentityOf(control->Kind());
  }
  if (identity == nullptr || (module.empty() && action == activex::RegistryAction::Register)) {
    std::cerr << "tarn: usage: tarn registry CONTROL --module PATH [--unregister]\n";
    return 2;
  }
  std::cout << activex::RegistryText(identity->Kind, module, action);
  return 0;
}

}  // namespace tarn::cli
