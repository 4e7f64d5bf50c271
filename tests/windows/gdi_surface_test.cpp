// The controls' drawing surface over a host's device context: what GDI draws for the square-module
// operations equals the portable raster, and the switch to pixel units gives the host its mapping back.
#include <windows.h>

#include <array>

#include "activex/gdi_devices.h"
#include "com_support.h"
#include "test_runner.h"

namespace tarn::wintest {
namespace {

using automation::Variant;
using automation::com::GdiSurface;

VARIANT Argument(const Variant& value) { return ToPlatformArgument(value); }

// The operations whose pixels GDI and the raster agree on: fills, axis-aligned lines (with the
// host's pen and with one of the surface's own) and single pixels.
void DrawAxisAlignedShapes(DrawSurface& surface) {
  surface.FillRectangle(0, 0, 64, 48, 0xFFFFFF);
  surface.FillRectangle(3, 4, 20, 9, 0x102030);
  surface.FillRectangle(30, 30, 30, 40, 0x0000FF);  // empty: nothing
  surface.MoveTo(2, 20);
  surface.LineTo(40, 20);
  surface.LineTo(40, 45);
  surface.SetPenColour(0x00FF00);
  surface.MoveTo(60, 47);
  surface.LineTo(50, 47);
  surface.LineTo(50, 30);
  surface.SetPixel(63, 0, 0xABCDEF);
}

WIN_TEST(GdiSurfaceDrawsFillsLinesAndPixelsAsTheRasterDoes) {
  DibCanvas canvas(64, 48);
  HGDIOBJ hostPen = GetCurrentObject(canvas.Dc(), OBJ_PEN);
  {
    GdiSurface surface(canvas.Dc());
    DrawAxisAlignedShapes(surface);
  }
  RasterSurface raster(64, 48);
  DrawAxisAlignedShapes(raster);
  CHECK_EQ(canvas.DifferingPixels(raster), 0);
  // The surface's own pen is gone with it; the host's pen is selected again.
  CHECK(GetCurrentObject(canvas.Dc(), OBJ_PEN) == hostPen);
}

struct MappingCase {
  int Mode;
  SIZE WindowExtent;
  SIZE ViewportExtent;
};

// Pixel units last from UsePixelUnits to RestoreUnits; the host's mode, extents and origins come back.
WIN_TEST(PixelUnitsGiveTheHostItsMappingBack) {
  constexpr std::array kMappings{
      MappingCase{MM_TEXT, {1, 1}, {1, 1}},
      MappingCase{MM_LOMETRIC, {}, {}},
      MappingCase{MM_ANISOTROPIC, {200, 300}, {100, -150}},
      MappingCase{MM_ISOTROPIC, {1000, 1000}, {250, 250}},
  };
  for (const MappingCase& mapping : kMappings) {
    Runner::Instance().SetContext("[mode " + std::to_string(mapping.Mode) + "]");
    DibCanvas canvas(32, 32);
    HDC dc = canvas.Dc();
    SetMapMode(dc, mapping.Mode);
    if (mapping.Mode == MM_ISOTROPIC || mapping.Mode == MM_ANISOTROPIC) {
      SetWindowExtEx(dc, mapping.WindowExtent.cx, mapping.WindowExtent.cy, nullptr);
      SetViewportExtEx(dc, mapping.ViewportExtent.cx, mapping.ViewportExtent.cy, nullptr);
    }
    SetWindowOrgEx(dc, 3, 4, nullptr);
    SetViewportOrgEx(dc, 5, 6, nullptr);
    SIZE window{}, viewport{};
    GetWindowExtEx(dc, &window);
    GetViewportExtEx(dc, &viewport);

    GdiSurface surface(dc);
    surface.UsePixelUnits();
    CHECK_EQ(GetMapMode(dc), MM_TEXT);
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    CHECK(origin.x == 3 && origin.y == 4);
    GetViewportOrgEx(dc, &origin);
    CHECK(origin.x == 5 && origin.y == 6);
    surface.RestoreUnits();

    CHECK_EQ(GetMapMode(dc), mapping.Mode);
    SIZE windowAfter{}, viewportAfter{};
    GetWindowExtEx(dc, &windowAfter);
    GetViewportExtEx(dc, &viewportAfter);
    CHECK(windowAfter.cx == window.cx && windowAfter.cy == window.cy);
    CHECK(viewportAfter.cx == viewport.cx && viewportAfter.cy == viewport.cy);
  }
}

// The Data Matrix control's Render draws in pixels whatever mapping the host set, and leaves the
// mapping as it found it.
WIN_TEST(RenderDrawsInPixelsOnAScaledHostDevice) {
  constexpr int kSide = 120;
  ComPtr<IDispatch> object =
      CreateWithMessage(automation::IdentityOf(ControlKind::DataMatrix), u"Tarn 2026", kSide, kSide);
  DibCanvas canvas(kSide, kSide);
  SetMapMode(canvas.Dc(), MM_ANISOTROPIC);
  SetWindowExtEx(canvas.Dc(), 200, 200, nullptr);
  SetViewportExtEx(canvas.Dc(), 100, 100, nullptr);
  CHECK_EQ(CallLate(object.Get(), DispidOf(object.Get(), L"Render"), DISPATCH_METHOD,
                    {Argument(Variant::I4(canvas.Handle())), Argument(Variant::I2(0)), Argument(Variant::I2(0))}),
           S_OK);
  CHECK_EQ(GetMapMode(canvas.Dc()), MM_ANISOTROPIC);
  SIZE window{};
  GetWindowExtEx(canvas.Dc(), &window);
  CHECK_EQ(window.cx, 200);

  Reference reference(ControlKind::DataMatrix);
  (void)reference.Control->PutData(u"Tarn 2026");
  (void)reference.Control->SetSize(kSide, kSide);
  RasterSurface raster = ScreenRaster(kSide, kSide);
  CHECK_EQ(reference.Control->Render(raster, 0, 0), kOk);
  CHECK_EQ(canvas.DifferingPixels(raster), 0);
}

}  // namespace
}  // namespace tarn::wintest
