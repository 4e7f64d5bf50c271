/*
 * Records the shell's drawing into an in-memory Windows metafile and returns its bytes.
 * GdiMetafileSurface keeps one pen and one brush of its own, recreating either only when the
 * colour changes so the recording holds few object records. RecordMetafile sets the logical size,
 * runs the draw routine, closes the metafile before the surface is destroyed, and copies the bits
 * out.
 */
#include "activex/gdi_exports.h"

namespace tarn::automation::com {

GdiMetafileSurface::GdiMetafileSurface(HDC dc, const Device& reference)
    : dc_(dc), horizontalDpi_(reference.HorizontalResolution()), verticalDpi_(reference.VerticalResolution()) {}

// Called once the metafile is closed: the objects are no longer selected anywhere.
GdiMetafileSurface::~GdiMetafileSurface() {
  if (pen_.Object != nullptr) DeleteObject(pen_.Object);
  if (brush_.Object != nullptr) DeleteObject(brush_.Object);
}

void GdiMetafileSurface::Replace(Held& held, HGDIOBJ object, uint32_t colour) {
  // The recording holds the new object before the old one is deleted; the device's own objects
  // are never deleted and need no putting back in a metafile that is closed right after.
  SelectObject(dc_, object);
  if (held.Object != nullptr) DeleteObject(held.Object);
  held.Object = object;
  held.Colour = colour;
}

void GdiMetafileSurface::UsePen(uint32_t colour) {
  // With no own pen yet, black is skipped because the device's default pen is black:
  // UsePen(0x000000) records nothing, UsePen(0x0000FF) makes a red pen, and a second red request
  // is skipped.
  if (pen_.Object == nullptr ? colour == 0x000000 : pen_.Colour == colour) return;
  Replace(pen_, CreatePen(PS_SOLID, 1, colour), colour);
}

void GdiMetafileSurface::UseBrush(uint32_t colour) {
  // The first brush request always creates a brush, whatever its colour.
  if (brush_.Object != nullptr && brush_.Colour == colour) return;
  Replace(brush_, CreateSolidBrush(colour), colour);
}

void GdiMetafileSurface::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  if (right <= left || bottom <= top) return;
  UseBrush(colour);
  // PATCOPY fills with the current brush only, so the rectangle has no outline.
  PatBlt(dc_, left, top, right - left, bottom - top, PATCOPY);
}

void GdiMetafileSurface::LineTo(int32_t x, int32_t y) {
  // The line's pen is created here, on first use, from the last colour set for lines.
  UsePen(penColour_);
  ::LineTo(dc_, x, y);
}

void GdiMetafileSurface::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                                     uint32_t outlineColour) {
  UsePen(outlineColour);
  UseBrush(fillColour);
  Ellipse(dc_, left, top, right, bottom);
}

void GdiMetafileSurface::FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) {
  // An empty point list records nothing.
  if (points.empty()) return;
  UsePen(outlineColour);
  UseBrush(fillColour);
  std::vector<POINT> corners;
  corners.reserve(points.size());
  for (const Point& point : points) corners.push_back(POINT{point.X, point.Y});
  Polygon(dc_, corners.data(), static_cast<int>(corners.size()));
}

std::vector<uint8_t> GdiExportDevices::RecordMetafile(int32_t width, int32_t height, DrawRoutine draw, bool& drew) {
  drew = false;
  // A null file name makes the metafile live in memory.
  HDC dc = CreateMetaFileW(nullptr);
  if (dc == nullptr) return {};
  HMETAFILE metafile = nullptr;
  {
    GdiMetafileSurface surface(dc, screen_);
    // The window extent sets the recording's logical size: a 300 by 100 drawing spans 300 by 100
    // units wherever it is played.
    SetWindowExtEx(dc, width, height, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    drew = draw(surface);
    // Closing inside the scope means the surface's destructor deletes its objects only after the
    // metafile is closed.
    metafile = CloseMetaFile(dc);
  }
  if (metafile == nullptr) return {};
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  const UINT copied = GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteMetaFile(metafile);
  // A copy of fewer bytes than the reported size gives an empty result.
  if (copied != bytes.size()) return {};
  return bytes;
}

}  // namespace tarn::automation::com
