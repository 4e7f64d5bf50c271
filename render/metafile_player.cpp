/*
 * Plays a placeable Windows metafile onto a DrawSurface. ReadPlaceableHeader checks the key and
 * the XOR checksum and yields the bounding box, and PlayMetafile seeds a Player's WindowMapping
 * with that box scaled onto the destination. Run skips the standard header, then walks the records
 * by their word counts. Along the way it updates the mapping, a slot table of pens and brushes,
 * and the current pen and brush, and it forwards drawing records to the surface in mapped device
 * coordinates. Playback succeeds only on an EOF record; a short or overrunning record, or a
 * reference to a missing object, stops it with false.
 */
#include "render/metafile_player.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "render/little_endian.h"
#include "render/wmf_recorder.h"

namespace tarn {
namespace {

// A created pen or brush; only its colour is kept, and IsPen decides which of the two a selection
// replaces.
struct GdiObject {
  bool IsPen = false;
  uint32_t Colour = 0;
};

// Logical-to-device mapping of the window onto the destination box. Floor division keeps the
// mapping exact for a same-size destination and monotone for any other.
struct WindowMapping {
  // The extents start at 1 so the divisions are defined before the constructor sets the real
  // values.
  int64_t OriginX = 0, OriginY = 0, ExtentX = 1, ExtentY = 1;
  DrawingBox Destination;

  // Rounds toward negative infinity: FloorDiv(-7, 2) gives -3, then a nonzero remainder with
  // differing signs makes it -4.
  static int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
  }
  int32_t X(int64_t x) const {
    // Example: origin 0, extent 100, destination X0 10 and width 200, so x = 33 gives 10 +
    // FloorDiv(6600, 100) = 76. With a width of 100, x maps to X0 + x exactly.
    return SaturatedCoordinate(Destination.X0 + FloorDiv((x - OriginX) * Destination.Width, ExtentX));
  }
  int32_t Y(int64_t y) const {
    return SaturatedCoordinate(Destination.Y0 + FloorDiv((y - OriginY) * Destination.Height, ExtentY));
  }
};

class Player {
 public:
  Player(std::span<const uint8_t> bytes, DrawSurface& surface, const DrawingBox& destination,
         const PlaceableHeader& header)
      : bytes_(bytes), surface_(surface) {
    map_.Destination = destination;
    map_.OriginX = header.Left;
    map_.OriginY = header.Top;
    // The subtraction is done in 64 bits, and NonZero turns a zero-width box into extent 1 instead
    // of a division by zero.
    map_.ExtentX = NonZero(int64_t{header.Right} - header.Left);
    map_.ExtentY = NonZero(int64_t{header.Bottom} - header.Top);
  }

  bool Run() {
    size_t offset = kPlaceableHeaderSize;
    // Records start after the standard header, whose size in words is read at offset 2; a header
    // of fewer than 9 words is rejected.
    if (!Has(offset, wmf::kHeaderSize)) return false;
    const uint16_t headerWords = le::GetU16(bytes_, offset + 2);
    if (headerWords < 9) return false;
    offset += size_t{headerWords} * 2;
    while (Has(offset, 6)) {
      const uint32_t words = le::GetU32(bytes_, offset);
      const uint16_t function = le::GetU16(bytes_, offset + 4);
      // Each record holds a 32-bit size in words, a 16-bit function and then its parameters. A
      // size below 3 cannot hold that 6-byte prefix and would never advance the offset. For
      // example, words = 5 gives a 10-byte record with 4 parameter bytes.
      if (words < 3 || !Has(offset, size_t{words} * 2)) return false;
      if (function == wmf::kEof) return true;
      record_ = bytes_.subspan(offset + 6, size_t{words} * 2 - 6);
      if (!PlayRecord(function)) return false;
      offset += size_t{words} * 2;
    }
    // Running out of bytes without an EOF record counts as failure.
    return false;
  }

 private:
  static int64_t NonZero(int64_t v) { return v == 0 ? 1 : v; }
  // Checks offset first and compares size against the remaining bytes, so offset + size is never
  // computed and cannot overflow.
  bool Has(size_t offset, size_t size) const { return offset <= bytes_.size() && size <= bytes_.size() - offset; }
  bool Params(size_t bytes) const { return record_.size() >= bytes; }
  int16_t Word(size_t index) const { return le::GetI16(record_, 2 * index); }

