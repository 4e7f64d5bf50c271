// Drives a running host program as a user would, for the Wine tests: finds its window by caption,
// types into text boxes, selects list entries and clicks check boxes and buttons through the
// widgets' own messages (so the program's own notifications run), and reads back what the hosted
// control holds through its properties by late binding (the control's window hands out its
// automation object for OBJID_NATIVEOM, marshalled into this process).
//
// Usage: tarn_host_driver demo|linedesk COMMAND... with the commands
//   wait                   until the window exists and answers messages
//   type NAME TEXT         the text box's text (as WM_SETTEXT; the box reports the change)
//   select NAME INDEX      the list's entry, reported to the window as the list does
//   click NAME             a check box or button (BM_CLICK); a message box it raises is printed
//                          as "MESSAGE <text>" and closed
//   get PROPERTY           prints "PROPERTY=<value>" read from the hosted control
//   items NAME             prints each list entry as "ITEM <text>|"
//   text NAME              prints the widget's text as "TEXT <text>|"
//   clipboard              prints "CLIPBOARD <width>x<height>" of the enhanced metafile there
//   gone                   until the program that showed the window has exited
//   printed                until the default printer's queue holds no job
//   printer NAME PORT      adds a PostScript printer on PORT and makes it the default one (no
//                          window needed; the PPD must be in the prefix's driver folder)
// Every wait ends on its event; one that does not come within the hang bound (hang_bound.h) is
// reported with the event and the time waited. Exit status 0 when every command found what it
// needed.
#include <oleacc.h>
#include <shellapi.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "hosts/logic/demo_settings.h"
#include "hosts/logic/linedesk_settings.h"
#include "hosts/logic/widget_ids.h"
#include "hang_bound.h"
#include "wine_printer.h"

namespace {

using namespace tarn::hosts;
using tarn::wintest::HangMilliseconds;
using tarn::wintest::HangSeconds;

std::string Utf8(std::wstring_view text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
  return out;
}

std::wstring Utf16(std::string_view text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

struct Program {
  std::wstring Caption;
  std::span<const WidgetId> Widgets;
};

int IdOf(const Program& program, std::string_view name) {
  for (const WidgetId& widget : program.Widgets) {
    if (widget.Name == name) return widget.Id;
  }
  return 0;
}

struct WindowQuery {
  const std::wstring* Caption;
  HWND Found;
};

// The program's main window: its caption, and not one of its message boxes, which carry the same.
BOOL CALLBACK FindByCaption(HWND window, LPARAM query) {
  auto* wanted = reinterpret_cast<WindowQuery*>(query);
  wchar_t name[16] = {}, caption[256] = {};
  GetClassNameW(window, name, 16);
  GetWindowTextW(window, caption, 256);
  if (lstrcmpW(name, L"#32770") == 0 || *wanted->Caption != caption || !IsWindowVisible(window)) return TRUE;
  wanted->Found = window;
  return FALSE;
}

// The window once it is shown and has loaded (it answers messages only from its message loop on);
// nullptr when it is not there (waiting: not within the hang bound).
HWND FindMainWindow(const Program& program, bool waiting) {
  const DWORD start = GetTickCount();
  for (;;) {
    WindowQuery query{&program.Caption, nullptr};
    EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&query));
    if (HWND window = query.Found) {
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, HangMilliseconds(), &result) == 0) {
        std::printf("the window did not answer a message within %ld s\n", HangSeconds());
        return nullptr;
      }
      return window;
    }
    if (!waiting) return nullptr;
    if (GetTickCount() - start >= HangMilliseconds()) {
      std::printf("no window: none appeared within %ld s\n", HangSeconds());
      return nullptr;
    }
    Sleep(50);
  }
}

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  auto* target = reinterpret_cast<HWND*>(found);
  DWORD process = 0, ownerProcess = 0;
  GetWindowThreadProcessId(window, &process);
  GetWindowThreadProcessId(*target, &ownerProcess);
  if (lstrcmpW(name, L"#32770") == 0 && process == ownerProcess && IsWindowVisible(window)) {
    *target = window;
    return FALSE;
  }
  return TRUE;
}

