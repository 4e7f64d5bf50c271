/*
 * Builds the linear-barcode demo window from a table of widget placements, hides the picture box,
 * fills the symbology list, places the control by ProgID and selects the start-up symbology. The
 * message, bar height and narrow bar boxes, both check boxes and the list each call ApplySettings
 * when they change. ApplySettings reads the widgets into a LinedeskForm and passes it, with a
 * DispatchLinedeskControl adapter, to ApplyLinedeskSettings. Button clicks go to the button
 * methods, and their failure text goes to ReportFailure.
 */
#include "hosts/linedesk/linedesk_window.h"

#include <array>

#include "hosts/linedesk/linedesk_control.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace linedesk;

constexpr wchar_t kWindowClass[] = L"TarnLinedeskWindow";
constexpr int kClientWidth = 760, kClientHeight = 400;
// The control gets 365 x 230 pixels, with the picture box below it at the same x and width.
constexpr RECT kControlPlace{385, 20, 750, 250};

// Rows are 30 pixels apart here: the check box on row 5 is at 34 + 150 = 184 and ends at 206,
// inside the settings frame that ends at 8 + 224 = 232.
constexpr int kLabelX = 22, kFieldX = 170, kFieldWidth = 190, kRowHeight = 30, kTop = 34;
constexpr int RowY(int row) { return kTop + row * kRowHeight; }

