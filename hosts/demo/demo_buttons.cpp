// The demo's eight buttons: the clipboard, the two file exports (the BMP one through a second
// control created by ProgID and driven by member names) and four ways of printing.
#include <algorithm>
#include <vector>

#include "hosts/demo/demo_window.h"
#include "hosts/logic/pattern_print.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/host_output.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace demo;

constexpr DISPID kData = 1, kNarrowBarWidth = 4, kY2XRatio = 8, kHandleTilde = 20, kCopyToClipboard = 13,
                 kSaveAsWMF = 14, kImageData = 16, kRender = 17, kSetSize = 18, kGetActualSize = 23,
                 kGetPatternData = 24;
constexpr wchar_t kProgId[] = L"Stackline.PDF417";
constexpr wchar_t kPrintCaption[] = L"Sample PDF417 barcode";
// The bytes 0 and 1: the smallest byte-compacted symbol, which the clipboard and WMF buttons show.
constexpr wchar_t kExportMessage[] = L"~d000~d001";

std::wstring ExportPath(const wchar_t* name) { return ProgramFolder() + L"\\" + name; }

// The handle of a device as the controls' 32-bit device arguments take it.
LONG DeviceArgument(HDC device) { return static_cast<LONG>(reinterpret_cast<INT_PTR>(device)); }

// The 30 characters with the codes 1 to 30, the BMP button's message.
std::wstring ControlCharacters() {
  std::wstring text;
  for (wchar_t c = 1; c <= 30; ++c) text += c;
  return text;
}

// A picture object read from a property; null when the value is none.
IPicture* PictureOf(VARIANT& value) {
  IPicture* picture = nullptr;
  if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr) {
    value.punkVal->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture));
  }
  return picture;
}

float FloatOf(VARIANT& value) {
  VARIANT converted;
  VariantInit(&converted);
  const float result = SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_R4)) ? converted.fltVal : 0.0f;
  VariantClear(&converted);
  return result;
}

}  // namespace

std::wstring DemoWindow::FitControlSize(DispatchClient& control, bool byName, bool screenIsTarget, LONG device) {
  LONG width = 0, height = 0;
  const std::initializer_list<VARIANT> measure = {ArgBool(screenIsTarget), ArgI4(device), ArgRefI4(&width),
                                                  ArgRefI4(&height)};
  HRESULT hr = byName ? control.CallByName(L"GetActualSize", measure) : control.Call(kGetActualSize, measure);
  if (FAILED(hr)) return control.LastFailure();
  const BoxSize box = FitControlBox(width, height, ListIndex(Widget(kCbxOrientation)), whiteSpace_);
  const std::initializer_list<VARIANT> size = {ArgI4(box.Width), ArgI4(box.Height)};
  hr = byName ? control.CallByName(L"SetSize", size) : control.Call(kSetSize, size);
  return FAILED(hr) ? control.LastFailure() : L"";
}

std::wstring DemoWindow::PutExportMessage() {
  if (FAILED(control_.Put(kHandleTilde, ArgBool(true))) ||
      FAILED(control_.Put(kData, ArgText(Bstr(kExportMessage))))) {
    return control_.LastFailure();
  }
  return L"";
}

std::wstring DemoWindow::CopyToClipboard() {
  if (std::wstring failure = PutExportMessage(); !failure.empty()) return failure;
  if (std::wstring failure = FitControlSize(control_, false, true, 1); !failure.empty()) return failure;
  return FAILED(control_.Call(kCopyToClipboard, {})) ? control_.LastFailure() : L"";
}