// Prints and closes a message box the program shows, if any (once: `reported` remembers it).
void ReportMessageBox(HWND main, HWND& reported) {
  HWND box = main;
  EnumWindows(FindMessageBox, reinterpret_cast<LPARAM>(&box));
  if (box == main || box == reported) return;
  reported = box;
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);  // the message's static control
  std::printf("MESSAGE %s\n", Utf8(text).c_str());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

struct PendingClick {
  HWND Widget;
  bool Handled;
};

DWORD WINAPI SendClick(void* pending) {
  auto* click = static_cast<PendingClick*>(pending);
  DWORD_PTR result = 0;
  click->Handled =
      SendMessageTimeoutW(click->Widget, BM_CLICK, 0, 0, SMTO_NORMAL, HangMilliseconds(), &result) != 0;
  return 0;
}

// Clicks and waits until the program has handled the click; a message box the click raises is
// reported and closed (the click returns once it is gone).
bool Click(HWND main, HWND widget) {
  PendingClick click{widget, false};
  HANDLE clicking = CreateThread(nullptr, 0, SendClick, &click, 0, nullptr);
  HWND reported = nullptr;
  while (WaitForSingleObject(clicking, 50) == WAIT_TIMEOUT) ReportMessageBox(main, reported);
  CloseHandle(clicking);
  if (!click.Handled) std::printf("the click was not handled within %ld s\n", HangSeconds());
  return click.Handled;
}

// Waits for the program behind the window to exit (its files are complete then).
bool WaitForExit(HWND main) {
  DWORD id = 0;
  if (main == nullptr || GetWindowThreadProcessId(main, &id) == 0) return true;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return true;  // already gone
  const bool exited = WaitForSingleObject(process, HangMilliseconds()) == WAIT_OBJECT_0;
  CloseHandle(process);
  if (!exited) std::printf("the program did not exit within %ld s\n", HangSeconds());
  return exited;
}

// Waits until the default printer's queue is empty: the spooler has handed every job to its port.
bool WaitForPrintJobs() {
  wchar_t name[256] = {};
  DWORD length = 256;
  HANDLE printer = nullptr;
  if (!GetDefaultPrinterW(name, &length) || !OpenPrinterW(name, &printer, nullptr)) {
    std::printf("no default printer to wait for\n");
    return false;
  }
  const DWORD start = GetTickCount();
  bool empty = false;
  for (;;) {
    DWORD needed = 0, jobs = 0;
    EnumJobsW(printer, 0, 16, 1, nullptr, 0, &needed, &jobs);
    if (needed == 0) {
      empty = true;
      break;
    }
    if (GetTickCount() - start >= HangMilliseconds()) break;
    Sleep(100);
  }
  ClosePrinter(printer);
  if (!empty) std::printf("the print job was still queued after %ld s\n", HangSeconds());
  return empty;
}

BOOL CALLBACK FindControlWindow(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpW(name, L"TarnControlWindow") == 0 || lstrcmpW(name, L"TarnBarcodeWindow") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The hosted control's automation object, reached through its window.
IDispatch* HostedControl(HWND main) {
  HWND control = nullptr;
  EnumChildWindows(main, FindControlWindow, reinterpret_cast<LPARAM>(&control));
  IDispatch* object = nullptr;
  if (control == nullptr ||
      FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_NATIVEOM), IID_IDispatch,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

bool PrintProperty(HWND main, const std::string& name) {
  IDispatch* control = HostedControl(main);
  if (control == nullptr) {
    std::printf("no automation object behind the control's window\n");
    return false;
  }
  std::wstring wide = Utf16(name);
  LPOLESTR names = wide.data();
  DISPID member = 0;
  VARIANT value, text;
  VariantInit(&value);
  VariantInit(&text);
  DISPPARAMS none{};
  bool ok = SUCCEEDED(control->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &member)) &&
            SUCCEEDED(control->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value,
                                      nullptr, nullptr));
  // Booleans as -1 / 0 and numbers in the invariant form, as the tests compare them.
  if (ok && value.vt == VT_BOOL) {
    std::printf("%s=%d\n", name.c_str(), value.boolVal);
  } else if (ok && SUCCEEDED(VariantChangeTypeEx(&text, &value, MAKELCID(0x0409, SORT_DEFAULT), 0, VT_BSTR))) {
    std::printf("%s=%s\n", name.c_str(), Utf8(text.bstrVal).c_str());
  } else {
    std::printf("%s: no value\n", name.c_str());
    ok = false;
  }
  VariantClear(&value);
  VariantClear(&text);
  control->Release();
  return ok;
}

