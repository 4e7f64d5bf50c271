#include "activex/com/gdi_exports.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "activex/com/gdi_devices.h"

namespace tarn::activex::com {
namespace {

constexpr size_t kFileHeaderSize = 14;

// A memory device context and the bitmap selected into it, put back and deleted on the way out.
class MemoryDevice {
 public:
  MemoryDevice(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), bitmap_(bitmap) {
    if (dc_ != nullptr && bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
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
  HBITMAP bitmap_;
  HGDIOBJ previous_ = nullptr;
};

// The information header and colour table of the BMP file's headers, aligned as GDI reads them.
std::vector<uint32_t> BitmapInfoOf(const std::vector<uint8_t>& fileHeaders) {
  std::vector<uint32_t> info((fileHeaders.size() - kFileHeaderSize + 3) / 4);
  std::memcpy(info.data(), fileHeaders.data() + kFileHeaderSize, fileHeaders.size() - kFileHeaderSize);
  return info;
}

// Where the colour table starts in the information header, in 32-bit words.
constexpr size_t kTableStart = sizeof(BITMAPINFOHEADER) / 4;

// For each entry of GDI's table, the index of the same colour in the file's; nothing when a
// colour of GDI's is not in the file's table.
std::optional<std::vector<uint8_t>> TableTranslation(std::span<const uint32_t> gdiTable,
                                                     std::span<const uint32_t> fileTable) {
  std::vector<uint8_t> translation;
  for (const uint32_t colour : gdiTable) {
    const auto found = std::find(fileTable.begin(), fileTable.end(), colour);
    if (found == fileTable.end()) return std::nullopt;
    translation.push_back(static_cast<uint8_t>(found - fileTable.begin()));
  }
  return translation;
}

// Rewrites every packed pixel index (1 or 4 bits, most significant first) through the translation.
void TranslateIndices(std::vector<uint8_t>& rows, const std::vector<uint8_t>& translation, int bitsPerPixel) {
  const auto mask = static_cast<uint8_t>((1u << bitsPerPixel) - 1);
  for (uint8_t& byte : rows) {
    uint8_t translated = 0;
    for (int shift = 8 - bitsPerPixel; shift >= 0; shift -= bitsPerPixel) {
      const uint8_t index = (byte >> shift) & mask;
      translated = static_cast<uint8_t>(translated | (translation[index] << shift));
    }
    byte = translated;
  }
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
  // The drawing: a white bitmap of the screen's kind, drawn on in its pixels.
  BITMAPINFO colour{};
  colour.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  colour.bmiHeader.biWidth = width;
  colour.bmiHeader.biHeight = height;
  colour.bmiHeader.biPlanes = 1;
  colour.bmiHeader.biBitCount = 32;
  colour.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &colour, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return {};
  {
    MemoryDevice device(bitmap);
    if (!device.Ready()) {
      DeleteObject(bitmap);
      return {};
    }
    PatBlt(device.Dc(), 0, 0, width, height, WHITENESS);
    GdiSurface surface(device.Dc());
    drew = draw(surface);
  }
  // GDI converts the pixels to the file's format, each to the nearest colour of its table.
  std::vector<uint32_t> info = BitmapInfoOf(fileHeaders);
  auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
  std::vector<uint8_t> rows(header->bmiHeader.biSizeImage);
  HDC screen = GetDC(nullptr);
  const int copied = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  if (copied != height) return {};
  // GDI answers with its own table, whose 16 colours are the file's in another order (dark grey
  // and light grey trade places): its indices are translated to the file's.
  const std::vector<uint32_t> fileInfo = BitmapInfoOf(fileHeaders);
  const std::optional<std::vector<uint8_t>> translation = TableTranslation(
      std::span(info).subspan(kTableStart), std::span(fileInfo).subspan(kTableStart));
  if (!translation) return {};
  TranslateIndices(rows, *translation, bitsPerPixel);
  return rows;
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

}  // namespace tarn::activex::com
