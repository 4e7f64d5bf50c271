// The exports that reach the system: CopyToClipboard puts an enhanced metafile on the real
// clipboard, and ImageData is a platform picture; both play back to the export drawing of the
// portable control.
#include <olectl.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "automation/identity.h"
#include "com_support.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::ControlIdentity;
using automation::Variant;

WIN_TEST(CopyToClipboardPlacesAnEnhancedMetafileOfTheExportDrawing) {
  constexpr int kWidth = 160, kHeight = 120;
  for (const ControlIdentity& id : kIdentities) {
    SetControlContext(id);
    ComPtr<IDispatch> object = CreateWithMessage(id, u"Tarn 2026", kWidth, kHeight);
    // Whatever the clipboard held before is replaced.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
      SetClipboardData(CF_TEXT, text);
      CloseClipboard();
    }
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"CopyToClipboard"), DISPATCH_METHOD, {}), S_OK);

    Reference reference(id.Kind);
    (void)reference.Control->PutData(u"Tarn 2026");
    (void)reference.Control->SetSize(kWidth, kHeight);
    RasterSurface expected = ScreenRaster(kWidth, kHeight);
    CHECK_EQ(reference.Control->DrawExport(expected, false), kOk);

    CHECK(OpenClipboard(nullptr) != FALSE);
    CHECK(IsClipboardFormatAvailable(CF_ENHMETAFILE) != FALSE);
    CHECK(IsClipboardFormatAvailable(CF_TEXT) == FALSE);
    auto* metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    CHECK(metafile != nullptr);
    DibCanvas canvas(kWidth, kHeight);
    // The recording has no frame of its own: its frame is the bounds of what was drawn, so the
    // picture plays pixel for pixel into those bounds.
    ENHMETAHEADER header{};
    if (metafile != nullptr && GetEnhMetaFileHeader(metafile, sizeof header, &header) != 0) {
      const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right, header.rclBounds.bottom};
      PlayEnhMetaFile(canvas.Dc(), metafile, &bounds);
    }
    CloseClipboard();
    CheckSamePicture(id.Kind, canvas, expected);
  }
}

// ImageData is the platform's picture object loaded from the placeable metafile bytes: rendered
// at its own size it is the export drawing.
WIN_TEST(ImageDataRendersThroughThePlatformPicture) {
  constexpr int kSide = 120;
  for (const ControlIdentity& id : kIdentities) {
    SetControlContext(id);
    ComPtr<IDispatch> object = CreateWithMessage(id, u"Tarn 2026", kSide, kSide);
    VARIANT value;
    VariantInit(&value);
    CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"ImageData"), DISPATCH_PROPERTYGET, {}, &value), S_OK);
    CHECK(value.vt == VT_DISPATCH && value.pdispVal != nullptr);
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr) continue;
    ComPtr<IPicture> picture;
    CHECK_EQ(value.pdispVal->QueryInterface(IID_IPicture, picture.OutVoid()), S_OK);
    VariantClear(&value);
    SHORT type = 0;
    picture->get_Type(&type);
    CHECK_EQ(type, PICTYPE_METAFILE);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    CHECK(width == MulDiv(kSide, 2540, 96) && height == MulDiv(kSide, 2540, 96));
    DibCanvas canvas(kSide, kSide);
    // A picture renders upside down in HIMETRIC: the source starts at the bottom edge.
    CHECK_EQ(picture->Render(canvas.Dc(), 0, 0, kSide, kSide, 0, height, width, -height, nullptr), S_OK);

    Reference reference(id.Kind);
    (void)reference.Control->PutData(u"Tarn 2026");
    (void)reference.Control->SetSize(kSide, kSide);
    RasterSurface expected = ScreenRaster(kSide, kSide);
    CHECK_EQ(reference.Control->DrawExport(expected, false), kOk);
    CheckSamePicture(id.Kind, canvas, expected);
  }
}

// The file exports at the settings run_wine_tests.sh lists in save-cases.txt ("N Library W H
// Name=Value ..."): each saved as save-N.bmp and save-N.wmf, which the script compares with the
// tool's files byte for byte.
WIN_TEST(FileExportsAtTheListedSettings) {
  std::ifstream cases(ExpectedDirectory() + "/save-cases.txt");
  CHECK(cases.good());
  std::string line;
  int count = 0;
  while (std::getline(cases, line)) {
    std::istringstream fields(line);
    std::string number, library;
    int32_t width = 0, height = 0;
    fields >> number >> library >> width >> height;
    Runner::Instance().SetContext("[case " + number + " " + library + "]");
    const ControlIdentity* identity = nullptr;
    for (const ControlIdentity& id : kIdentities) {
      if (library == id.Library) identity = &id;
    }
    CHECK(identity != nullptr);
    if (identity == nullptr) continue;
    ComPtr<IDispatch> object = CreateWithMessage(*identity, u"Tarn 2026");
    // Each value goes in as text; the late-bound put converts it to the property's type.
    for (std::string setting; fields >> setting;) {
      const size_t equals = setting.find('=');
      const std::wstring name = Wide(setting.substr(0, equals));
      const std::u16string value(setting.begin() + static_cast<ptrdiff_t>(equals) + 1, setting.end());
      CHECK_EQ(PutByName(object.Get(), name.c_str(), Variant::Text(value)), S_OK);
    }
    CallByName(object.Get(), L"SetSize", {Variant::I4(width), Variant::I4(height)});
    for (const char* extension : {"bmp", "wmf"}) {
      const std::string file = "save-" + number + "." + extension;
      const wchar_t* method = extension[0] == 'b' ? L"SaveAsBMP" : L"SaveAsWMF";
      CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), method), DISPATCH_METHOD,
                        {ToPlatformArgument(Variant::Text(std::u16string(file.begin(), file.end())))}),
               S_OK);
    }
    ++count;
  }
  CHECK(count > 0);
}

}  // namespace
}  // namespace tarn::wintest
