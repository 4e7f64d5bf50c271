#pragma once
// SaveAsWMF recorded on the platform's own metafile device. (SaveAsBMP has no platform device:
// bitmaps are drawn by the portable raster rules on every face, image_export.h.)
#include <windows.h>

#include <cstdint>
#include <vector>

#include "render/draw_surface.h"
#include "render/image_export.h"

namespace tarn::automation::com {

// Draws on a metafile device context the way the portable recorder records: one pen and one
// brush stay selected until a drawing asks for another colour, the new object is selected before
// the old one is deleted, and the initial pen is the device's own 1-pixel black pen. The
// resolutions are those of the reference device (the screen) the metafile is meant for.
class GdiMetafileSurface final : public DrawSurface {
 public:
  GdiMetafileSurface(HDC dc, const Device& reference);
  ~GdiMetafileSurface() override;
  GdiMetafileSurface(const GdiMetafileSurface&) = delete;
  GdiMetafileSurface& operator=(const GdiMetafileSurface&) = delete;

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { penColour_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { ::SetPixel(dc_, x, y, colour); }

 private:
  // A pen or brush of the surface's own selected in the device, and its colour.
  struct Held {
    HGDIOBJ Object = nullptr;
    uint32_t Colour = 0;
  };
  void UsePen(uint32_t colour);
  void UseBrush(uint32_t colour);
  void Replace(Held& held, HGDIOBJ object, uint32_t colour);

  HDC dc_;
  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  uint32_t penColour_ = 0x000000;
  Held pen_;
  Held brush_;
};

// The platform's metafile device behind SaveAsWMF; `screen` is the device the drawings are
// measured for (the metafile refers to it).
class GdiExportDevices final : public ExportDevices {
 public:
  explicit GdiExportDevices(const Device& screen) : screen_(screen) {}
  std::vector<uint8_t> RecordMetafile(int32_t width, int32_t height, DrawRoutine draw, bool& drew) override;

 private:
  const Device& screen_;
};

}  // namespace tarn::automation::com
