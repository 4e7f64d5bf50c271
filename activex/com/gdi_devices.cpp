/*
 * Implements the GDI side of the shell's device interfaces: screen resolution read from the
 * desktop's device context, drawing primitives on a device context the caller owns, and the lookup
 * from a 32-bit handle to a drawing surface. GdiDevices keeps a single optional surface, so each
 * successful Find replaces the previous surface, and a returned pointer lasts only until the next
 * Find. Ellipse and polygon fills select their brush and pen through the Selected guard, which
 * holds them only for that one call.
 */
#include "activex/com/gdi_devices.h"

#include <vector>

namespace tarn::activex::com {
namespace {

// Takes and releases the desktop's device context on every query, so no context is held between
// calls.
int32_t ScreenCaps(int index) {
  HDC screen = GetDC(nullptr);
  const int32_t value = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return value;
}

// Only device-context object types pass; GetObjectType answers 0 for a handle that names nothing,
// and that falls to the default.
bool IsDeviceContext(HDC dc) {
  switch (GetObjectType(dc)) {
    case OBJ_DC:
    case OBJ_MEMDC:
    case OBJ_METADC:
    case OBJ_ENHMETADC: return true;
    default: return false;
  }
}

// Selects a GDI object for the lifetime of the guard and deletes it afterwards.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(SelectObject(dc, object)) {}
  // The previous object goes back in first because GDI refuses to delete an object that is still
  // selected into a context.
  ~Selected() {
    SelectObject(dc_, previous_);
    DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  HGDIOBJ previous_;
};

}  // namespace

int32_t GdiScreen::HorizontalResolution() const { return ScreenCaps(LOGPIXELSX); }
int32_t GdiScreen::VerticalResolution() const { return ScreenCaps(LOGPIXELSY); }

void GdiSurface::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  // Empty or inverted rectangles return before any brush is made; for example, left 10 and right
  // 10 draws nothing.
  if (right <= left || bottom <= top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT rect{left, top, right, bottom};
  FillRect(dc_, &rect, brush);
  DeleteObject(brush);
}

// SetMapMode returns the old mode, or 0 on failure, and RestoreUnits puts it back only when it is
// non-zero.
void GdiSurface::UsePixelUnits() { savedMapMode_ = SetMapMode(dc_, MM_TEXT); }

void GdiSurface::RestoreUnits() {
  if (savedMapMode_ != 0) SetMapMode(dc_, savedMapMode_);
}

void GdiSurface::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                             uint32_t outlineColour) {
  // The brush is declared before the pen, so the pen is deselected and deleted first.
  Selected brush(dc_, CreateSolidBrush(fillColour));
  Selected pen(dc_, CreatePen(PS_SOLID, 1, outlineColour));
  Ellipse(dc_, left, top, right, bottom);
}

void GdiSurface::FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) {
  std::vector<POINT> corners;
  corners.reserve(points.size());
  for (const Point& point : points) corners.push_back(POINT{point.X, point.Y});
  Selected brush(dc_, CreateSolidBrush(fillColour));
  Selected pen(dc_, CreatePen(PS_SOLID, 1, outlineColour));
  Polygon(dc_, corners.data(), static_cast<int>(corners.size()));
}

DrawSurface* GdiDevices::Find(int32_t handle) const {
  HDC dc = reinterpret_cast<HDC>(WidenDeviceHandle(handle));
  // A zero handle is refused before GDI is asked about it.
  if (handle == 0 || !IsDeviceContext(dc)) return nullptr;
  // emplace destroys the surface from the previous call before building the new one.
  surface_.emplace(dc);
  return &*surface_;
}

}  // namespace tarn::activex::com
