#pragma once
// The pieces the host windows' export and print buttons have in common. Each answers the reason
// of its failure, "" when it succeeded.
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "hosts/windows/dispatch_client.h"

namespace tarn::hosts {

// A file the buttons write next to the program.
std::wstring ExportPath(const wchar_t* name);

// The handle of a device as the controls' 32-bit device arguments take it.
LONG DeviceArgument(HDC device);

// A picture object read from a property; null when the value is none.
IPicture* PictureOf(VARIANT& value);

// A member called by DISPID on the placed control, or by name on an instance a button made by
// ProgID (late binding all the way, as a script would).
HRESULT CallMember(DispatchClient& control, bool byName, DISPID member, const wchar_t* name,
                   std::initializer_list<VARIANT> arguments);

// One page on the default printer: `draw` runs once the job has started.
std::wstring PrintPage(const wchar_t* jobName, const std::function<std::wstring(HDC)>& draw);

// Draws the picture the control's ImageData property gives at (x, y).
std::wstring DrawImageData(DispatchClient& control, DISPID imageData, HDC device, int x, int y);

// Saves the control as TarnDemo.wmf, shows the file in the picture box and prints it at (x, y).
std::wstring PrintSavedWmf(DispatchClient& control, DISPID saveAsWmf, HWND pictureBox, const wchar_t* jobName,
                           int x, int y);

// Saves TarnDemo.bmp from a second instance created by ProgID, made ready by `prepare`.
std::wstring SaveBmpFromNewInstance(const wchar_t* progId, const std::function<std::wstring(DispatchClient&)>& prepare);

}  // namespace tarn::hosts
