#pragma once
// The registry script of each control library as data: the keys and values that registration
// writes under HKEY_CLASSES_ROOT for a given module path, and which of them unregistration removes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/control_state.h"

namespace tarn::automation {

// The toolbox bitmap is resource 101 of the library.
inline constexpr int kToolboxBitmapResource = 101;
// MiscStatus for the content aspect: recompose on resize (1), cannot link inside (16), inside-out
// (128), activate when visible (256), set client site first (131072).
inline constexpr uint32_t kMiscStatusContent = 0x20191;
static_assert(kMiscStatusContent == 1 + 16 + 128 + 256 + 131072);

enum class KeyLifetime : uint8_t {
  Kept,      // an existing key the script never removes (CLSID)
  Owned,     // created on registration, removed on unregistration
  Replaced,  // like Owned, and deleted with everything below it before registration writes it
};

struct RegistryValue {
  std::string Name;  // never empty: the key's default value is RegistryKey::Default
  std::string Data;  // every value is a string
};

struct RegistryKey {
  std::string Path;  // below HKEY_CLASSES_ROOT, "\"-separated
  KeyLifetime Lifetime;
  std::optional<std::string> Default;
  std::vector<RegistryValue> Values;
};

// The keys in the order registration creates them (parents before children).
std::vector<RegistryKey> RegistryScript(ControlKind kind, std::string_view modulePath);

enum class RegistryAction { Register, Unregister };

// The script as a registry editor file ("Windows Registry Editor Version 5.00"): registration
// deletes the replaced keys, then writes every key that is not Kept with its values;
// unregistration deletes the outermost Owned and Replaced keys. UTF-8 text, CRLF line ends.
std::string RegistryText(ControlKind kind, std::string_view modulePath, RegistryAction action);

}  // namespace tarn::automation
