/*
 * Builds a Windows metafile in memory. Each drawing call appends records to records_, and Finish
 * puts the 9-word standard header in front and the EOF record at the end. MakePlaceableHeader
 * makes the separate 22-byte placeable header. A pen or brush is created only when its colour
 * changes, in a slot from slots_, whose peak becomes the header's object count.
 */
#include "render/wmf_recorder.h"

#include <algorithm>

#include "render/little_endian.h"

namespace tarn {
namespace {

// Style values of the logical pen and brush: solid ones, 1 pixel wide.
constexpr uint16_t kSolidPen = 0;
constexpr uint16_t kSolidBrush = 0;

}  // namespace

std::array<uint8_t, kPlaceableHeaderSize> MakePlaceableHeader(int32_t width, int32_t height, int32_t unitsPerInch) {
  // Ten words, then their exclusive-or.
  const std::array<uint16_t, 10> words{
      static_cast<uint16_t>(kPlaceableKey), static_cast<uint16_t>(kPlaceableKey >> 16),
      0,                                      // metafile handle
      0, 0,                                   // bounding box left, top
      static_cast<uint16_t>(width), static_cast<uint16_t>(height),  // right, bottom: low 16 bits
      static_cast<uint16_t>(unitsPerInch),
      0, 0,  // reserved
  };
  // Words are stored low byte first, so word i fills bytes 2i and 2i + 1 and the checksum lands in
  // bytes 20 and 21.
  std::array<uint8_t, kPlaceableHeaderSize> header{};
  uint16_t checksum = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    header[2 * i] = static_cast<uint8_t>(words[i]);
    header[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    checksum ^= words[i];
  }
  header[20] = static_cast<uint8_t>(checksum);
  header[21] = static_cast<uint8_t>(checksum >> 8);
  return header;
}

WmfRecorder::WmfRecorder(int32_t width, int32_t height, const Device& reference)
    : horizontalDpi_(reference.HorizontalResolution()), verticalDpi_(reference.VerticalResolution()) {
  // WMF records take y before x, hence height before width. The extent is the picture size in
  // pixels, from origin 0, 0.
  Record(wmf::kSetWindowExt, {height, width});
  Record(wmf::kSetWindowOrg, {0, 0});
}

void WmfRecorder::BeginRecord(uint16_t function, size_t parameterBytes) {
  // A record's size also counts its 4-byte size and 2-byte function. PatBlt's 12 parameter bytes
  // make (6 + 12) / 2 = 9 words.
  const auto words = static_cast<uint32_t>((6 + parameterBytes) / 2);
  maxRecordWords_ = std::max(maxRecordWords_, words);
  le::PutU32(records_, words);
  le::PutU16(records_, function);
}

void WmfRecorder::Record(uint16_t function, std::initializer_list<int64_t> params) {
  BeginRecord(function, 2 * params.size());
  // Each parameter is one 16-bit word, in the order given. Callers list them last-first, as the
  // records store them.
  for (int64_t value : params) le::PutI16(records_, value);
}

void WmfRecorder::UsePen(uint32_t colour) {
  if (!penSelected_.Recorded && colour == 0x000000) return;  // the initial pen is 1-pixel black
  if (penSelected_.Recorded && penSelected_.Colour == colour) return;
  // The new pen is selected before the old one is deleted, so the old pen is no longer selected
  // when it goes.
  const uint32_t index = slots_.Acquire();
  BeginRecord(wmf::kCreatePenIndirect, 10);
  le::PutU16(records_, kSolidPen);
  le::PutI16(records_, 1);  // width 1 (x); y unused
  le::PutI16(records_, 0);
  le::PutU32(records_, colour);
  Record(wmf::kSelectObject, {index});
  if (penSelected_.Recorded) {
    Record(wmf::kDeleteObject, {penSelected_.Index});
    slots_.Release(penSelected_.Index);
  }
  penSelected_ = Selected{true, index, colour};
}

void WmfRecorder::UseBrush(uint32_t colour) {
  // Unlike the pen, no brush is taken as already in force, so the first fill always creates one.
  if (brushSelected_.Recorded && brushSelected_.Colour == colour) return;
  const uint32_t index = slots_.Acquire();
  BeginRecord(wmf::kCreateBrushIndirect, 8);
  le::PutU16(records_, kSolidBrush);
  le::PutU32(records_, colour);
  le::PutU16(records_, 0);  // hatch, unused for a solid brush
  Record(wmf::kSelectObject, {index});
  if (brushSelected_.Recorded) {
    Record(wmf::kDeleteObject, {brushSelected_.Index});
    slots_.Release(brushSelected_.Index);
  }
  brushSelected_ = Selected{true, index, colour};
}

void WmfRecorder::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  // An empty or inverted rectangle writes no record and selects no brush.
  if (right <= left || bottom <= top) return;
  UseBrush(colour);
  BeginRecord(wmf::kPatBlt, 12);
  // PATCOPY fills with the selected brush. The size comes before the corner, each with y before x.
  le::PutU32(records_, wmf::kPatCopy);
  le::PutI16(records_, int64_t{bottom} - top);
  le::PutI16(records_, int64_t{right} - left);
  le::PutI16(records_, top);
  le::PutI16(records_, left);
}

void WmfRecorder::MoveTo(int32_t x, int32_t y) { Record(wmf::kMoveTo, {y, x}); }

void WmfRecorder::LineTo(int32_t x, int32_t y) {
  // A line uses pen_ and writes a pen record only when that colour differs from the selected pen.
  UsePen(pen_);
  Record(wmf::kLineTo, {y, x});
}

void WmfRecorder::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                              uint32_t outlineColour) {
  UsePen(outlineColour);
  UseBrush(fillColour);
  Record(wmf::kEllipse, {bottom, right, top, left});
}

void WmfRecorder::FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) {
  if (points.empty()) return;
  UsePen(outlineColour);
  UseBrush(fillColour);
  // Two bytes for the count plus four per corner. Corners are stored x then y, unlike the other
  // records.
  BeginRecord(wmf::kPolygon, 2 + 4 * points.size());
  le::PutI16(records_, static_cast<int64_t>(points.size()));
  for (const Point& p : points) {
    le::PutI16(records_, p.X);
    le::PutI16(records_, p.Y);
  }
}

void WmfRecorder::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  // SetPixel carries its own colour, so it selects no pen or brush.
  BeginRecord(wmf::kSetPixel, 8);
  le::PutU32(records_, colour);
  le::PutI16(records_, y);
  le::PutI16(records_, x);
}

std::vector<uint8_t> WmfRecorder::Finish() {
  Record(wmf::kEof, {});
  std::vector<uint8_t> bytes;
  bytes.reserve(wmf::kHeaderSize + records_.size());
  // The total, in words, counts the header written below (18 bytes) and every record, EOF
  // included.
  const auto totalWords = static_cast<uint32_t>((wmf::kHeaderSize + records_.size()) / 2);
  le::PutU16(bytes, 1);       // a memory metafile
  le::PutU16(bytes, 9);       // header size in words
  le::PutU16(bytes, 0x0300);  // format version
  le::PutU32(bytes, totalWords);
  le::PutU16(bytes, static_cast<uint16_t>(slots_.Peak()));
  le::PutU32(bytes, maxRecordWords_);
  le::PutU16(bytes, 0);  // number of members, unused
  bytes.insert(bytes.end(), records_.begin(), records_.end());
  records_.clear();
  return bytes;
}

}  // namespace tarn
