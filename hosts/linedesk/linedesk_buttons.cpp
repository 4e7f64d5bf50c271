// The linear demo's seven buttons: the clipboard, the two file exports (the BMP one through a
// second control created by ProgID and driven by member names) and three ways of printing, which
// leave fixed margins of 300 x 350 pixels around the symbol instead of the white-space boxes.
#include "hosts/linedesk/linedesk_window.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/host_output.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace linedesk;

constexpr DISPID kCopyToClipboard = 31, kSaveAsWMF = 32, kImageData = 34, kRender = 38, kSetSize = 39,
                 kGetActualSize = 42;
constexpr wchar_t kProgId[] = L"Barcode.TarnBarcode";
constexpr LONG kPrintMarginWidth = 300, kPrintMarginHeight = 350;

std::wstring ExportPath(const wchar_t* name) { return ProgramFolder() + L"\\" + name; }
LONG DeviceArgument(HDC device) { return static_cast<LONG>(reinterpret_cast<INT_PTR>(device)); }

IPicture* PictureOf(VARIANT& value) {
  IPicture* picture = nullptr;
  if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal != nullptr) {
    value.punkVal->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture));
  }
  return picture;
}

}  // namespace

std::wstring LinedeskWindow::FitToScreenSize(DispatchClient& control, bool byName, LONG extraWidth,
                                             LONG extraHeight) {
  const std::initializer_list<VARIANT> measure = {ArgBool(true), ArgI4(1), ArgRefI4(&actualWidth_),
                                                  ArgRefI4(&actualHeight_)};
  HRESULT hr = byName ? control.CallByName(L"GetActualSize", measure) : control.Call(kGetActualSize, measure);
  if (FAILED(hr)) return control.LastFailure();
  const std::initializer_list<VARIANT> size = {ArgI4(actualWidth_ + extraWidth), ArgI4(actualHeight_ + extraHeight)};
  hr = byName ? control.CallByName(L"SetSize", size) : control.Call(kSetSize, size);
  return FAILED(hr) ? control.LastFailure() : L"";
}

// The size is measured before the boxes are read, as the buttons always did.
std::wstring LinedeskWindow::FitWithWhiteSpace(DispatchClient& control, bool byName) {
  const std::initializer_list<VARIANT> measure = {ArgBool(true), ArgI4(1), ArgRefI4(&actualWidth_),
                                                  ArgRefI4(&actualHeight_)};
  HRESULT hr = byName ? control.CallByName(L"GetActualSize", measure) : control.Call(kGetActualSize, measure);
  if (FAILED(hr)) return control.LastFailure();
  whiteSpace_ = ReadWhiteSpace(WidgetText(Widget(kTxtWidth)), WidgetText(Widget(kTxtHeight)));
  const std::initializer_list<VARIANT> size = {ArgI4(actualWidth_ + whiteSpace_.Horizontal),
                                               ArgI4(actualHeight_ + whiteSpace_.Vertical)};
  hr = byName ? control.CallByName(L"SetSize", size) : control.Call(kSetSize, size);
  return FAILED(hr) ? control.LastFailure() : L"";
}

std::wstring LinedeskWindow::CopyToClipboard() {
  if (std::wstring failure = FitWithWhiteSpace(control_, false); !failure.empty()) return failure;
  return FAILED(control_.Call(kCopyToClipboard, {})) ? control_.LastFailure() : L"";
}

std::wstring LinedeskWindow::SaveAsWmf() {
  if (std::wstring failure = FitWithWhiteSpace(control_, false); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.wmf"));
  return FAILED(control_.Call(kSaveAsWMF, {ArgText(path)})) ? control_.LastFailure() : L"";
}

// The new instance keeps the control's own defaults: none of the window's settings reach it.
std::wstring LinedeskWindow::SaveAsBmp() {
  IDispatch* object = nullptr;
  if (HRESULT hr = CreateByProgId(kProgId, &object); FAILED(hr)) {
    return DescribeFailure(L"Creating \"Barcode.TarnBarcode\"", hr);
  }
  DispatchClient instance(object);
  object->Release();
  if (std::wstring failure = FitWithWhiteSpace(instance, true); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.bmp"));
  return FAILED(instance.CallByName(L"SaveAsBMP", {ArgText(path)})) ? instance.LastFailure() : L"";
}

std::wstring LinedeskWindow::PrintMethod1() {
  if (std::wstring failure = FitToScreenSize(control_, false, kPrintMarginWidth, kPrintMarginHeight);
      !failure.empty()) {
    return failure;
  }
  const std::wstring path = ExportPath(L"TarnDemo.wmf");
  if (FAILED(control_.Call(kSaveAsWMF, {ArgText(Bstr(path))}))) return control_.LastFailure();
  IPicture* picture = nullptr;
  if (HRESULT hr = LoadPictureFile(path, &picture); FAILED(hr)) return DescribeFailure(L"Loading " + path, hr);
  SetPicture(Widget(kPicture1), picture);
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer != nullptr) {
    {
      PrintJob job(printer, L"Tarn Barcode Demo");
      if (!job.Started()) {
        failure = L"The printer refused the job.";
      } else if (HRESULT hr = DrawPicture(printer, picture, 10, 10); FAILED(hr)) {
        failure = DescribeFailure(L"Drawing the picture", hr);
      }
    }
    DeleteDC(printer);
  }
  picture->Release();
  return failure;
}

std::wstring LinedeskWindow::PrintMethod2() {
  if (std::wstring failure = FitToScreenSize(control_, false, kPrintMarginWidth, kPrintMarginHeight);
      !failure.empty()) {
    return failure;
  }
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    PrintJob job(printer, L"Tarn Barcode Demo");
    VARIANT value;
    VariantInit(&value);
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else if (FAILED(control_.Get(kImageData, &value))) {
      failure = control_.LastFailure();
    } else if (IPicture* picture = PictureOf(value); picture == nullptr) {
      failure = L"ImageData gave no picture.";
    } else {
      if (HRESULT hr = DrawPicture(printer, picture, 350, 350); FAILED(hr)) failure = DescribeFailure(L"Drawing", hr);
      picture->Release();
    }
    VariantClear(&value);
  }
  DeleteDC(printer);
  return failure;
}

std::wstring LinedeskWindow::PrintMethod3() {
  std::wstring failure;
  HDC printer = CreateDefaultPrinterDc(failure);
  if (printer == nullptr) return failure;
  {
    PrintJob job(printer, L"Tarn Barcode Demo");
    if (!job.Started()) {
      failure = L"The printer refused the job.";
    } else {
      PrintText(printer, 10, 10, L"Sample barcode");
      const LONG device = DeviceArgument(printer);
      if (FAILED(control_.Call(kGetActualSize, {ArgBool(false), ArgI4(device), ArgRefI4(&actualWidth_),
                                                ArgRefI4(&actualHeight_)})) ||
          FAILED(control_.Call(kSetSize, {ArgI4(actualWidth_ + kPrintMarginWidth),
                                          ArgI4(actualHeight_ + kPrintMarginHeight)})) ||
          FAILED(control_.Call(kRender, {ArgI4(device), ArgI2(350), ArgI2(350)}))) {
        failure = control_.LastFailure();
      }
    }
  }
  DeleteDC(printer);
  return failure;
}

}  // namespace tarn::hosts
