#pragma once
// Device contexts as the shell's devices: the screen's resolution, and the 32-bit device handle of
// Render and GetActualSize widened by sign extension to the platform's handle.
#include <windows.h>

#include <optional>

#include "activex/device_table.h"
#include "render/draw_surface.h"

namespace tarn::activex::com {

// The screen as the controls' paint path sees it: the resolution of the desktop's device context.
class GdiScreen final : public Device {
 public:
  int32_t HorizontalResolution() const override;
  int32_t VerticalResolution() const override;
};

// Draws on a device context with GDI in the context's current mapping.
class GdiSurface final : public DrawSurface {
 public:
  explicit GdiSurface(HDC dc) : dc_(dc) {}
  int32_t HorizontalResolution() const override { return GetDeviceCaps(dc_, LOGPIXELSX); }
  int32_t VerticalResolution() const override { return GetDeviceCaps(dc_, LOGPIXELSY); }
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int32_t x, int32_t y) override { ::LineTo(dc_, x, y); }
  void UsePixelUnits() override;
  void RestoreUnits() override;
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { ::SetPixel(dc_, x, y, colour); }

 private:
  HDC dc_;
  int savedMapMode_ = 0;
};

// Every non-zero handle that names a live device context is a device; the table needs no
// registration because the handle is the platform's own.
class GdiDevices final : public DeviceTable {
 public:
  DrawSurface* Find(int32_t handle) const override;

 private:
  mutable std::optional<GdiSurface> surface_;
};

}  // namespace tarn::activex::com
