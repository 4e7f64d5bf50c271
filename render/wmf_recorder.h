#pragma once
// A DrawSurface that records a Windows metafile (the MS-WMF format) in memory, as the platform's
// metafile device context does: SaveAsWmf and the picture of MakeImageData are built from it.
#include <array>
#include <cstdint>
#include <vector>

#include "render/draw_surface.h"
#include "render/object_slots.h"

namespace tarn {

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr size_t kPlaceableHeaderSize = 22;

// The 22-byte header that turns a metafile into a placeable one: bounding box (0, 0, width, height)
// in drawing pixels (each the low 16 bits), unitsPerInch the screen's horizontal resolution, and
// the exclusive-or checksum of the ten words before it.
std::array<uint8_t, kPlaceableHeaderSize> MakePlaceableHeader(int32_t width, int32_t height, int32_t unitsPerInch);

// Record functions of the metafile format that this recorder writes and the player reads.
namespace wmf {
inline constexpr uint16_t kEof = 0x0000;
inline constexpr uint16_t kSelectObject = 0x012D;
inline constexpr uint16_t kDeleteObject = 0x01F0;
inline constexpr uint16_t kSetWindowOrg = 0x020B;
inline constexpr uint16_t kSetWindowExt = 0x020C;
inline constexpr uint16_t kLineTo = 0x0213;
inline constexpr uint16_t kMoveTo = 0x0214;
inline constexpr uint16_t kCreatePenIndirect = 0x02FA;
inline constexpr uint16_t kCreateBrushIndirect = 0x02FC;
inline constexpr uint16_t kPolygon = 0x0324;
inline constexpr uint16_t kEllipse = 0x0418;
inline constexpr uint16_t kSetPixel = 0x041F;
inline constexpr uint16_t kPatBlt = 0x061D;
inline constexpr uint32_t kPatCopy = 0x00F00021;  // raster operation: paint with the brush
inline constexpr size_t kHeaderSize = 18;
}  // namespace wmf

class WmfRecorder final : public DrawSurface {
 public:
  // Starts a recording whose window extent is (width, height) and origin (0, 0), recorded in that
  // order. The surface reports the resolutions of `reference` (the screen), as a metafile context
  // reports those of its reference device.
  WmfRecorder(int32_t width, int32_t height, const Device& reference);

  // Ends the recording and returns the metafile: its 18-byte header, the records, the end record.
  // The recorder must not be drawn on afterwards.
  std::vector<uint8_t> Finish();

  int32_t HorizontalResolution() const override { return horizontalDpi_; }
  int32_t VerticalResolution() const override { return verticalDpi_; }

  // A fill is recorded as a pattern blit with a solid brush of its colour (the brush is recorded
  // only when the colour changes); an empty rectangle records nothing, as it draws nothing.
  // Coordinates are stored as 16-bit values (their low 16 bits), as the format holds them.
  void FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void SetPenColour(uint32_t colour) override { pen_ = colour; }
  void FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                   uint32_t outlineColour) override;
  void FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) override;
  void SetPixel(int32_t x, int32_t y, uint32_t colour) override;

 private:
  // A record whose parameters are 16-bit words; `params` in the order they are stored.
  void Record(uint16_t function, std::initializer_list<int64_t> params);
  void BeginRecord(uint16_t function, size_t parameterBytes);
  void UsePen(uint32_t colour);
  void UseBrush(uint32_t colour);

  struct Selected {
    bool Recorded = false;  // false: the context's initial object is still selected
    uint32_t Index = 0;
    uint32_t Colour = 0;
  };

  int32_t horizontalDpi_;
  int32_t verticalDpi_;
  std::vector<uint8_t> records_;
  uint32_t maxRecordWords_ = 3;  // the end record at least
  ObjectSlots slots_{0};
  Selected penSelected_;
  Selected brushSelected_;
  uint32_t pen_ = 0x000000;  // the surface's current pen colour: black like a fresh context
};

}  // namespace tarn