bool PrintClipboardSize(HWND main) {
  if (!OpenClipboard(main)) return false;
  bool ok = false;
  if (auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE))) {
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    // The bounds are inclusive device pixels of the box the control drew (its background fills it).
    std::printf("CLIPBOARD %ldx%ld\n", header.rclBounds.right - header.rclBounds.left + 1,
                header.rclBounds.bottom - header.rclBounds.top + 1);
    ok = true;
  }
  CloseClipboard();
  return ok;
}

// Wine's PostScript driver as a printer of the prefix, made the default one.
bool AddDefaultPrinter(const std::wstring& name, const std::wstring& port) {
  tarn::wintest::AddWinePrinter(name, port);
  return SetDefaultPrinterW(name.c_str()) != FALSE;
}

std::string TextOf(HWND widget) {
  wchar_t text[1024] = {};
  GetWindowTextW(widget, text, 1024);
  return Utf8(text);
}

void PrintItems(HWND list) {
  const auto count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    std::printf("ITEM %s|\n", Utf8(text).c_str());
  }
}

}  // namespace

int main() {
  // The arguments as UTF-16: a typed text may hold characters outside the ANSI code page.
  int argc = 0;
  LPWSTR* wideArguments = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wideArguments[i]));
  LocalFree(wideArguments);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const char* const* argv = pointers.data();
  if (argc < 3) {
    std::fprintf(stderr, "usage: tarn_host_driver demo|linedesk COMMAND...\n");
    return 2;
  }
  const std::string_view which = argv[1];
  const Program program = which == "demo" ? Program{Utf16(kDemoCaption), kDemoWidgets}
                                          : Program{Utf16(kLinedeskCaption), kLinedeskWidgets};
  CoInitialize(nullptr);
  int failures = 0;
  HWND main = FindMainWindow(program, false);
  for (int i = 2; i < argc; ++i) {
    const std::string_view command = argv[i];
    const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (command == "wait") {
      main = FindMainWindow(program, true);
      if (main == nullptr) ++failures;
      continue;
    }
    if (command == "gone") {
      if (!WaitForExit(main)) ++failures;
      continue;
    }
    if (command == "printer") {
      const std::string name = next();
      if (!AddDefaultPrinter(Utf16(name), Utf16(next()))) ++failures, std::printf("no default printer\n");
      continue;
    }
    if (command == "printed") {
      if (!WaitForPrintJobs()) ++failures;
      continue;
    }
    if (main == nullptr) {
      std::printf("no window for %s\n", argv[i]);
      return 1;
    }
    if (command == "get") {
      failures += PrintProperty(main, next()) ? 0 : 1;
      continue;
    }
    if (command == "clipboard") {
      failures += PrintClipboardSize(main) ? 0 : 1;
      continue;
    }
    const std::string name = next();
    HWND widget = GetDlgItem(main, IdOf(program, name));
    if (widget == nullptr) {
      std::printf("no widget %s\n", name.c_str());
      ++failures;
      continue;
    }
    if (command == "type") {
      SendMessageW(widget, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf16(next()).c_str()));
    } else if (command == "select") {
      SendMessageW(widget, CB_SETCURSEL, static_cast<WPARAM>(std::stoi(next())), 0);
      SendMessageW(main, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(widget), CBN_SELCHANGE), reinterpret_cast<LPARAM>(widget));
    } else if (command == "click") {
      if (!Click(main, widget)) ++failures;
    } else if (command == "items") {
      PrintItems(widget);
    } else if (command == "text") {
      std::printf("TEXT %s|\n", TextOf(widget).c_str());
    } else {
      std::printf("unknown command %s\n", argv[i - 1]);
      ++failures;
    }
  }
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}
