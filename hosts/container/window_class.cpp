/*
 * Registers a window class for this module only when none of that name exists yet, so every window
 * constructor can call it.
 */
#include "hosts/container/window_class.h"

namespace tarn::hosts {

void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background, HCURSOR cursor) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // An existing class keeps its own procedure, brush and cursor, and the arguments are ignored.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = cursor;
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace tarn::hosts
