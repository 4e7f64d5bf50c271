/*
 * Builds the registry keys that register a control and renders them as registry editor text.
 * RegistryScript lists the ProgID keys first and then the class keys. Each key's lifetime decides
 * what RegistryText does with it: Kept keys are never written or deleted. Replaced keys are
 * deleted and rewritten on register, so no stale subkeys survive. Owned keys are written on
 * register and deleted on unregister.
 */
#include "automation/registry_script.h"

#include "automation/identity.h"

namespace tarn::automation {
namespace {

constexpr std::string_view kRoot = "HKEY_CLASSES_ROOT";

std::string Join(std::string_view parent, std::string_view child) {
  return std::string(parent) + "\\" + std::string(child);
}

RegistryKey Key(std::string path, KeyLifetime lifetime, std::optional<std::string> value = std::nullopt) {
  return RegistryKey{std::move(path), lifetime, std::move(value), {}};
}

void AddProgIdKeys(const ControlIdentity& id, std::vector<RegistryKey>& keys) {
  const std::string clsid = ToRegistryString(id.Clsid);
  const std::string progId(id.ProgId);
  const std::string independent(id.VersionIndependentProgId);
  // The versioned ProgID and the version-independent one both point to the class; CurVer links the
  // independent name to the versioned one.
  keys.push_back(Key(progId, KeyLifetime::Owned, std::string(id.Description)));
  keys.push_back(Key(Join(progId, "CLSID"), KeyLifetime::Owned, clsid));
  keys.push_back(Key(independent, KeyLifetime::Owned, std::string(id.Description)));
  keys.push_back(Key(Join(independent, "CLSID"), KeyLifetime::Owned, clsid));
  keys.push_back(Key(Join(independent, "CurVer"), KeyLifetime::Owned, progId));
}

void AddClassKeys(const ControlIdentity& id, std::string_view modulePath, std::vector<RegistryKey>& keys) {
  const std::string classKey = Join("CLSID", ToRegistryString(id.Clsid));
  const std::string module(modulePath);
  // The shared CLSID key is Kept: RemovedWithAncestor ignores it, so the keys below it still get
  // their own deletion lines, and nothing is written for it.
  keys.push_back(Key("CLSID", KeyLifetime::Kept));
  // Replaced makes a registration delete the whole class key first, and on unregister its one
  // deletion line covers every key below it.
  keys.push_back(Key(classKey, KeyLifetime::Replaced, std::string(id.Description)));
  keys.push_back(Key(Join(classKey, "ProgID"), KeyLifetime::Owned, std::string(id.ProgId)));
  keys.push_back(Key(Join(classKey, "VersionIndependentProgID"), KeyLifetime::Owned,
                     std::string(id.VersionIndependentProgId)));
  keys.push_back(Key(Join(classKey, "Programmable"), KeyLifetime::Owned));
  RegistryKey server = Key(Join(classKey, "InprocServer32"), KeyLifetime::Owned, module);
  server.Values.push_back({"ThreadingModel", "Apartment"});
  keys.push_back(std::move(server));
  keys.push_back(Key(Join(classKey, "Control"), KeyLifetime::Owned));
  keys.push_back(Key(Join(classKey, "Insertable"), KeyLifetime::Owned));
  keys.push_back(Key(Join(classKey, "ToolboxBitmap32"), KeyLifetime::Owned,
                     module + ", " + std::to_string(kToolboxBitmapResource)));
  keys.push_back(Key(Join(classKey, "MiscStatus"), KeyLifetime::Owned, "0"));
  // Join inserts one backslash, so this key sits two levels below the class key, as MiscStatus\1.
  keys.push_back(Key(Join(classKey, "MiscStatus\\1"), KeyLifetime::Owned, std::to_string(kMiscStatusContent)));
  keys.push_back(Key(Join(classKey, "TypeLib"), KeyLifetime::Owned, ToRegistryString(id.Libid)));
  keys.push_back(Key(Join(classKey, "Version"), KeyLifetime::Owned,
                     std::to_string(kTypeLibraryMajor) + "." + std::to_string(kTypeLibraryMinor)));
}

// A registry editor string: quoted, with backslashes and quotes escaped.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Backslashes in module paths must be doubled in this format: C:\x is written as "C:\\x".
    if (c == '\\' || c == '"') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

bool IsBelow(const std::string& path, const std::string& ancestor) {
  // The separator check keeps sibling names apart: A.1 starts with A but is not below it, while
  // A\CLSID is.
  return path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 &&
         path[ancestor.size()] == '\\';
}

// Whether an earlier removed key already takes this one with it.
bool RemovedWithAncestor(const std::vector<RegistryKey>& keys, const RegistryKey& key) {
  for (const RegistryKey& other : keys) {
    // Kept ancestors are ignored because they are never deleted; for example, ProgID\CLSID is
    // skipped because the deletion of its Owned ProgID key removes it.
    if (other.Lifetime != KeyLifetime::Kept && IsBelow(key.Path, other.Path)) return true;
  }
  return false;
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal joined to a temporary string.
std::string DeleteLine(const RegistryKey& key) {
  std::string text = "[-";
  text += Join(kRoot, key.Path);
  text += "]\r\n";
  return text;
}

std::string WriteSection(const RegistryKey& key) {
  std::string text = "[";
  text += Join(kRoot, key.Path);
  text += "]\r\n";
  if (key.Default) text += "@=" + Quoted(*key.Default) + "\r\n";
  for (const RegistryValue& value : key.Values) text += Quoted(value.Name) + "=" + Quoted(value.Data) + "\r\n";
  return text;
}

}  // namespace

std::vector<RegistryKey> RegistryScript(ControlKind kind, std::string_view modulePath) {
  const ControlIdentity& id = IdentityOf(kind);
  std::vector<RegistryKey> keys;
  AddProgIdKeys(id, keys);
  AddClassKeys(id, modulePath, keys);
  return keys;
}

std::string RegistryText(ControlKind kind, std::string_view modulePath, RegistryAction action) {
  const std::vector<RegistryKey> keys = RegistryScript(kind, modulePath);
  // Every line ends in CRLF, and a blank line precedes each section.
  std::string text = "Windows Registry Editor Version 5.00\r\n";
  if (action == RegistryAction::Unregister) {
    for (const RegistryKey& key : keys) {
      if (key.Lifetime == KeyLifetime::Kept || RemovedWithAncestor(keys, key)) continue;
      text += "\r\n";
      text += DeleteLine(key);
    }
    return text;
  }
  // All deletions come before all writes, so a replaced key is rebuilt from empty rather than
  // deleted after being written.
  for (const RegistryKey& key : keys) {
    if (key.Lifetime != KeyLifetime::Replaced) continue;
    text += "\r\n";
    text += DeleteLine(key);
  }
  for (const RegistryKey& key : keys) {
    if (key.Lifetime == KeyLifetime::Kept) continue;
    text += "\r\n";
    text += WriteSection(key);
  }
  return text;
}

}  // namespace tarn::automation
