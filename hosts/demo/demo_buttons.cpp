// The demo's eight buttons: the clipboard, the two file exports (the BMP one through a second
// control created by ProgID and driven by member names) and four ways of printing.
#include <algorithm>
#include <vector>

#include "hosts/demo/demo_control.h"
#include "hosts/demo/demo_window.h"
#include "hosts/logic/pattern_print.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/host_buttons.h"
#include "hosts/windows/host_output.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace demo;

constexpr wchar_t kPrintCaption[] = L"Sample PDF417 barcode";
constexpr wchar_t kJobName[] = L"Tarn PDF417 Demo";
// The bytes 0 and 1: the smallest byte-compacted symbol, which the clipboard and WMF buttons show.
constexpr wchar_t kExportMessage[] = L"~d000~d001";

// The 30 characters with the codes 1 to 30, the BMP button's message.
std::wstring ControlCharacters() {
  std::wstring text;
  // Codes 1 to 30 inclusive give the 30 characters; code 0 is left out.
  for (wchar_t c = 1; c <= 30; ++c) text += c;
  return text;
}

float FloatOf(VARIANT& value) {
  VARIANT converted;
  VariantInit(&converted);
  // A value that cannot convert to a 4-byte float gives 0.0f; converted is cleared either way.
  const float result = SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_R4)) ? converted.fltVal : 0.0f;
  VariantClear(&converted);
  return result;
}

}  // namespace

// Asks the control for its actual size, fits a box around it for the chosen orientation and white
// space, and writes that box back with SetSize; byName chooses calls by member name.
std::wstring DemoWindow::FitControlSize(DispatchClient& control, bool byName, bool screenIsTarget, LONG device) {
  LONG width = 0, height = 0;
  HRESULT hr = CallMember(control, byName, kGetActualSize, L"GetActualSize",
                          {ArgBool(screenIsTarget), ArgI4(device), ArgRefI4(&width), ArgRefI4(&height)});
  // A failed call returns the control's last failure text, and an empty string means success.
  if (FAILED(hr)) return control.LastFailure();
  // width and height were filled through the by-reference arguments.
  const BoxSize box = FitControlBox(width, height, ListIndex(Widget(kCbxOrientation)), whiteSpace_);
  hr = CallMember(control, byName, kSetSize, L"SetSize", {ArgI4(box.Width), ArgI4(box.Height)});
  return FAILED(hr) ? control.LastFailure() : L"";
}

std::wstring DemoWindow::PutExportMessage() {
  // Tilde handling is set before the data, and the || stops at the first failed Put.
  if (FAILED(Control().Put(kHandleTilde, ArgBool(true))) ||
      FAILED(Control().Put(kData, ArgText(Bstr(kExportMessage))))) {
    return Control().LastFailure();
  }
  return L"";
}

std::wstring DemoWindow::CopyToClipboard() {
  if (std::wstring failure = PutExportMessage(); !failure.empty()) return failure;
  // The clipboard and WMF exports size the control for the screen, with screenIsTarget true and
  // device 1, before exporting.
  if (std::wstring failure = FitControlSize(Control(), false, true, 1); !failure.empty()) return failure;
  return FAILED(Control().Call(kCopyToClipboard, {})) ? Control().LastFailure() : L"";
}

std::wstring DemoWindow::SaveAsWmf() {
  if (std::wstring failure = PutExportMessage(); !failure.empty()) return failure;
  if (std::wstring failure = FitControlSize(Control(), false, true, 1); !failure.empty()) return failure;
  // The Bstr holds the path while the call runs.
  const Bstr path(ExportPath(L"TarnDemo.wmf"));
  return FAILED(Control().Call(kSaveAsWMF, {ArgText(path)})) ? Control().LastFailure() : L"";
}

std::wstring DemoWindow::SaveAsBmp() {
  // The BMP export works on a new instance made from kProgId; the lambda sets its Data by name and
  // sizes it before the save.
  return SaveBmpFromNewInstance(kProgId, [this](DispatchClient& instance) -> std::wstring {
    if (FAILED(instance.PutByName(L"Data", ArgText(Bstr(ControlCharacters()))))) return instance.LastFailure();
    return FitControlSize(instance, true, true, 1);
  });
}

