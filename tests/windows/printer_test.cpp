// The controls printed: IViewObject::Draw and GetActualSize on a 600-dpi printer device (Wine's
// PostScript driver printing to a file, which the script renders with Ghostscript and decodes).
#include <windows.h>
#include <winspool.h>

#include <string>

#include "automation/identity.h"
#include "com_support.h"
#include "test_runner.h"
#include "wine_printer.h"

namespace tarn::wintest {
namespace {

using automation::ControlIdentity;
using automation::Variant;

constexpr wchar_t kPrinterName[] = L"Tarn Test Printer";

// The test printer (added on first use; the script puts its PPD into the prefix) as a device context.
HDC CreatePrinterDc() {
  AddWinePrinter(kPrinterName, L"FILE:");
  return CreateDCW(nullptr, kPrinterName, nullptr, nullptr);
}

// One page printed into `output` (a file in the current folder) by `draw`.
template <typename Draw>
void PrintPage(HDC printer, const std::wstring& output, Draw draw) {
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = L"Tarn";
  document.lpszOutput = output.c_str();
  CHECK(StartDocW(printer, &document) > 0);
  StartPage(printer);
  draw();
  EndPage(printer);
  EndDoc(printer);
}

// A box of width x height device pixels centred on the printer's sheet. Readers look for a symbol
// from the middle of the picture outwards (zxing-cpp's Data Matrix detector finds nothing that
// lies away from the middle of a whole page), as a hand-held scanner is aimed at it.
RECTL CentredOnTheSheet(HDC printer, LONG width, LONG height) {
  const LONG left = GetDeviceCaps(printer, PHYSICALWIDTH) / 2 - GetDeviceCaps(printer, PHYSICALOFFSETX) - width / 2;
  const LONG top = GetDeviceCaps(printer, PHYSICALHEIGHT) / 2 - GetDeviceCaps(printer, PHYSICALOFFSETY) - height / 2;
  return RECTL{left, top, left + width, top + height};
}

// Each control printed into a 4 x 2.5 inch box in the middle of the sheet as print-LIBRARY.ps; the
// paint path draws its modules with 15 times the screen's resolution on a device beyond 200 dpi.
WIN_TEST(DrawPrintsOnAPrinterDevice) {
  HDC printer = CreatePrinterDc();
  CHECK(printer != nullptr);
  if (printer == nullptr) return;
  CHECK_EQ(GetDeviceCaps(printer, LOGPIXELSX), 600);
  for (const ControlIdentity& id : kIdentities) {
    SetControlContext(id);
    ComPtr<IDispatch> object = CreateWithMessage(id, u"Tarn 2026");
    ComPtr<IViewObject> view = object.As<IViewObject>(IID_IViewObject);
    PrintPage(printer, L"print-" + Wide(id.Library) + L".ps", [&] {
      const RECTL bounds = CentredOnTheSheet(printer, 2400, 1500);
      CHECK_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, printer, &bounds, nullptr, nullptr, 0),
               S_OK);
    });

    // A print preview: drawn on a memory device for the printer as target device, the picture is
    // the portable paint for a 600-dpi target.
    {
      constexpr int kWidth = 1600, kHeight = 1200;
      DibCanvas canvas(kWidth, kHeight);
      const RECTL preview{0, 0, kWidth, kHeight};
      CHECK_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, printer, canvas.Dc(), &preview, nullptr, nullptr, 0),
               S_OK);
      Reference reference(id.Kind);
      (void)reference.Control->PutData(u"Tarn 2026");
      RasterSurface expected(kWidth, kHeight, 600, 600);
      (void)reference.Control->Paint(expected, 0, 0, kWidth, kHeight);
      CheckSamePicture(id.Kind, canvas, expected);
    }

    // GetActualSize measures with the printer's own resolution.
    LONG width = 0, height = 0;
    const LONG handle = static_cast<LONG>(reinterpret_cast<intptr_t>(printer));
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"GetActualSize"), DISPATCH_METHOD,
                      {ToPlatformArgument(Variant::Bool(false)), ToPlatformArgument(Variant::I4(handle)), I4Ref(&width),
                       I4Ref(&height)}),
             S_OK);
    Reference reference(id.Kind);
    (void)reference.Control->PutData(u"Tarn 2026");
    const FixedDevice device(600, 600);
    int32_t expectedWidth = 0, expectedHeight = 0;
    (void)reference.Control->GetActualSize(0, &device, &expectedWidth, &expectedHeight);
    CHECK_EQ(width, expectedWidth);
    CHECK_EQ(height, expectedHeight);
  }
  DeleteDC(printer);
}

// The hexagonal symbol painted for a printer is drawn with 15 times the printer's resolution and
// overflows any page; a host prints it through Render, which draws with the printer's own
// resolution (870 x 833 pixels at 600 dpi). The script reads render-Hexmark.ps back.
WIN_TEST(RenderPrintsTheHexmarkSymbolAtThePrinterResolution) {
  HDC printer = CreatePrinterDc();
  CHECK(printer != nullptr);
  if (printer == nullptr) return;
  ComPtr<IDispatch> object = CreateWithMessage(automation::IdentityOf(ControlKind::Hexmark), u"Tarn 2026", 1200, 1200);
  const LONG handle = static_cast<LONG>(reinterpret_cast<intptr_t>(printer));
  const RECTL box = CentredOnTheSheet(printer, 1200, 1200);
  const auto x = static_cast<int16_t>(box.left), y = static_cast<int16_t>(box.top);
  PrintPage(printer, L"render-Hexmark.ps", [&] {
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"Render"), DISPATCH_METHOD,
                      {ToPlatformArgument(Variant::I4(handle)), ToPlatformArgument(Variant::I2(x)),
                       ToPlatformArgument(Variant::I2(y))}),
             S_OK);
  });
  // What Render drew measures as GetActualSize says for the printer: 870 x 833 pixels.
  LONG width = 0, height = 0;
  CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"GetActualSize"), DISPATCH_METHOD,
                    {ToPlatformArgument(Variant::Bool(false)), ToPlatformArgument(Variant::I4(handle)), I4Ref(&width),
                     I4Ref(&height)}),
           S_OK);
  CHECK(width == 870 && height == 833);
  DeleteDC(printer);
}

}  // namespace
}  // namespace tarn::wintest