std::wstring DemoWindow::SaveAsWmf() {
  if (std::wstring failure = PutExportMessage(); !failure.empty()) return failure;
  if (std::wstring failure = FitControlSize(control_, false, true, 1); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.wmf"));
  return FAILED(control_.Call(kSaveAsWMF, {ArgText(path)})) ? control_.LastFailure() : L"";
}

std::wstring DemoWindow::SaveAsBmp() {
  IDispatch* object = nullptr;
  if (HRESULT hr = CreateByProgId(kProgId, &object); FAILED(hr)) {
    return DescribeFailure(L"Creating \"Stackline.PDF417\"", hr);
  }
  DispatchClient instance(object);
  object->Release();
  if (FAILED(instance.PutByName(L"Data", ArgText(Bstr(ControlCharacters()))))) return instance.LastFailure();
  if (std::wstring failure = FitControlSize(instance, true, true, 1); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.bmp"));
  return FAILED(instance.CallByName(L"SaveAsBMP", {ArgText(path)})) ? instance.LastFailure() : L"";
}

std::wstring DemoWindow::PrintMethod1() {
  if (std::wstring failure = FitControlSize(control_, false, true, 1); !failure.empty()) return failure;
  const std::wstring path = ExportPath(L"TarnDemo.wmf");
  if (FAILED(control_.Call(kSaveAsWMF, {ArgText(Bstr(path))}))) return control_.LastFailure();
  IPicture* picture = nullptr;
  if (HRESULT hr = LoadPictureFile(path, &picture); FAILED(hr)) return DescribeFailure(L"Loading " + path, hr);
  SetPicture(Widget(kPicture1), picture);
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer != nullptr) {
    PrintJob job(printer, L"Tarn PDF417 Demo");
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else if (HRESULT hr = DrawPicture(printer, picture, 100, 150); FAILED(hr)) {
      failure = DescribeFailure(L"Drawing the picture", hr);
    }
  }
  picture->Release();
  if (printer != nullptr) DeleteDC(printer);
  return failure;
}

std::wstring DemoWindow::PrintMethod2() {
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    PrintJob job(printer, L"Tarn PDF417 Demo");
    MoveToEx(printer, 100, 200, nullptr);
    VARIANT value;
    VariantInit(&value);
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else if (FAILED(control_.Get(kImageData, &value))) {
      failure = control_.LastFailure();
    } else if (IPicture* picture = PictureOf(value); picture == nullptr) {
      failure = L"ImageData gave no picture.";
    } else {
      if (HRESULT hr = DrawPicture(printer, picture, 350, 300); FAILED(hr)) failure = DescribeFailure(L"Drawing", hr);
      picture->Release();
    }
    VariantClear(&value);
  }
  DeleteDC(printer);
  return failure;
}

std::wstring DemoWindow::PrintMethod3() {
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    PrintJob job(printer, L"Tarn PDF417 Demo");
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else {
      PrintText(printer, 100, 200, kPrintCaption);
      failure = FitControlSize(control_, false, false, DeviceArgument(printer));
      if (failure.empty() && FAILED(control_.Call(kRender, {ArgI4(DeviceArgument(printer)), ArgI2(350), ArgI2(300)}))) {
        failure = control_.LastFailure();
      }
    }
  }
  DeleteDC(printer);
  return failure;
}

std::wstring DemoWindow::PrintMethod4() {
  // The pattern's size first, with a buffer of one element, then the pattern itself.
  short probe = 0, rows = 0, columns = 0;
  LONG size = 1;
  VARIANT_BOOL result = VARIANT_FALSE;
  if (FAILED(control_.Call(kGetPatternData, {ArgRefI2(&probe), ArgRefI4(&size), ArgRefI2(&rows), ArgRefI2(&columns),
                                             ArgRefBool(&result)}))) {
    return control_.LastFailure();
  }
  std::vector<short> pattern(static_cast<size_t>(std::max<LONG>(size, 1)));
  if (FAILED(control_.Call(kGetPatternData, {ArgRefI2(pattern.data()), ArgRefI4(&size), ArgRefI2(&rows),
                                             ArgRefI2(&columns), ArgRefBool(&result)}))) {
    return control_.LastFailure();
  }
  VARIANT narrowBar, ratio;
  VariantInit(&narrowBar);
  VariantInit(&ratio);
  if (FAILED(control_.Get(kNarrowBarWidth, &narrowBar)) || FAILED(control_.Get(kY2XRatio, &ratio))) {
    return control_.LastFailure();
  }
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    PrintJob job(printer, L"Tarn PDF417 Demo");
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(printer, black);
    SetMapMode(printer, MM_TEXT);  // pixels
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else {
      PrintText(printer, kPatternCaptionX, kPatternCaptionY, kPrintCaption);
      const PatternPrintSettings settings{ListIndex(Widget(kCbxOrientation)), FloatOf(narrowBar), FloatOf(ratio),
                                          GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY)};
      const std::vector<int16_t> cells(pattern.begin(), pattern.begin() + std::min<LONG>(size, static_cast<LONG>(pattern.size())));
      for (const PrintRect& r : PatternRectangles(cells, rows, columns, settings)) {
        const RECT area{r.Left, r.Top, r.Right, r.Bottom};
        FillRect(printer, &area, black);
      }
    }
    SelectObject(printer, previous);
    DeleteObject(black);
  }
  DeleteDC(printer);
  return failure;
}

}  // namespace tarn::hosts
