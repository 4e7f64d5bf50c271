#include "automation/idl.h"

#include "automation/identity.h"
#include "automation/member_table.h"

namespace tarn::automation {
namespace {

std::string TypeName(ArgType type) {
  switch (type) {
    case ArgType::Colour: return "OLE_COLOR";
    case ArgType::Text: return "BSTR";
    case ArgType::Bool: return "VARIANT_BOOL";
    case ArgType::Short: return "short";
    case ArgType::Long: return "long";
    case ArgType::Float: return "float";
    case ArgType::Picture: return "IPictureDisp*";
    case ArgType::ShortRef: return "short*";
    case ArgType::LongRef: return "long*";
    case ArgType::BoolRef: return "VARIANT_BOOL*";
    case ArgType::None: break;
  }
  return "void";
}

// By-reference arguments are read and written: Size goes in and out, the results come back.
std::string Parameter(const Param& param) {
  const std::string direction = IsByReference(param.Type) ? "[in, out] " : "[in] ";
  return direction + TypeName(param.Type) + " " + std::string(param.Name);
}

std::string Attributes(const MemberRow& row) {
  std::string attributes = "[";
  if (row.Kind == MemberKind::Get) attributes += "propget, ";
  if (row.Kind == MemberKind::Put) attributes += "propput, ";
  attributes += "id(" + std::to_string(row.Dispid) + ")";
  if (auto help = HelpStringOf(row)) attributes += ", helpstring(\"" + *help + "\")";
  return attributes + "]";
}

std::string Arguments(const MemberRow& row) {
  const MemberSignature& signature = row.Signature();
  if (row.Kind == MemberKind::Get) return "[out, retval] " + TypeName(signature.Value) + "* pVal";
  if (row.Kind == MemberKind::Put) return "[in] " + TypeName(signature.Value) + " newVal";
  std::string arguments;
  for (const Param& param : signature.Params) arguments += (arguments.empty() ? "" : ", ") + Parameter(param);
  return arguments;
}

std::string MemberLine(const MemberRow& row) {
  return "        " + Attributes(row) + " HRESULT " + std::string(row.Name()) + "(" + Arguments(row) + ");\n";
}

// Colours are the public alias OLE_COLOR of stdole2, by which hosts tell a colour property (a
// colour picker in a property browser). The platform's ocidl.idl declares the name as a plain
// unsigned long, which reaches a type library as just that; declared inside the library with the
// alias's identity, the members' colour type is the alias.
std::string ColourAlias() {
  return "    typedef [public, uuid(" + ToIdlString(kOleColorAlias) + ")] DWORD OLE_COLOR;\n";
}

// The interface sits inside the library block so that its colours take the alias declared there.
std::string InterfaceBlock(const ControlIdentity& id) {
  std::string text = "    [\n        object,\n        uuid(" + ToIdlString(id.Iid) + "),\n        dual,\n" +
                     "        helpstring(\"" + std::string(id.InterfaceHelp) +
                     "\"),\n        pointer_default(unique)\n    ]\n    interface " + std::string(id.Interface) +
                     " : IDispatch\n    {\n";
  for (const MemberRow& row : MembersOf(id.Kind)) text += MemberLine(row);
  return text + "    };\n";
}

std::string LibraryBlock(const ControlIdentity& id) {
  const std::string version = std::to_string(kTypeLibraryMajor) + "." + std::to_string(kTypeLibraryMinor);
  const std::string help = "helpstring(\"" + std::string(id.CoclassHelp) + "\")";
  return "[\n    uuid(" + ToIdlString(id.Libid) + "),\n    version(" + version + "),\n    " + help +
         "\n]\nlibrary " + std::string(id.TypeLibrary) +
         "\n{\n    importlib(\"stdole32.tlb\");\n    importlib(\"stdole2.tlb\");\n\n" + ColourAlias() + "\n" +
         InterfaceBlock(id) + "\n    [\n        uuid(" + ToIdlString(id.Clsid) + "),\n        " + help +
         "\n    ]\n    coclass " + std::string(id.Coclass) + "\n    {\n        [default] interface " +
         std::string(id.Interface) + ";\n    };\n};\n";
}

}  // namespace

std::string InterfaceDefinition(ControlKind kind) {
  const ControlIdentity& id = IdentityOf(kind);
  return "// " + std::string(id.Library) + ".idl: the type library of the " + std::string(id.Coclass) +
         " control, generated from its member table.\n\nimport \"oaidl.idl\";\nimport \"ocidl.idl\";\n#include "
         "\"olectl.h\"\n\n" +
         LibraryBlock(id);
}

}  // namespace tarn::automation
