// The controls' view as a host uses it: IViewObject::Draw into memory, scaled and metafile devices
// through the paint path, the extent, the view's advise sink, the view status and hit tests.
#include <ocidl.h>
#include <windows.h>

#include <cstdlib>

#include "automation/identity.h"
#include "com_support.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::ControlIdentity;
using automation::Variant;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// A control with a message and a colour, and the portable control with the same settings.
struct Subject {
  explicit Subject(const ControlIdentity& id) : Id(id), Object(CreateWithMessage(id, u"Tarn 2026")), Portable(id.Kind) {
    PutByName(Object.Get(), L"BarColor", Variant::UI4(0x102030));
    (void)Portable.Control->PutData(u"Tarn 2026");
    (void)Portable.Control->PutBarColor(0x102030);
  }
  ComPtr<IViewObjectEx> View() const { return Object.As<IViewObjectEx>(IID_IViewObjectEx); }
  // What a paint into the bounds draws on a white raster of the canvas size.
  RasterSurface Expected(const RECT& bounds) const {
    RasterSurface raster = ScreenRaster(kWidth, kHeight);
    (void)Portable.Control->Paint(raster, bounds.left, bounds.top, bounds.right, bounds.bottom);
    return raster;
  }
  void CheckCanvas(const DibCanvas& canvas, const RasterSurface& expected) const {
    CheckSamePicture(Id.Kind, canvas, expected);
  }

  const ControlIdentity& Id;
  ComPtr<IDispatch> Object;
  Reference Portable;
};

// The screen resolution the script set up for this run (TARN_SCREEN_DPI, 96 when unset) is the
// one the controls and the portable references measure with.
WIN_TEST(ScreenHasTheResolutionOfTheRun) {
  const char* asked = std::getenv("TARN_SCREEN_DPI");
  const int expected = asked != nullptr ? std::atoi(asked) : 96;
  HDC screen = GetDC(nullptr);
  CHECK_EQ(GetDeviceCaps(screen, LOGPIXELSX), expected);
  ReleaseDC(nullptr, screen);
  automation::com::GdiScreen gdiScreen;
  CHECK_EQ(gdiScreen.HorizontalResolution(), expected);
}

WIN_TEST(DrawPaintsIntoAMemoryDeviceAsThePortablePaint) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    DibCanvas canvas(kWidth, kHeight);
    const RECTL bounds{10, 12, 190, 140};
    CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), &bounds, nullptr,
                                  nullptr, 0),
             S_OK);
    subject.CheckCanvas(canvas, subject.Expected(RECT{10, 12, 190, 140}));
    // Without bounds there is nothing to draw into.
    CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), nullptr, nullptr,
                                  nullptr, 0),
             E_INVALIDARG);
  });
}

// A very large box draws with 15 times the screen's resolution, as a printer would be drawn on.
WIN_TEST(DrawIntoAVeryLargeBoxUsesTheHighResolutionFactor) {
  constexpr int kSide = 1100;
  Subject subject(automation::IdentityOf(ControlKind::DataMatrix));
  DibCanvas canvas(kSide, kSide);
  const RECTL bounds{0, 0, kSide, kSide};
  CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), &bounds, nullptr,
                                nullptr, 0),
           S_OK);
  RasterSurface expected = ScreenRaster(kSide, kSide);
  (void)subject.Portable.Control->Paint(expected, 0, 0, kSide, kSide);
  CHECK_EQ(canvas.DifferingPixels(expected), 0);
  // 0.07 cm at 96 x 15 dpi is 40 pixels a module: the symbol is far larger than at screen size.
  int dark = 0;
  for (int x = 0; x < kSide; ++x) dark += canvas.Pixel(x, kSide / 2) == 0x102030 ? 1 : 0;
  CHECK(dark >= 200);
}

// The bounds arrive in the host's logical units; the control draws in device pixels and gives the
// host its mapping back.
WIN_TEST(DrawOnAScaledDeviceTakesTheBoundsInDevicePixels) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    DibCanvas canvas(kWidth, kHeight);
    SetMapMode(canvas.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.Dc(), 4, 4, nullptr);
    SetViewportExtEx(canvas.Dc(), 2, 2, nullptr);
    SetWindowOrgEx(canvas.Dc(), 20, 20, nullptr);
    const RECTL bounds{20, 20, 20 + 2 * kWidth, 20 + 2 * kHeight};
    CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.Dc(), &bounds, nullptr,
                                  nullptr, 0),
             S_OK);
    subject.CheckCanvas(canvas, subject.Expected(RECT{0, 0, kWidth, kHeight}));
    CHECK_EQ(GetMapMode(canvas.Dc()), MM_ANISOTROPIC);
    POINT origin{};
    GetWindowOrgEx(canvas.Dc(), &origin);
    CHECK_EQ(origin.x, 20);
  });
}

