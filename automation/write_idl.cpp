// tarn_automation_idl DIR: writes the interface definition of each control library to DIR/<Library>.idl.
// The files in activex/idl/ are its output; a test keeps them equal to the member tables.
#include <fstream>
#include <iostream>
#include <string>

#include "automation/identity.h"
#include "automation/idl.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarn_automation_idl DIR\n";
    return 2;
  }
  for (const auto& identity : tarn::automation::kIdentities) {
    const std::string path = std::string(argv[1]) + "/" + std::string(identity.Library) + ".idl";
    std::ofstream out(path, std::ios::binary);
    out << tarn::automation::InterfaceDefinition(identity.Kind);
    if (!out) {
      std::cerr << "tarn_automation_idl: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
