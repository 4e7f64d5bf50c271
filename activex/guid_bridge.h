#pragma once
// The shell's Guid has the platform's GUID layout field by field.
#include <windows.h>

#include <cstring>

#include "automation/guid.h"

namespace tarn::automation::com {

inline GUID PlatformGuid(const automation::Guid& guid) {
  GUID platform;
  platform.Data1 = guid.Data1;
  platform.Data2 = guid.Data2;
  platform.Data3 = guid.Data3;
  std::memcpy(platform.Data4, guid.Data4.data(), sizeof(platform.Data4));
  return platform;
}

}  // namespace tarn::automation::com
