/*
 * Builds the PDF417 demo window from a fixed table of widget placements, fills its five lists,
 * places the control by ProgID and then makes the start-up list selections. Each change in the
 * message, rows or columns box, the three check boxes or the five lists calls ApplySettings.
 * ApplySettings reads every widget into a DemoForm and hands it, with a DispatchDemoControl
 * adapter over the placed control, to ApplyDemoSettings, which also refreshes whiteSpace_. Button
 * clicks go to the button methods, and the failure text each returns goes to ReportFailure.
 */
#include "hosts/demo/demo_window.h"

#include <array>
#include <span>

#include "hosts/demo/demo_control.h"
#include "hosts/logic/widget_ids.h"
#include "hosts/windows/widgets.h"

namespace tarn::hosts {
namespace {

using namespace demo;

constexpr wchar_t kWindowClass[] = L"TarnDemoWindow";
// The control's rectangle is left, top, right, bottom, so it gets 365 x 230 pixels, with the same
// x and width as the picture box at 385, 262 below it.
constexpr int kClientWidth = 760, kClientHeight = 470;
constexpr RECT kControlPlace{385, 20, 750, 250};

// Labels sit 3 pixels below their 22-pixel fields so the text lines up; for example, RowY(8) is 34
// + 8 * 28 = 258, ending at 280, inside the frame that ends at 8 + 308 = 316.
constexpr int kLabelX = 22, kFieldX = 170, kFieldWidth = 190, kRowHeight = 28, kTop = 34;
constexpr int RowY(int row) { return kTop + row * kRowHeight; }

// Each entry is kind, widget id (0 for frames and labels never looked up), text, x, y, width and
// height; the array size must equal the 34 entries, or the extra slots are value-initialized.
constexpr std::array<WidgetPlacement, 34> kWidgets = {{
    {WidgetKind::Frame, 0, L"PDF417 Settings", 10, 8, 362, 308},
    {WidgetKind::Label, 0, L"Message", kLabelX, RowY(0) + 3, 140, 18},
    {WidgetKind::Edit, kTxtMessage, L"1234", kFieldX, RowY(0), kFieldWidth, 22},
    {WidgetKind::Check, kChkUnicode, L"Unicode Message?", kLabelX, RowY(1), 145, 22},
    {WidgetKind::Check, kChkHandleTilde, L"Process Tilde", kFieldX, RowY(1), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Orientation", kLabelX, RowY(2) + 3, 140, 18},
    {WidgetKind::List, kCbxOrientation, L"", kFieldX, RowY(2), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Error Correction Level", kLabelX, RowY(3) + 3, 145, 18},
    {WidgetKind::List, kCbxECLevel, L"", kFieldX, RowY(3), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Rows", kLabelX, RowY(4) + 3, 140, 18},
    {WidgetKind::Edit, kTxtRows, L"3", kFieldX, RowY(4), 60, 22},
    {WidgetKind::Label, 0, L"Columns", kFieldX + 70, RowY(4) + 3, 60, 18},
    {WidgetKind::Edit, kTxtColumns, L"3", kFieldX + 130, RowY(4), 60, 22},
    {WidgetKind::Label, 0, L"Mode", kLabelX, RowY(5) + 3, 140, 18},
    {WidgetKind::List, kCbxMode, L"", kFieldX, RowY(5), kFieldWidth, 22},
    {WidgetKind::Check, kChkTruncateSymbol, L"Truncate Symbol ", kLabelX, RowY(6), 200, 22},
    {WidgetKind::Label, 0, L"Narrow Bar Width in CMs", kLabelX, RowY(7) + 3, 145, 18},
    {WidgetKind::List, kCbxNarrowBarWidth, L"", kFieldX, RowY(7), kFieldWidth, 22},
    {WidgetKind::Label, 0, L"Y2X Ratio", kLabelX, RowY(8) + 3, 140, 18},
    {WidgetKind::List, kCbxY2XRatio, L"", kFieldX, RowY(8), kFieldWidth, 22},
    {WidgetKind::Frame, 0, L"Surrounding White Space in Pixels", 10, 322, 362, 56},
    {WidgetKind::Label, 0, L"Width", kLabelX, 347, 50, 18},
    {WidgetKind::Edit, kTxtWidth, L"90", 80, 344, 80, 22},
    {WidgetKind::Label, 0, L"Height", 190, 347, 50, 18},
    {WidgetKind::Edit, kTxtHeight, L"100", 250, 344, 80, 22},
    {WidgetKind::Picture, kPicture1, L"", 385, 262, 365, 116},
    {WidgetKind::Button, kCmdCopy, L"Copy to ClipBoard", 10, 392, 180, 30},
    {WidgetKind::Button, kCmdBMP, L"Save As BMP", 196, 392, 180, 30},
    {WidgetKind::Button, kCmdWMF, L"Save AS WMF", 382, 392, 180, 30},
    {WidgetKind::Button, kCmdExit, L"Exit", 568, 392, 182, 30},
    {WidgetKind::Button, kCmdPrint1, L"Print (Method 1)", 10, 430, 180, 30},
    {WidgetKind::Button, kCmdPrint2, L"Print (Method 2)", 196, 430, 180, 30},
    {WidgetKind::Button, kCmdPrint3, L"Print (Method 3)", 382, 430, 180, 30},
    {WidgetKind::Button, kCmdPrint4, L"Print (Method 4)", 568, 430, 182, 30},
}};

// The control's members behind the settings routine, by DISPID; Rows and Columns go by reference.
class DispatchDemoControl final : public DemoControl {
 public:
  explicit DispatchDemoControl(DispatchClient& control) : control_(control) {}
  bool PutData(const std::string& utf8) override { return Ok(control_.Put(kData, ArgText(Bstr(Utf16(utf8))))); }
  bool PutHandleTilde(bool on) override { return Ok(control_.Put(kHandleTilde, ArgBool(on))); }
  // ArgRefI2 points at this by-value parameter, so the pointer stays valid only while Put runs.
  bool PutRows(int16_t rows) override { return Ok(control_.Put(kRows, ArgRefI2(&rows))); }
  bool PutColumns(int16_t columns) override { return Ok(control_.Put(kColumns, ArgRefI2(&columns))); }
  bool PutErrorCorrectionLevel(int16_t level) override { return Ok(control_.Put(kErrorCorrectionLevel, ArgI2(level))); }
  bool PutMode(int16_t mode) override { return Ok(control_.Put(kMode, ArgI2(mode))); }
  bool PutTruncateSymbol(bool on) override { return Ok(control_.Put(kTruncateSymbol, ArgBool(on))); }
  bool PutNarrowBarWidth(float width) override { return Ok(control_.Put(kNarrowBarWidth, ArgR4(width))); }
  bool PutY2XRatio(float ratio) override { return Ok(control_.Put(kY2XRatio, ArgR4(ratio))); }
  bool PutOrientation(int16_t index) override { return Ok(control_.Put(kOrientation, ArgI2(index))); }

 private:
  static bool Ok(HRESULT hr) { return SUCCEEDED(hr); }
  DispatchClient& control_;
};

}  // namespace

DemoWindow::DemoWindow() : HostWindow({kWindowClass, Utf16(kDemoCaption), kClientWidth, kClientHeight}) {}

HWND DemoWindow::Create(const HostOptions& options) {
  if (!CreateFrame(options)) return nullptr;
  CreateWidgets(Window(), kWidgets);
  FillList(Widget(kCbxOrientation), kOrientationItems);
  FillList(Widget(kCbxECLevel), kEcLevelItems);
  FillList(Widget(kCbxMode), kModeItems);
  FillList(Widget(kCbxNarrowBarWidth), kNarrowBarWidthItems);
  FillList(Widget(kCbxY2XRatio), kY2XRatioItems);
  // The control is placed only after the widgets exist; until then Control().Object() is null and
  // ApplySettings ignores their notifications.
  if (!PlaceControl(kProgId, kControlPlace)) return nullptr;
  Show();
  // CB_SETCURSEL sends no CBN_SELCHANGE, so LoadSelections has to run ApplySettings itself, which
  // needs the placed control.
  LoadSelections();
  return Window();
}

// ApplySettings runs after each start-up selection, so the form is sent five times. Until
// Orientation is set, at least one list is still at index -1 with empty text, so only the last
// pass sends a fully selected form.
void DemoWindow::LoadSelections() {
  for (const ListSelection& selection : kDemoStartSelections) {
    const int id = selection.List == DemoList::Orientation      ? kCbxOrientation
                   : selection.List == DemoList::EcLevel        ? kCbxECLevel
                   : selection.List == DemoList::Mode           ? kCbxMode
                   : selection.List == DemoList::NarrowBarWidth ? kCbxNarrowBarWidth
                                                                : kCbxY2XRatio;
    SendMessageW(Widget(id), CB_SETCURSEL, static_cast<WPARAM>(selection.Index), 0);
    ApplySettings();
  }
}

// Orientation, error correction level and mode are read as list indexes, and narrow bar width and
// Y2X ratio as the selected item's text. The boxes are read as raw text, which ApplyDemoSettings
// converts.
DemoForm DemoWindow::ReadForm() const {
  DemoForm form;
  form.Message = WidgetText(Widget(kTxtMessage));
  form.Unicode = IsChecked(Widget(kChkUnicode));
  form.HandleTilde = IsChecked(Widget(kChkHandleTilde));
  form.OrientationIndex = ListIndex(Widget(kCbxOrientation));
  form.EcLevelIndex = ListIndex(Widget(kCbxECLevel));
  form.Rows = WidgetText(Widget(kTxtRows));
  form.Columns = WidgetText(Widget(kTxtColumns));
  form.ModeIndex = ListIndex(Widget(kCbxMode));
  form.TruncateSymbol = IsChecked(Widget(kChkTruncateSymbol));
  form.NarrowBarWidth = ListText(Widget(kCbxNarrowBarWidth));
  form.Y2XRatio = ListText(Widget(kCbxY2XRatio));
  form.Width = WidgetText(Widget(kTxtWidth));
  form.Height = WidgetText(Widget(kTxtHeight));
  return form;
}

void DemoWindow::ApplySettings() {
  if (Control().Object() == nullptr) return;  // widgets send notifications before the control is placed
  // The adapter only holds a reference to the placed control and lives for this one call.
  // ApplyDemoSettings updates whiteSpace_ before any control call, so it changes even when a later
  // step fails.
  DispatchDemoControl control(Control());
  (void)ApplyDemoSettings(ReadForm(), control, whiteSpace_);  // a failure ends it silently
}

// The Width and Height boxes are not routed here, so editing them sends nothing; whiteSpace_ takes
// their values on the next change to any other setting.
void DemoWindow::OnCommand(int id, int notification) {
  switch (id) {
    case kTxtMessage:
    case kTxtRows:
    case kTxtColumns:
      if (notification == EN_CHANGE) ApplySettings();
      return;
    case kChkUnicode:
    case kChkHandleTilde:
    case kChkTruncateSymbol:
      if (notification == BN_CLICKED) ApplySettings();
      return;
    case kCbxOrientation:
    case kCbxECLevel:
    case kCbxMode:
    case kCbxNarrowBarWidth:
    case kCbxY2XRatio:
      if (notification == CBN_SELCHANGE) ApplySettings();
      return;
    default: break;
  }
  // Only button clicks go on; each button method's text, empty on success, is given to
  // ReportFailure.
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kCmdCopy: return ReportFailure(CopyToClipboard());
    case kCmdWMF: return ReportFailure(SaveAsWmf());
    case kCmdBMP: return ReportFailure(SaveAsBmp());
    case kCmdPrint1: return ReportFailure(PrintMethod1());
    case kCmdPrint2: return ReportFailure(PrintMethod2());
    case kCmdPrint3: return ReportFailure(PrintMethod3());
    case kCmdPrint4: return ReportFailure(PrintMethod4());
    case kCmdExit: Close(); return;
    default: return;
  }
}

}  // namespace tarn::hosts
