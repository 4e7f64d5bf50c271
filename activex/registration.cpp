/*
 * Carries out the registry script for a control kind under HKEY_CLASSES_ROOT and registers or
 * unregisters the type library embedded in the module. Each script entry has a lifetime: Kept keys
 * are neither written nor deleted, Replaced keys are deleted before they are written, and the rest
 * are written over whatever is there. Registration's rollback and unregistration both go through
 * DeleteOwnedKeys, which removes whole subtrees, so the order of the script decides which keys are
 * skipped as already gone.
 */
#include "activex/registration.h"

#include <string>

#include "activex/com_text.h"
#include "activex/guid_bridge.h"
#include "activex/module.h"
#include "automation/registry_script.h"
#include "core/code_page.h"

namespace tarn::automation::com {
namespace {

std::wstring Wide(std::string_view utf8) { return ToWide(Utf8ToUtf16(utf8)); }

HRESULT FromRegistry(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

HRESULT SetString(HKEY key, const wchar_t* name, std::string_view utf8) {
  const std::wstring data = Wide(utf8);
  return FromRegistry(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
}

HRESULT WriteKey(const RegistryKey& entry) {
  HKEY key = nullptr;
  const std::wstring path = Wide(entry.Path);
  if (HRESULT hr = FromRegistry(
          RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
      FAILED(hr)) {
    return hr;
  }
  HRESULT hr = entry.Default ? SetString(key, nullptr, *entry.Default) : S_OK;
  for (const RegistryValue& value : entry.Values) {
    // After the first failure the remaining values are skipped, but the key is still closed below.
    if (SUCCEEDED(hr)) hr = SetString(key, Wide(value.Name).c_str(), value.Data);
  }
  RegCloseKey(key);
  return hr;
}

HRESULT DeleteTree(std::string_view path) {
  const LONG error = RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(path).c_str());
  // A key that is already gone counts as deleted, so unregistering twice succeeds.
  return error == ERROR_FILE_NOT_FOUND ? S_OK : FromRegistry(error);
}

bool IsBelow(std::string_view path, std::string_view ancestor) {
  // The separator check keeps siblings apart: A\B is below A, while AB is not.
  return path.size() > ancestor.size() && path.starts_with(ancestor) && path[ancestor.size()] == '\\';
}

// Deletes the outermost keys the script owns; the keys below them go with them.
HRESULT DeleteOwnedKeys(const std::vector<RegistryKey>& script) {
  HRESULT result = S_OK;
  std::vector<std::string_view> deleted;
  for (const RegistryKey& key : script) {
    if (key.Lifetime == KeyLifetime::Kept) continue;
    bool inside = false;
    for (std::string_view parent : deleted) inside = inside || IsBelow(key.Path, parent);
    // A key under one already deleted went with that subtree, provided the parent came earlier in
    // the script.
    if (inside) continue;
    deleted.push_back(key.Path);
    if (HRESULT hr = DeleteTree(key.Path); FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

std::string ModulePathUtf8() {
  const std::wstring path = ModulePath();
  return Utf16ToUtf8(View(path.c_str(), path.size()));
}

HRESULT RegisterTypeLibrary() {
  std::wstring path = ModulePath();
  ITypeLib* library = nullptr;
  if (HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library); FAILED(hr)) return hr;
  // RegisterTypeLib takes a non-const path, hence data() rather than c_str().
  const HRESULT hr = RegisterTypeLib(library, path.data(), nullptr);
  library->Release();
  return hr;
}

HRESULT UnregisterTypeLibrary(const ControlIdentity& identity) {
  const GUID libid = PlatformGuid(identity.Libid);
  const SYSKIND system = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  const HRESULT hr = UnRegisterTypeLib(libid, kTypeLibraryMajor, kTypeLibraryMinor, LOCALE_NEUTRAL, system);
  // A library that is not registered is what unregistration wants.
  return hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
}

}  // namespace

HRESULT RegisterServer(const ControlIdentity& identity) {
  const std::vector<RegistryKey> script = RegistryScript(identity.Kind, ModulePathUtf8());
  HRESULT hr = S_OK;
  for (const RegistryKey& key : script) {
    if (key.Lifetime == KeyLifetime::Replaced) hr = DeleteTree(key.Path);
    if (SUCCEEDED(hr) && key.Lifetime != KeyLifetime::Kept) hr = WriteKey(key);
    if (FAILED(hr)) break;
  }
  if (SUCCEEDED(hr)) hr = RegisterTypeLibrary();
  // Rollback removes every non-Kept key the script names, whether it was written yet or not, and
  // its own result is dropped so the first failure is the one returned.
  if (FAILED(hr)) DeleteOwnedKeys(script);
  return hr;
}

HRESULT UnregisterServer(const ControlIdentity& identity) {
  const HRESULT keys = DeleteOwnedKeys(RegistryScript(identity.Kind, ModulePathUtf8()));
  const HRESULT library = UnregisterTypeLibrary(identity);
  return FAILED(keys) ? keys : library;
}

}  // namespace tarn::automation::com
