#include "automation/identity.h"

namespace tarn::automation {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so other bytes must match exactly; a length difference fails before
    // any byte is compared.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const ControlIdentity* FindIdentity(std::string_view name) {
  // Rows are tried in table order and the first row matching any of its four names is returned.
  for (const ControlIdentity& identity : kIdentities) {
    if (SameIgnoringCase(name, identity.Library) || SameIgnoringCase(name, identity.Coclass) ||
        SameIgnoringCase(name, identity.ProgId) || SameIgnoringCase(name, identity.VersionIndependentProgId)) {
      return &identity;
    }
  }
  return nullptr;
}

}  // namespace tarn::automation