// A metafile device records the paint in its logical units; played back 1:1 it gives the same picture.
WIN_TEST(DrawIntoAMetafileRecordsThePaint) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    HDC recording = CreateMetaFileW(nullptr);
    const RECTL bounds{0, 0, kWidth, kHeight};
    CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recording, &bounds, nullptr,
                                  nullptr, 0),
             S_OK);
    HMETAFILE metafile = CloseMetaFile(recording);
    CHECK(metafile != nullptr);
    DibCanvas canvas(kWidth, kHeight);
    PlayMetaFile(canvas.Dc(), metafile);
    DeleteMetaFile(metafile);
    subject.CheckCanvas(canvas, subject.Expected(RECT{0, 0, kWidth, kHeight}));
  });
}

// An enhanced metafile device has the screen as its reference: the paint records in its pixels and
// plays back pixel for pixel.
WIN_TEST(DrawIntoAnEnhancedMetafileRecordsThePaint) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    HDC recording = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    const RECTL bounds{0, 0, kWidth, kHeight};
    CHECK_EQ(subject.View()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recording, &bounds, nullptr,
                                  nullptr, 0),
             S_OK);
    HENHMETAFILE metafile = CloseEnhMetaFile(recording);
    CHECK(metafile != nullptr);
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, sizeof header, &header);
    DibCanvas canvas(kWidth, kHeight);
    const RECT drawn{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right, header.rclBounds.bottom};
    PlayEnhMetaFile(canvas.Dc(), metafile, &drawn);
    DeleteEnhMetaFile(metafile);
    subject.CheckCanvas(canvas, subject.Expected(RECT{0, 0, kWidth, kHeight}));
  });
}

WIN_TEST(ExtentStatusAndHitTestsAnswerAsAHostExpects) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    ComPtr<IViewObjectEx> view = subject.View();
    SIZEL extent{};
    CHECK_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
    CHECK(extent.cx == 5080 && extent.cy == 5080);  // two inches, the framework's initial size
    DWORD status = 0;
    CHECK_EQ(view->GetViewStatus(&status), S_OK);
    CHECK_EQ(status, static_cast<DWORD>(VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND));
    const RECT bounds{10, 10, 50, 50};
    DWORD hit = 0;
    CHECK_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{20, 49}, 0, &hit), S_OK);
    CHECK_EQ(hit, static_cast<DWORD>(HITRESULT_HIT));
    CHECK_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, POINT{50, 20}, 0, &hit), S_OK);
    CHECK_EQ(hit, static_cast<DWORD>(HITRESULT_OUTSIDE));
    const RECT touching{45, 45, 80, 80}, apart{50, 0, 80, 80};
    CHECK_EQ(view->QueryHitRect(DVASPECT_CONTENT, &bounds, &touching, 0, &hit), S_OK);
    CHECK_EQ(hit, static_cast<DWORD>(HITRESULT_HIT));
    CHECK_EQ(view->QueryHitRect(DVASPECT_CONTENT, &bounds, &apart, 0, &hit), S_OK);
    CHECK_EQ(hit, static_cast<DWORD>(HITRESULT_OUTSIDE));
  });
}

// A property write tells the view's sink that the picture changed; a sink asked for once is let go.
WIN_TEST(ViewSinkHearsOfEveryRepaint) {
  ForEachControl([](const ControlIdentity& id) {
    Subject subject(id);
    ComPtr<IViewObjectEx> view = subject.View();
    AdviseSink sink;
    CHECK_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, &sink), S_OK);
    const DISPID backColor = DispidOf(subject.Object.Get(), L"BackColor");
    CallLate(subject.Object.Get(), backColor, DISPATCH_PROPERTYPUT, {ToPlatformArgument(Variant::UI4(0xEEEEEE))});
    CHECK_EQ(sink.ViewChanges, 1);
    DWORD aspects = 0, flags = 1;
    ComPtr<IAdviseSink> held;
    CHECK_EQ(view->GetAdvise(&aspects, &flags, held.Out()), S_OK);
    CHECK(held.Get() == &sink);
    CHECK(aspects == DVASPECT_CONTENT && flags == 0);
    held.Reset();

    CHECK_EQ(view->SetAdvise(DVASPECT_CONTENT, ADVF_ONLYONCE, &sink), S_OK);
    CallLate(subject.Object.Get(), backColor, DISPATCH_PROPERTYPUT, {ToPlatformArgument(Variant::UI4(0xDDDDDD))});
    CallLate(subject.Object.Get(), backColor, DISPATCH_PROPERTYPUT, {ToPlatformArgument(Variant::UI4(0xCCCCCC))});
    CHECK_EQ(sink.ViewChanges, 2);
    CHECK_EQ(sink.References(), 1u);
  });
}

}  // namespace
}  // namespace tarn::wintest