std::wstring DemoWindow::PrintMethod1() {
  if (std::wstring failure = FitControlSize(Control(), false, true, 1); !failure.empty()) return failure;
  return PrintSavedWmf(Control(), kSaveAsWMF, Widget(kPicture1), kJobName, 100, 150);
}

std::wstring DemoWindow::PrintMethod2() {
  return PrintPage(kJobName, [this](HDC printer) {
    // The printer's current position is moved to (100, 200) before the image data is drawn.
    MoveToEx(printer, 100, 200, nullptr);
    return DrawImageData(Control(), kImageData, printer, 350, 300);
  });
}

std::wstring DemoWindow::PrintMethod3() {
  return PrintPage(kJobName, [this](HDC printer) {
    PrintText(printer, 100, 200, kPrintCaption);
    // Here the size is measured for the printer, with screenIsTarget false and the printer's
    // handle as device, so the control fits that resolution.
    std::wstring failure = FitControlSize(Control(), false, false, DeviceArgument(printer));
    // Render runs only when sizing succeeded, and its failure text replaces the empty one.
    if (failure.empty() && FAILED(Control().Call(kRender, {ArgI4(DeviceArgument(printer)), ArgI2(350), ArgI2(300)}))) {
      failure = Control().LastFailure();
    }
    return failure;
  });
}

std::wstring DemoWindow::PrintMethod4() {
  // The pattern's size first, with a buffer of one element, then the pattern itself.
  short probe = 0, rows = 0, columns = 0;
  LONG size = 1;
  VARIANT_BOOL result = VARIANT_FALSE;
  if (FAILED(Control().Call(kGetPatternData, {ArgRefI2(&probe), ArgRefI4(&size), ArgRefI2(&rows),
                                              ArgRefI2(&columns), ArgRefBool(&result)}))) {
    return Control().LastFailure();
  }
  // A reported size of 0 or less still allocates one element, so data() is never null.
  std::vector<short> pattern(static_cast<size_t>(std::max<LONG>(size, 1)));
  if (FAILED(Control().Call(kGetPatternData, {ArgRefI2(pattern.data()), ArgRefI4(&size), ArgRefI2(&rows),
                                              ArgRefI2(&columns), ArgRefBool(&result)}))) {
    return Control().LastFailure();
  }
  VARIANT narrowBar, ratio;
  VariantInit(&narrowBar);
  VariantInit(&ratio);
  // The narrow bar width and ratio are read before printing; FloatOf gives 0 for values that
  // cannot convert.
  if (FAILED(Control().Get(kNarrowBarWidth, &narrowBar)) || FAILED(Control().Get(kY2XRatio, &ratio))) {
    return Control().LastFailure();
  }
  return PrintPage(kJobName, [&](HDC printer) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(printer, black);
    // In MM_TEXT one logical unit is one printer pixel, matching the printer DPI passed in the
    // settings.
    SetMapMode(printer, MM_TEXT);  // pixels
    PrintText(printer, kPatternCaptionX, kPatternCaptionY, kPrintCaption);
    const PatternPrintSettings settings{ListIndex(Widget(kCbxOrientation)), FloatOf(narrowBar), FloatOf(ratio),
                                        GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY)};
    // Only the first size elements are used, capped at the buffer's length if the second call
    // reports more.
    const std::vector<int16_t> cells(pattern.begin(), pattern.begin() + std::min<LONG>(size, static_cast<LONG>(pattern.size())));
    for (const PrintRect& r : PatternRectangles(cells, rows, columns, settings)) {
      const RECT area{r.Left, r.Top, r.Right, r.Bottom};
      FillRect(printer, &area, black);
    }
    // The previous object is selected back before the brush is deleted, because a brush still
    // selected into a DC must not be deleted.
    SelectObject(printer, previous);
    DeleteObject(black);
    return std::wstring();
  });
}

}  // namespace tarn::hosts
