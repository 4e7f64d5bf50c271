#pragma once
// Device contexts as the shell's devices: the screen's resolution, and the 32-bit device handle of
// Render and GetActualSize widened by sign extension to the platform's handle.
#include <windows.h>

#include <optional>

#include "automation/device_table.h"
#include "render/draw_surface.h"
#include "render/symbol_control.h"

namespace tarn::automation::com {

// The screen as the controls' paint path sees it: the resolution of the desktop's device context.
class GdiScreen final : public Device {
 public:
  int32_t HorizontalResolution() const override;
  int32_t VerticalResolution() const override;
};

// Draws on a device context with GDI in the context's current mapping. Lines use the context's
// current pen (the host's) until SetPenColour selects one of the surface's own; the surface puts
// back whatever it changed when it goes away. The resolutions are those of `target` when the host
// names a target device apart from the one drawn on (a print preview drawn for a printer).
class GdiSurface final : public DrawSurface {
 public:
  explicit GdiSurface(HDC dc, HDC target = nullptr) : dc_(dc), target_(target != nullptr ? target : dc) {}
  ~GdiSurface() override;
  GdiSurface(const GdiSurface&) = delete;
  GdiSurface& operator=(const GdiSurface&) = delete;

  int32_t HorizontalResolution() const override { return GetDeviceCaps(target_, LOGPIXELSX); }
  int32_t VerticalResolution() const override { return GetDeviceCaps(target_, LOGPIXELSY); }
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int32_t x, int32_t y) override { ::LineTo(dc_, x, y); }
  void SetPenColour(uint32_t colour) override;
  // One logical unit per device pixel with the origins kept, and back to the host's mapping mode
  // and extents. A metafile device has no pixels of its own: its units are left alone.
  void UsePixelUnits() override;
  void RestoreUnits() override;
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override { ::SetPixel(dc_, x, y, colour); }

 private:
  // The mapping the host had before UsePixelUnits.
  struct Mapping {
    int Mode = 0;
    SIZE WindowExtent{};
    SIZE ViewportExtent{};
  };

  HDC dc_;
  HDC target_;
  std::optional<Mapping> saved_;
  HPEN ownPen_ = nullptr;
  HGDIOBJ hostPen_ = nullptr;
};

// The framework's paint of the control into a host's device: bounds in the device's logical units.
// On a device with pixels the bounds become device pixels and the drawing runs in pixel units
// from the device's own origin, the host's mapping saved around it; a metafile device gets the
// bounds and its units as they are. `target` (may be null) is the device the drawing is meant for.
// Always kOk, as a paint is.
Status PaintOnDevice(SymbolControl& control, HDC dc, HDC target, const RECTL& bounds);

// Every non-zero handle that names a live device context is a device; the table needs no
// registration because the handle is the platform's own.
class GdiDevices final : public DeviceTable {
 public:
  DrawSurface* Find(int32_t handle) const override;

 private:
  mutable std::optional<GdiSurface> surface_;
};

}  // namespace tarn::automation::com
