/*
 * Builds the host windows' standard controls from placement tables and reads their contents back
 * as UTF-8. StyleOf maps each WidgetKind to a window class and styles, and CreateWidgets creates
 * the controls with the system message font. The text readers convert through Utf16 and Utf8. The
 * picture box is a custom class that keeps its IPicture in GWLP_USERDATA: SetPicture stores a new
 * reference and releases the old one, the paint handler renders the picture scaled into the box,
 * and WM_DESTROY releases the last one.
 */
#include "hosts/windows/widgets.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>

#include "hosts/container/window_class.h"

namespace tarn::hosts {
namespace {

constexpr wchar_t kPictureBoxClass[] = L"TarnPictureBox";

struct WindowStyle {
  const wchar_t* Class;
  DWORD Style;
  DWORD ExStyle;
};

WindowStyle StyleOf(WidgetKind kind) {
  switch (kind) {
    case WidgetKind::Label: return {L"STATIC", SS_LEFT, 0};
    case WidgetKind::Edit: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 0};
    case WidgetKind::List: return {L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case WidgetKind::Check: return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case WidgetKind::Button: return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case WidgetKind::Frame: return {L"BUTTON", BS_GROUPBOX, 0};
    case WidgetKind::Picture: return {kPictureBoxClass, WS_BORDER, 0};
  }
  // This is reached only for a value outside the enumerators.
  return {L"STATIC", 0, 0};
}

LRESULT CALLBACK PictureBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* picture = reinterpret_cast<IPicture*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      RECT client{};
      GetClientRect(window, &client);
      // The white fill shows an empty box, and any area the scaled picture leaves, as white.
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      if (picture != nullptr) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        picture->get_Width(&width);
        picture->get_Height(&height);
        // Shrunk to the box, keeping its proportions: the box shows what the page got.
        const double scale = std::min(static_cast<double>(client.right) / width, static_cast<double>(client.bottom) / height);
        // For example, a 200 x 100 box and a picture of 5080 x 2540 HIMETRIC give a scale of
        // min(200/5080, 100/2540), about 0.0394, which renders the picture at 200 x 100.
        picture->Render(dc, 0, 0, static_cast<LONG>(width * scale), static_cast<LONG>(height * scale), 0, height,
                        width, -height, nullptr);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      if (picture != nullptr) picture->Release();
      // Clearing the slot means no later message can release the same picture again.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::wstring Utf16(std::string_view utf8) {
  // The first call measures the output length and the second fills the buffer; empty input
  // measures 0 and gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

std::string Utf8(std::wstring_view utf16) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length, nullptr,
                      nullptr);
  return text;
}

void CreateWidgets(HWND parent, std::span<const WidgetPlacement> widgets) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The one font is shared by every widget and is never deleted.
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);  // lives as long as the program
  for (const WidgetPlacement& widget : widgets) {
    const WindowStyle style = StyleOf(widget.Kind);
    const std::wstring text(widget.Text);
    // A drop-down list's height includes its open list.
    const int height = widget.Kind == WidgetKind::List ? widget.Height * 12 : widget.Height;
    HWND child = CreateWindowExW(style.ExStyle, style.Class, text.c_str(), WS_CHILD | WS_VISIBLE | style.Style,
                                 widget.X, widget.Y, widget.Width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(widget.Id)), GetModuleHandleW(nullptr),
                                 nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

void FillList(HWND list, std::span<const std::string_view> items) {
  for (const std::string_view item : items) {
    // The temporary wide string lives until the end of the full expression, so it outlasts
    // SendMessageW, during which the list copies the text.
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16(item).c_str()));
  }
}

std::string WidgetText(HWND widget) {
  // The extra character holds the terminator GetWindowTextW writes, and the resize trims to the
  // count actually copied.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(widget)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(widget, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

std::string ListText(HWND list) {
  const int index = ListIndex(list);
  // CB_GETCURSEL answers -1 without a selection, which gives "".
  if (index < 0) return "";
  std::wstring text(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
  return Utf8(text);
}

int ListIndex(HWND list) { return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

bool IsChecked(HWND check) { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void RegisterPictureBox() {
  RegisterWindowClassOnce(kPictureBoxClass, PictureBoxProcedure, nullptr,
                          LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

void SetPicture(HWND box, IUnknown* picture) {
  IPicture* shown = nullptr;
  if (picture != nullptr) picture->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&shown));
  // SetWindowLongPtrW returns the previous value, so the new picture is stored and the old one
  // released in one step; a null picture clears the box.
  if (auto* old = reinterpret_cast<IPicture*>(SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown)))) {
    old->Release();
  }
  // Invalidating with erase makes the box repaint with the new picture.
  InvalidateRect(box, nullptr, TRUE);
}

}  // namespace tarn::hosts
