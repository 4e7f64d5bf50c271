/*
 * Adapts GDI device contexts to the shell's devices and drawing surfaces. GdiScreen reads the
 * desktop's resolution; GdiSurface draws on a host's context, making brushes and pens per shape
 * and putting back the host's pen and mapping when it is destroyed. PaintOnDevice turns logical
 * bounds into device pixels and draws in MM_TEXT between SaveDC and RestoreDC. GdiDevices turns a
 * 32-bit handle into a surface kept in one slot that each lookup replaces.
 */
#include "activex/gdi_devices.h"

#include <vector>

namespace tarn::automation::com {
namespace {

int32_t ScreenCaps(int index) {
  // A desktop context is obtained and released on every query.
  HDC screen = GetDC(nullptr);
  const int32_t value = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return value;
}

bool IsDeviceContext(HDC dc) {
  // An invalid handle gives object type zero, so it falls to the default and is not a device.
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
  // previous_ is declared last, so the object is selected only after the other members are set;
  // the destructor reselects the old object before deleting the new one, as a selected object must
  // not be deleted.
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), previous_(SelectObject(dc, object)) {}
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
  // An empty or inverted rectangle draws nothing.
  if (right <= left || bottom <= top) return;
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT rect{left, top, right, bottom};
  FillRect(dc_, &rect, brush);
  DeleteObject(brush);
}

GdiSurface::~GdiSurface() {
  // Units are restored before the pen, the reverse of the usual order of setup.
  RestoreUnits();
  if (ownPen_ != nullptr) {
    SelectObject(dc_, hostPen_);
    DeleteObject(ownPen_);
  }
}

void GdiSurface::SetPenColour(uint32_t colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ previous = SelectObject(dc_, pen);
  // The first own pen remembers the host's pen for the destructor; later ones delete the previous
  // own pen only after it has been deselected.
  if (ownPen_ == nullptr) {
    hostPen_ = previous;
  } else {
    DeleteObject(ownPen_);
  }
  ownPen_ = pen;
}

void GdiSurface::UsePixelUnits() {
  // A second call while a mapping is saved does nothing, so the host's original mapping is the one
  // kept.
  if (saved_ || GetObjectType(dc_) == OBJ_METADC) return;
  Mapping mapping;
  mapping.Mode = GetMapMode(dc_);
  GetWindowExtEx(dc_, &mapping.WindowExtent);
  GetViewportExtEx(dc_, &mapping.ViewportExtent);
  saved_ = mapping;
  SetMapMode(dc_, MM_TEXT);
}

void GdiSurface::RestoreUnits() {
  if (!saved_) return;
  SetMapMode(dc_, saved_->Mode);
  // Leaving MM_TEXT resets the extents; the host's own ones come back only when its mode uses them.
  if (saved_->Mode == MM_ISOTROPIC || saved_->Mode == MM_ANISOTROPIC) {
    SetWindowExtEx(dc_, saved_->WindowExtent.cx, saved_->WindowExtent.cy, nullptr);
    SetViewportExtEx(dc_, saved_->ViewportExtent.cx, saved_->ViewportExtent.cy, nullptr);
  }
  // Clearing the saved mapping makes a second RestoreUnits, such as the destructor's, a no-op.
  saved_.reset();
}

void GdiSurface::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                             uint32_t outlineColour) {
  Selected brush(dc_, CreateSolidBrush(fillColour));
  // Guards are destroyed in reverse order: the pen goes back first, then the brush.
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

Status PaintOnDevice(SymbolControl& control, HDC dc, HDC target, const RECTL& bounds) {
  // A metafile device keeps its logical bounds and mapping as they are.
  const bool metafile = GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE;
  POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
  int saved = 0;
  if (!metafile) {
    // The bounds become device pixels before the origins are zeroed: with a viewport origin of
    // (10,20) in MM_TEXT, (0,0) becomes (10,20), and drawing at (10,20) from the zeroed origin
    // lands in the same place.
    LPtoDP(dc, corners, 2);
    saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
  }
  Status status = kOk;
  {
    // The scope ends the surface, putting back its pen and units, before RestoreDC runs.
    GdiSurface surface(dc, target);
    status = control.Paint(surface, corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  }
  // saved stays zero for a metafile device or when SaveDC fails, and then nothing is restored.
  if (saved != 0) RestoreDC(dc, saved);
  return status;
}

DrawSurface* GdiDevices::Find(int32_t handle) const {
  // The previous surface is destroyed first, so the pointer returned by the last Find is valid
  // only until the next one.
  surface_.reset();
  HDC dc = reinterpret_cast<HDC>(WidenDeviceHandle(handle));
  if (handle == 0 || !IsDeviceContext(dc)) return nullptr;
  surface_.emplace(dc);
  return &*surface_;
}

}  // namespace tarn::automation::com