  bool PlayRecord(uint16_t function) {
    switch (function) {
      case wmf::kSetWindowExt:
        if (!Params(4)) return false;
        // The parameter words are read with y at Word(0) and x at Word(1); the same order is used
        // for every point below.
        map_.ExtentY = NonZero(Word(0));
        map_.ExtentX = NonZero(Word(1));
        return true;
      case wmf::kSetWindowOrg:
        if (!Params(4)) return false;
        map_.OriginY = Word(0);
        map_.OriginX = Word(1);
        return true;
      case wmf::kCreatePenIndirect:
        if (!Params(10)) return false;
        // A pen's colour is read at parameter byte 6, a brush's at byte 2.
        Create(GdiObject{true, le::GetU32(record_, 6)});
        return true;
      case wmf::kCreateBrushIndirect:
        if (!Params(8)) return false;
        Create(GdiObject{false, le::GetU32(record_, 2)});
        return true;
      case wmf::kSelectObject: return Params(2) && Select(static_cast<uint16_t>(Word(0)));
      case wmf::kDeleteObject: return Params(2) && Delete(static_cast<uint16_t>(Word(0)));
      case wmf::kPatBlt: return PlayPatBlt();
      case wmf::kMoveTo:
        if (!Params(4)) return false;
        surface_.MoveTo(map_.X(Word(1)), map_.Y(Word(0)));
        return true;
      case wmf::kLineTo:
        if (!Params(4)) return false;
        surface_.LineTo(map_.X(Word(1)), map_.Y(Word(0)));
        return true;
      case wmf::kEllipse:
        if (!Params(8)) return false;
        surface_.FillEllipse(map_.X(Word(3)), map_.Y(Word(2)), map_.X(Word(1)), map_.Y(Word(0)), brush_, pen_);
        return true;
      case wmf::kPolygon: return PlayPolygon();
      case wmf::kSetPixel:
        if (!Params(8)) return false;
        surface_.SetPixel(map_.X(Word(3)), map_.Y(Word(2)), le::GetU32(record_, 0));
        return true;
      // Unknown functions are skipped rather than treated as failures.
      default: return true;  // records without an effect on these drawings
    }
  }

  bool PlayPatBlt() {
    if (!Params(12)) return false;
    const int64_t height = Word(2), width = Word(3), top = Word(4), left = Word(5);
    int32_t x0 = map_.X(left), x1 = map_.X(left + width);
    int32_t y0 = map_.Y(top), y1 = map_.Y(top + height);
    // A negative width or height, or a mirroring mapping, can reverse the corners; the swaps keep
    // x0 <= x1 and y0 <= y1 for FillRectangle.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    surface_.FillRectangle(x0, y0, x1, y1, brush_);
    return true;
  }

  bool PlayPolygon() {
    if (!Params(2)) return false;
    const auto count = static_cast<uint16_t>(Word(0));
    // The count is read as unsigned, so a negative word becomes a large count that this length
    // check rejects. For example, 4 points need 2 + 16 = 18 bytes.
    if (!Params(2 + 4 * size_t{count})) return false;
    std::vector<Point> points(count);
    for (size_t i = 0; i < count; ++i) points[i] = Point{map_.X(Word(1 + 2 * i)), map_.Y(Word(2 + 2 * i))};
    surface_.FillPolygon(points, brush_, pen_);
    return true;
  }

  void Create(GdiObject object) {
    // The lowest free slot is reused, so a deleted object's index is handed out again, and
    // SelectObject and DeleteObject name objects by these indices.
    size_t slot = 0;
    while (slot < objects_.size() && objects_[slot]) ++slot;
    if (slot == objects_.size()) objects_.emplace_back();
    objects_[slot] = object;
  }
  bool Select(size_t index) {
    if (index >= objects_.size() || !objects_[index]) return false;
    if (objects_[index]->IsPen) {
      pen_ = objects_[index]->Colour;
      // Only the pen is pushed to the surface at once; the brush is passed along with each fill
      // call instead.
      surface_.SetPenColour(pen_);
    } else {
      brush_ = objects_[index]->Colour;
    }
    return true;
  }
  bool Delete(size_t index) {
    if (index >= objects_.size() || !objects_[index]) return false;
    objects_[index].reset();  // a selected object stays in use until replaced, as on the platform
    return true;
  }

  std::span<const uint8_t> bytes_;
  std::span<const uint8_t> record_;
  DrawSurface& surface_;
  WindowMapping map_;
  std::vector<std::optional<GdiObject>> objects_;
  uint32_t pen_ = 0x000000;    // a fresh context's pen and brush: black pen, white brush
  uint32_t brush_ = 0xFFFFFF;
};

}  // namespace

std::optional<PlaceableHeader> ReadPlaceableHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPlaceableHeaderSize || le::GetU32(bytes, 0) != kPlaceableKey) return std::nullopt;
  uint16_t checksum = 0;
  // The XOR of the first ten 16-bit words must equal the word at offset 20.
  for (size_t offset = 0; offset < 20; offset += 2) checksum ^= le::GetU16(bytes, offset);
  if (checksum != le::GetU16(bytes, 20)) return std::nullopt;
  // The four box coordinates are read as signed words at offsets 6 to 12, and the units per inch
  // as an unsigned word at 14.
  return PlaceableHeader{le::GetI16(bytes, 6), le::GetI16(bytes, 8), le::GetI16(bytes, 10), le::GetI16(bytes, 12),
                         le::GetU16(bytes, 14)};
}

bool PlayMetafile(std::span<const uint8_t> placeableBytes, DrawSurface& surface, const DrawingBox& destination) {
  const std::optional<PlaceableHeader> header = ReadPlaceableHeader(placeableBytes);
  if (!header) return false;
  return Player(placeableBytes, surface, destination, *header).Run();
}

}  // namespace tarn
