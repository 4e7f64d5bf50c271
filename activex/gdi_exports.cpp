#include "activex/gdi_exports.h"

#include <cstring>

#include "activex/gdi_devices.h"

namespace tarn::automation::com {
namespace {

constexpr size_t kFileHeaderSize = 14;

// A memory device context drawing into a bitmap; the bitmap is selected out again and the
// context deleted on the way out.
class MemoryDevice {
 public:
  explicit MemoryDevice(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_ != nullptr && bitmap != nullptr) previous_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDevice() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDevice(const MemoryDevice&) = delete;
  MemoryDevice& operator=(const MemoryDevice&) = delete;

  bool Ready() const { return previous_ != nullptr; }
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// A bitmap deleted on the way out (after the devices it was selected into have let go of it).
class OwnedBitmap {
 public:
  explicit OwnedBitmap(HBITMAP bitmap) : bitmap_(bitmap) {}
  ~OwnedBitmap() {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;

  HBITMAP Get() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
};

// The information header and colour table of the BMP file's headers, aligned as GDI reads them.
std::vector<uint32_t> BitmapInfoOf(const std::vector<uint8_t>& fileHeaders) {
  std::vector<uint32_t> info((fileHeaders.size() - kFileHeaderSize + 3) / 4);
  std::memcpy(info.data(), fileHeaders.data() + kFileHeaderSize, fileHeaders.size() - kFileHeaderSize);
  return info;
}

}  // namespace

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
  if (pen_.Object == nullptr ? colour == 0x000000 : pen_.Colour == colour) return;
  Replace(pen_, CreatePen(PS_SOLID, 1, colour), colour);
}

void GdiMetafileSurface::UseBrush(uint32_t colour) {
  if (brush_.Object != nullptr && brush_.Colour == colour) return;
  Replace(brush_, CreateSolidBrush(colour), colour);
}

void GdiMetafileSurface::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  if (right <= left || bottom <= top) return;
  UseBrush(colour);
  PatBlt(dc_, left, top, right - left, bottom - top, PATCOPY);
}

void GdiMetafileSurface::LineTo(int32_t x, int32_t y) {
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
  if (points.empty()) return;
  UsePen(outlineColour);
  UseBrush(fillColour);
  std::vector<POINT> corners;
  corners.reserve(points.size());
  for (const Point& point : points) corners.push_back(POINT{point.X, point.Y});
  Polygon(dc_, corners.data(), static_cast<int>(corners.size()));
}

std::vector<uint8_t> GdiExportDevices::DrawBitmapRows(int32_t width, int32_t height, int bitsPerPixel,
                                                      DrawRoutine draw, bool& drew) {
  drew = false;
  const std::vector<uint8_t> fileHeaders = BmpFileHeaders(width, height, bitsPerPixel);
  if (fileHeaders.empty()) return {};
  BITMAPINFO colour{};
  colour.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  colour.bmiHeader.biWidth = width;
  colour.bmiHeader.biHeight = height;
  colour.bmiHeader.biPlanes = 1;
  colour.bmiHeader.biBitCount = 32;
  colour.bmiHeader.biCompression = BI_RGB;
  const std::vector<uint32_t> fileInfo = BitmapInfoOf(fileHeaders);
  const auto* fileHeader = reinterpret_cast<const BITMAPINFO*>(fileInfo.data());
  void* colourBits = nullptr;
  void* fileBits = nullptr;
  // The drawing goes onto a 32-bit bitmap; the file's pixels are a bitmap with the file's own
  // colour table, into which GDI converts each pixel to the nearest colour of that table, the
  // lower index on a tie as the portable encoder chooses. (GetDIBits would convert with GDI's
  // default table, where dark and light grey trade places, and settle those ties the other way.)
  const OwnedBitmap drawing(CreateDIBSection(nullptr, &colour, DIB_RGB_COLORS, &colourBits, nullptr, 0));
  const OwnedBitmap converted(CreateDIBSection(nullptr, fileHeader, DIB_RGB_COLORS, &fileBits, nullptr, 0));
  if (drawing.Get() == nullptr || converted.Get() == nullptr) return {};
  const MemoryDevice source(drawing.Get()), target(converted.Get());
  if (!source.Ready() || !target.Ready()) return {};
  PatBlt(source.Dc(), 0, 0, width, height, WHITENESS);
  {
    GdiSurface surface(source.Dc());
    drew = draw(surface);
  }
  if (!BitBlt(target.Dc(), 0, 0, width, height, source.Dc(), 0, 0, SRCCOPY)) return {};
  GdiFlush();
  const auto* first = static_cast<const uint8_t*>(fileBits);
  return std::vector<uint8_t>(first, first + fileHeader->bmiHeader.biSizeImage);
}

std::vector<uint8_t> GdiExportDevices::RecordMetafile(int32_t width, int32_t height, DrawRoutine draw, bool& drew) {
  drew = false;
  HDC dc = CreateMetaFileW(nullptr);
  if (dc == nullptr) return {};
  HMETAFILE metafile = nullptr;
  {
    GdiMetafileSurface surface(dc, screen_);
    SetWindowExtEx(dc, width, height, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    drew = draw(surface);
    metafile = CloseMetaFile(dc);
  }
  if (metafile == nullptr) return {};
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, nullptr));
  const UINT copied = GetMetaFileBitsEx(metafile, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteMetaFile(metafile);
  if (copied != bytes.size()) return {};
  return bytes;
}

}  // namespace tarn::automation::com
