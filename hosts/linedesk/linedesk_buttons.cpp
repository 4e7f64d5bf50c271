// The linear demo's seven buttons: the clipboard, the two file exports (the BMP one through a
// second control created by ProgID and driven by member names) and three ways of printing, which
// leave fixed margins of 300 x 350 pixels around the symbol instead of the white-space boxes.
#include "hosts/linedesk/linedesk_control.h"
#include "hosts/linedesk/linedesk_window.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/host_buttons.h"
#include "hosts/windows/host_output.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace linedesk;

constexpr LONG kPrintMarginWidth = 300, kPrintMarginHeight = 350;
constexpr wchar_t kJobName[] = L"Tarn Barcode Demo";

}  // namespace

std::wstring LinedeskWindow::MeasureOnScreen(DispatchClient& control, bool byName) {
  const HRESULT hr = CallMember(control, byName, kGetActualSize, L"GetActualSize",
                                {ArgBool(true), ArgI4(1), ArgRefI4(&actualWidth_), ArgRefI4(&actualHeight_)});
  return FAILED(hr) ? control.LastFailure() : L"";
}

std::wstring LinedeskWindow::ResizeControl(DispatchClient& control, bool byName, LONG width, LONG height) {
  const HRESULT hr = CallMember(control, byName, kSetSize, L"SetSize", {ArgI4(width), ArgI4(height)});
  return FAILED(hr) ? control.LastFailure() : L"";
}

std::wstring LinedeskWindow::FitToScreenSize(DispatchClient& control, bool byName, LONG extraWidth,
                                             LONG extraHeight) {
  if (std::wstring failure = MeasureOnScreen(control, byName); !failure.empty()) return failure;
  return ResizeControl(control, byName, actualWidth_ + extraWidth, actualHeight_ + extraHeight);
}

// The size is measured before the boxes are read, as the buttons always did.
std::wstring LinedeskWindow::FitWithWhiteSpace(DispatchClient& control, bool byName) {
  if (std::wstring failure = MeasureOnScreen(control, byName); !failure.empty()) return failure;
  whiteSpace_ = ReadWhiteSpace(WidgetText(Widget(kTxtWidth)), WidgetText(Widget(kTxtHeight)));
  return ResizeControl(control, byName, actualWidth_ + whiteSpace_.Horizontal, actualHeight_ + whiteSpace_.Vertical);
}

std::wstring LinedeskWindow::CopyToClipboard() {
  if (std::wstring failure = FitWithWhiteSpace(Control(), false); !failure.empty()) return failure;
  return FAILED(Control().Call(kCopyToClipboard, {})) ? Control().LastFailure() : L"";
}

std::wstring LinedeskWindow::SaveAsWmf() {
  if (std::wstring failure = FitWithWhiteSpace(Control(), false); !failure.empty()) return failure;
  const Bstr path(ExportPath(L"TarnDemo.wmf"));
  return FAILED(Control().Call(kSaveAsWMF, {ArgText(path)})) ? Control().LastFailure() : L"";
}

// The new instance keeps the control's own defaults: none of the window's settings reach it.
std::wstring LinedeskWindow::SaveAsBmp() {
  return SaveBmpFromNewInstance(kProgId, [this](DispatchClient& instance) { return FitWithWhiteSpace(instance, true); });
}

std::wstring LinedeskWindow::PrintMethod1() {
  if (std::wstring failure = FitToScreenSize(Control(), false, kPrintMarginWidth, kPrintMarginHeight);
      !failure.empty()) {
    return failure;
  }
  return PrintSavedWmf(Control(), kSaveAsWMF, Widget(kPicture1), kJobName, 10, 10);
}

std::wstring LinedeskWindow::PrintMethod2() {
  if (std::wstring failure = FitToScreenSize(Control(), false, kPrintMarginWidth, kPrintMarginHeight);
      !failure.empty()) {
    return failure;
  }
  return PrintPage(kJobName, [this](HDC printer) { return DrawImageData(Control(), kImageData, printer, 350, 350); });
}

std::wstring LinedeskWindow::PrintMethod3() {
  return PrintPage(kJobName, [this](HDC printer) -> std::wstring {
    PrintText(printer, 10, 10, L"Sample barcode");
    const LONG device = DeviceArgument(printer);
    if (FAILED(Control().Call(kGetActualSize, {ArgBool(false), ArgI4(device), ArgRefI4(&actualWidth_),
                                               ArgRefI4(&actualHeight_)})) ||
        FAILED(Control().Call(kSetSize, {ArgI4(actualWidth_ + kPrintMarginWidth),
                                         ArgI4(actualHeight_ + kPrintMarginHeight)})) ||
        FAILED(Control().Call(kRender, {ArgI4(device), ArgI2(350), ArgI2(350)}))) {
      return Control().LastFailure();
    }
    return L"";
  });
}

}  // namespace tarn::hosts
