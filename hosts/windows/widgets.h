#pragma once
// The standard controls the host windows are made of, created from a table of placements, and
// the text and state they hold as the host logic reads them.
#include <unknwn.h>
#include <windows.h>

#include <span>
#include <string>
#include <string_view>

namespace tarn::hosts {

enum class WidgetKind { Label, Edit, List, Check, Button, Frame, Picture };

// One widget: its kind, its control ID (0 for labels and frames), its caption or initial text and
// its place in the window's client pixels.
struct WidgetPlacement {
  WidgetKind Kind;
  int Id;
  std::wstring_view Text;
  int X, Y, Width, Height;
};

// Creates the widgets on `parent` with the window's message font.
void CreateWidgets(HWND parent, std::span<const WidgetPlacement> widgets);
// Fills a list with its items (UTF-8), no selection.
void FillList(HWND list, std::span<const std::string_view> items);

// What a widget holds, as UTF-8.
std::string WidgetText(HWND widget);
std::string ListText(HWND list);  // the selected item's text, "" without a selection
int ListIndex(HWND list);         // -1 without a selection
bool IsChecked(HWND check);

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

// The window class of a picture box: shows the IPicture set with SetPicture (not owned by the
// caller after the call; the box releases it).
void RegisterPictureBox();
void SetPicture(HWND box, IUnknown* picture);

}  // namespace tarn::hosts
