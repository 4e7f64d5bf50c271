/*
 * Renders a Guid as text through one snprintf pattern per style: upper case in braces for the
 * registry, lower case without braces for IDL.
 */
#include "automation/guid.h"

#include <cstdio>

namespace tarn::automation {
namespace {

std::string Format(const Guid& guid, const char* pattern) {
  // The braced form is 38 characters (32 digits, four dashes, two braces) plus the terminator, so
  // 40 holds either pattern.
  char text[40];
  std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

}  // namespace

std::string ToRegistryString(const Guid& guid) {
  return Format(guid, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}");
}

std::string ToIdlString(const Guid& guid) {
  return Format(guid, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x");
}

}  // namespace tarn::automation