// The array size must equal the 24 entries; the picture box, created last, is hidden as soon as
// Create has made it.
constexpr std::array<WidgetPlacement, 24> kWidgets = {{
    {WidgetKind::Frame, 0, L"Barcode Settings", 10, 8, 362, 224},
    {WidgetKind::Label, 0, L"Message", kLabelX, RowY(0) + 3, 140, 18},
    {WidgetKind::Edit, kTxtMessage, L"1234", kFieldX, RowY(0), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Barcode Type", kLabelX, RowY(1) + 3, 140, 18},
    {WidgetKind::List, kCbxType, L"", kFieldX, RowY(1), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Bar Height in CMs", kLabelX, RowY(2) + 3, 145, 18},
    {WidgetKind::Edit, kTxtBarHeight, L"1.5", kFieldX, RowY(2), 80, 22},
    {WidgetKind::Label, 0, L"Narrow Bar Width in CMs", kLabelX, RowY(3) + 3, 145, 18},
    {WidgetKind::Edit, kTxtNarrowBar, L"0.04", kFieldX, RowY(3), 80, 22},
    {WidgetKind::Check, kChkAddCheckDigit, L"Add Check Digit", kLabelX, RowY(4), 300, 22},
    {WidgetKind::Check, kChkShowText, L"Display Human Readable Text", kLabelX, RowY(5), 300, 22},
    {WidgetKind::Frame, 0, L"Surrounding White Space in Pixels", 10, 240, 362, 56},
    {WidgetKind::Label, 0, L"Width", kLabelX, 265, 50, 18},
    {WidgetKind::Edit, kTxtWidth, L"60", 80, 262, 80, 22},
    {WidgetKind::Label, 0, L"Height", 190, 265, 50, 18},
    {WidgetKind::Edit, kTxtHeight, L"70", 250, 262, 80, 22},
    {WidgetKind::Button, kCmdPrint1, L"Print (Method 1)", 10, 316, 180, 30},
    {WidgetKind::Button, kCmdPrint2, L"Print (Method 2)", 196, 316, 180, 30},
    {WidgetKind::Button, kCmdPrint3, L"Print (Method 3)", 382, 316, 180, 30},
    {WidgetKind::Button, kCmdBMP, L"Save As BMP", 568, 316, 182, 30},
    {WidgetKind::Button, kCmdWMF, L"Save AS WMF", 10, 354, 180, 30},
    {WidgetKind::Button, kCmdCopy, L"Copy to ClipBoard", 196, 354, 180, 30},
    {WidgetKind::Button, kCmdExit, L"Exit", 382, 354, 180, 30},
    {WidgetKind::Picture, kPicture1, L"", 385, 262, 365, 40},
}};

// The control's members behind the settings routine, by DISPID.
class DispatchLinedeskControl final : public LinedeskControl {
 public:
  explicit DispatchLinedeskControl(DispatchClient& control) : control_(control) {}
  bool PutSymbology(int16_t symbology) override { return Ok(control_.Put(kSymbology, ArgI2(symbology))); }
  bool PutMessage(const std::string& utf8) override { return Ok(control_.Put(kData, ArgText(Bstr(Utf16(utf8))))); }
  bool PutShowText(bool on) override { return Ok(control_.Put(kShowText, ArgBool(on))); }
  bool PutAddCheckDigit(bool on) override { return Ok(control_.Put(kAddCheckDigit, ArgBool(on))); }
  bool PutBarHeight(float centimetres) override { return Ok(control_.Put(kBarHeight, ArgR4(centimetres))); }
  bool PutNarrowBarWidth(float centimetres) override { return Ok(control_.Put(kNarrowBarWidth, ArgR4(centimetres))); }
  // The secondary message and the Code One, MicroPDF and Micro QR settings go as method calls with
  // argument lists, not as property writes.
  bool SetSecondaryMessage(const std::string& utf8) override {
    return Ok(control_.Call(kSetSecondaryMessage, {ArgText(Bstr(Utf16(utf8)))}));
  }
  bool PutBearerBars(int16_t value) override { return Ok(control_.Put(kBearerBars, ArgI2(value))); }
  bool SetCodeOneVersion(int16_t version) override { return Ok(control_.Call(kSetCodeOneVersion, {ArgI2(version)})); }
  bool SetMicroPdfColumns(int16_t columns) override { return Ok(control_.Call(kSetMicroPdfColumns, {ArgI2(columns)})); }
  bool SetMicroQrOptions(int16_t version, int16_t level) override {
    return Ok(control_.Call(kSetMicroQrOptions, {ArgI2(version), ArgI2(level)}));
  }

 private:
  static bool Ok(HRESULT hr) { return SUCCEEDED(hr); }
  DispatchClient& control_;
};

}  // namespace

LinedeskWindow::LinedeskWindow()
    : HostWindow({kWindowClass, Utf16(kLinedeskCaption), kClientWidth, kClientHeight}) {}

HWND LinedeskWindow::Create(const HostOptions& options) {
  if (!CreateFrame(options)) return nullptr;
  CreateWidgets(Window(), kWidgets);
  ShowWindow(Widget(kPicture1), SW_HIDE);  // the picture box only holds what Method 1 prints
  FillList(Widget(kCbxType), kSymbologyItems);
  // Until the control is placed, Control().Object() is null and ApplySettings ignores the widgets'
  // notifications.
  if (!PlaceControl(kProgId, kControlPlace)) return nullptr;
  Show();
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the explicit ApplySettings after it sends the whole
  // form once, with the start-up entry selected.
  SendMessageW(Widget(kCbxType), CB_SETCURSEL, kLinedeskStartIndex, 0);
  ApplySettings();
  return Window();
}

// Bar height and narrow bar width are taken as edit text for ApplyLinedeskSettings to convert; the
// white-space boxes are read here too, though the buttons read them again themselves.
LinedeskForm LinedeskWindow::ReadForm() const {
  LinedeskForm form;
  form.TypeIndex = ListIndex(Widget(kCbxType));
  form.Message = WidgetText(Widget(kTxtMessage));
  form.ShowText = IsChecked(Widget(kChkShowText));
  form.AddCheckDigit = IsChecked(Widget(kChkAddCheckDigit));
  form.BarHeight = WidgetText(Widget(kTxtBarHeight));
  form.NarrowBar = WidgetText(Widget(kTxtNarrowBar));
  form.Width = WidgetText(Widget(kTxtWidth));
  form.Height = WidgetText(Widget(kTxtHeight));
  return form;
}

void LinedeskWindow::ApplySettings() {
  if (Control().Object() == nullptr) return;  // widgets send notifications before the control is placed
  // The adapter holds only a reference to the placed control and lives for this call alone.
  DispatchLinedeskControl control(Control());
  (void)ApplyLinedeskSettings(ReadForm(), control);  // a failure ends it silently
}

// The white-space boxes are not routed here; their values matter only when a button reads them, so
// editing them sends nothing to the control.
void LinedeskWindow::OnCommand(int id, int notification) {
  switch (id) {
    case kTxtMessage:
    case kTxtBarHeight:
    case kTxtNarrowBar:
      if (notification == EN_CHANGE) ApplySettings();
      return;
    case kChkShowText:
    case kChkAddCheckDigit:
      if (notification == BN_CLICKED) ApplySettings();
      return;
    case kCbxType:
      if (notification == CBN_SELCHANGE) ApplySettings();
      return;
    default: break;
  }
  // Past the settings widgets, only button clicks act; each button method's text, empty on
  // success, goes to ReportFailure.
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kCmdCopy: return ReportFailure(CopyToClipboard());
    case kCmdWMF: return ReportFailure(SaveAsWmf());
    case kCmdBMP: return ReportFailure(SaveAsBmp());
    case kCmdPrint1: return ReportFailure(PrintMethod1());
    case kCmdPrint2: return ReportFailure(PrintMethod2());
    case kCmdPrint3: return ReportFailure(PrintMethod3());
    case kCmdExit: Close(); return;
    default: return;
  }
}

}  // namespace tarn::hosts
