#pragma once
// A DrawSurface that records an enhanced metafile (the MS-EMF format) in memory, as the platform's
// enhanced-metafile context does for CopyToClipboard: reference device the screen, no file, no
// frame given, no description.
#include <cstdint>
#include <vector>

#include "render/draw_surface.h"
#include "render/object_slots.h"

namespace tarn {

namespace emf {
inline constexpr uint32_t kHeader = 1;
inline constexpr uint32_t kPolygon = 3;
inline constexpr uint32_t kSetWindowExtEx = 9;
inline constexpr uint32_t kSetWindowOrgEx = 10;
inline constexpr uint32_t kEof = 14;
inline constexpr uint32_t kSetPixelV = 15;
inline constexpr uint32_t kMoveToEx = 27;
inline constexpr uint32_t kSelectObject = 37;
inline constexpr uint32_t kCreatePen = 38;
inline constexpr uint32_t kCreateBrushIndirect = 39;
inline constexpr uint32_t kDeleteObject = 40;
inline constexpr uint32_t kEllipse = 42;
inline constexpr uint32_t kLineTo = 54;
inline constexpr uint32_t kBitBlt = 76;
inline constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
inline constexpr size_t kHeaderSize = 108;
}  // namespace emf

// The screen as a reference device when the platform cannot say its size: 1920 x 1080 pixels.
inline constexpr int32_t kReferenceScreenWidth = 1920;
inline constexpr int32_t kReferenceScreenHeight = 1080;

class EmfRecorder final : public DrawSurface {
 public:
  // Starts a recording whose window extent is (width, height) and origin (0, 0), in that order.
  // `reference` is the reference device (the screen): its resolutions are reported by the surface
  // and, with the pixel size below, give the header's device and millimetre sizes.
  EmfRecorder(int32_t width, int32_t height, const Device& reference,
              int32_t referenceWidthPixels = kReferenceScreenWidth,
              int32_t referenceHeightPixels = kReferenceScreenHeight);

  // Ends the recording and returns the metafile: header, records, end record. The header's bounds
  // are the inclusive pixel rectangle of everything drawn (0, 0, -1, -1 when nothing was), its
  // frame the same rectangle in hundredths of a millimetre at the reference resolution.
  std::vector<uint8_t> Finish();

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  // A fill is recorded as a pattern blit with a solid brush (recorded when its colour changes);
  // an empty rectangle records nothing.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { pen_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;

 private:
  struct Bounds {
    int64_t Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Empty = true;
  };
  struct Selected {
    bool Recorded = false;
    uint32_t Index = 0;
    uint32_t Colour = 0;
  };

  void BeginRecord(uint32_t type, size_t parameterBytes);
  void Record(uint32_t type, std::initializer_list<int64_t> params);
  void Include(int64_t left, int64_t top, int64_t right, int64_t bottom);  // inclusive pixels
  void UsePen(uint32_t colour);
  void UseBrush(uint32_t colour);
  void ReplaceSelection(Selected& selected, uint32_t index, uint32_t colour);

  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  int32_t referenceWidth_;
  int32_t referenceHeight_;
  std::vector<uint8_t> records_;
  uint32_t recordCount_ = 0;
  Bounds bounds_;
  ObjectSlots slots_{1};
  Selected penSelected_;
  Selected brushSelected_;
  uint32_t pen_ = 0x000000;
  int32_t currentX_ = 0;
  int32_t currentY_ = 0;
};

}  // namespace tarn
