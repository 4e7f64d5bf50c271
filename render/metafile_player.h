#pragma once
// Playback of placeable Windows metafiles onto any DrawSurface: how a picture of MakeImageData
// draws itself, and how the metafiles written here are checked against their own drawing.
#include <cstdint>
#include <optional>
#include <span>

#include "core/drawing_box.h"
#include "render/draw_surface.h"

namespace tarn {

// The fields of a placeable header that a reader uses.
struct PlaceableHeader {
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Right = 0;
  int16_t Bottom = 0;
  uint16_t UnitsPerInch = 0;
};

// The header of placeable metafile bytes; nullopt when the bytes are shorter than the header or
// the key or checksum is wrong.
std::optional<PlaceableHeader> ReadPlaceableHeader(std::span<const uint8_t> bytes);

// Plays placeable metafile bytes onto `surface`, mapping the metafile's window (origin and extent
// as its records set them; the bounding box until they do) onto `destination`. When destination
// has the window's size the mapping is a pure shift, so the playback reproduces the recorded
// drawing pixel for pixel. Plays the records it knows (fills, pens, brushes, lines, ellipses,
// polygons, pixels, window settings) and skips any other. Returns false, after drawing what came
// before, when the header is invalid or a record runs past the end or lacks its parameters; true
// when the end record was reached. A pen selected by the metafile stays the surface's pen.
bool PlayMetafile(std::span<const uint8_t> placeableBytes, DrawSurface& surface, const DrawingBox& destination);

}  // namespace tarn
