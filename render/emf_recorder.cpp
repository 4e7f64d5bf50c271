/*
 * Records DrawSurface calls as EMF records in a byte buffer; Finish puts the 108-byte header in
 * front of them. Each record is its type, its total size and then 32-bit fields. Each drawing call
 * widens an inclusive bounding box, which the header reports. A pen or brush is recorded only when
 * its colour differs from the one selected; each new object takes an ObjectSlots slot, and the
 * object it replaces is deleted and its slot released.
 */
#include "render/emf_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/little_endian.h"

namespace tarn {
namespace {

// Each fill paints the destination with the selected brush alone, so its BitBlt record carries no
// source bitmap.
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kSolidStyle = 0;  // PS_SOLID and BS_SOLID

void PutFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  le::PutU32(out, bits);
}

// Pixels to hundredths of a millimetre at `dpi` (0 dpi taken as 96, so a blind device still
// gives a frame).
int64_t HundredthsOfMillimetre(int64_t pixels, int32_t dpi) {
  // The integer division truncates. For example, 96 pixels at 96 dpi give 96 * 2540 / 96 = 2540,
  // that is 25.40 mm.
  return pixels * 2540 / (dpi > 0 ? dpi : 96);
}

}  // namespace

EmfRecorder::EmfRecorder(int32_t width, int32_t height, const Device& reference, int32_t referenceWidthPixels,
                         int32_t referenceHeightPixels)
    : horizontalDpi_(reference.HorizontalResolution()),
      verticalDpi_(reference.VerticalResolution()),
      referenceWidth_(referenceWidthPixels),
      referenceHeight_(referenceHeightPixels) {
  Record(emf::kSetWindowExtEx, {width, height});
  Record(emf::kSetWindowOrgEx, {0, 0});
}

void EmfRecorder::BeginRecord(uint32_t type, size_t parameterBytes) {
  le::PutU32(records_, type);
  // The size counts the 8 bytes of type and size plus the parameters. Record passes 4 bytes for
  // each value, so a two-value record is 16 bytes.
  le::PutU32(records_, static_cast<uint32_t>(8 + parameterBytes));
  ++recordCount_;
}

void EmfRecorder::Record(uint32_t type, std::initializer_list<int64_t> params) {
  BeginRecord(type, 4 * params.size());
  for (int64_t value : params) le::PutI32(records_, value);
}

void EmfRecorder::Include(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  // The first drawn rectangle replaces the empty default outright, so (0, 0, -1, -1) never joins a
  // union with real bounds.
  if (bounds_.Empty) {
    bounds_ = Bounds{left, top, right, bottom, false};
    return;
  }
  bounds_.Left = std::min(bounds_.Left, left);
  bounds_.Top = std::min(bounds_.Top, top);
  bounds_.Right = std::max(bounds_.Right, right);
  bounds_.Bottom = std::max(bounds_.Bottom, bottom);
}

void EmfRecorder::ReplaceSelection(Selected& selected, uint32_t index, uint32_t colour) {
  // The new object is selected before the old one is deleted and its slot released, so a selected
  // object is never deleted.
  Record(emf::kSelectObject, {index});
  if (selected.Recorded) {
    Record(emf::kDeleteObject, {selected.Index});
    slots_.Release(selected.Index);
  }
  selected = Selected{true, index, colour};
}

void EmfRecorder::UsePen(uint32_t colour) {
  // Black is skipped until a pen has been recorded, because the context starts with a 1-pixel
  // black pen.
  if (!penSelected_.Recorded && colour == 0x000000) return;  // the initial pen is 1-pixel black
  if (penSelected_.Recorded && penSelected_.Colour == colour) return;
  const uint32_t index = slots_.Acquire();
  // The fields are the slot, the solid style, a width of 1 (the 0 is the width's second
  // coordinate) and the colour.
  Record(emf::kCreatePen, {index, kSolidStyle, 1, 0, colour});
  ReplaceSelection(penSelected_, index, colour);
}

void EmfRecorder::UseBrush(uint32_t colour) {
  if (brushSelected_.Recorded && brushSelected_.Colour == colour) return;
  const uint32_t index = slots_.Acquire();
  Record(emf::kCreateBrushIndirect, {index, kSolidStyle, colour, 0});
  ReplaceSelection(brushSelected_, index, colour);
}

void EmfRecorder::FillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  if (right <= left || bottom <= top) return;
  UseBrush(colour);
  const int64_t width = int64_t{right} - left, height = int64_t{bottom} - top;
  // 92 bytes is 23 fields of 4 bytes: bounds, destination, raster operation, source origin, a
  // six-float transform, background, usage and four empty bitmap fields.
  BeginRecord(emf::kBitBlt, 92);
  // The record's bounds are inclusive. For example, (10, 20, 30, 40) records bounds (10, 20, 29,
  // 39) and a destination of 20 x 20.
  for (int64_t v : {int64_t{left}, int64_t{top}, int64_t{right} - 1, int64_t{bottom} - 1}) le::PutI32(records_, v);
  for (int64_t v : {int64_t{left}, int64_t{top}, width, height}) le::PutI32(records_, v);
  le::PutU32(records_, kPatCopy);
  le::PutI32(records_, 0);  // source origin: there is no source
  le::PutI32(records_, 0);
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) PutFloat(records_, v);  // identity source transform
  le::PutU32(records_, 0);  // source background colour
  le::PutU32(records_, 0);  // colour usage: RGB
  for (int i = 0; i < 4; ++i) le::PutU32(records_, 0);  // no source bitmap
  Include(left, top, int64_t{right} - 1, int64_t{bottom} - 1);
}

void EmfRecorder::MoveTo(int32_t x, int32_t y) {
  Record(emf::kMoveToEx, {x, y});
  currentX_ = x;
  currentY_ = y;
}

void EmfRecorder::LineTo(int32_t x, int32_t y) {
  // This is the colour last given to SetPenColour, black on a fresh recorder.
  UsePen(pen_);
  Record(emf::kLineTo, {x, y});
  Include(std::min(currentX_, x), std::min(currentY_, y), std::max(currentX_, x), std::max(currentY_, y));
  currentX_ = x;
  currentY_ = y;
}

void EmfRecorder::FillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t fillColour,
                              uint32_t outlineColour) {
  UsePen(outlineColour);
  UseBrush(fillColour);
  Record(emf::kEllipse, {left, top, right, bottom});
  // The corners may come in either order, so min and max sort them, and the far edges drop by one
  // to give inclusive pixels.
  Include(std::min(left, right), std::min(top, bottom), int64_t{std::max(left, right)} - 1,
          int64_t{std::max(top, bottom)} - 1);
}

void EmfRecorder::FillPolygon(std::span<const Point> points, uint32_t fillColour, uint32_t outlineColour) {
  if (points.empty()) return;
  UsePen(outlineColour);
  UseBrush(fillColour);
  int32_t left = points[0].X, right = points[0].X, top = points[0].Y, bottom = points[0].Y;
  for (const Point& p : points) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  // 20 bytes hold the bounds and the count, then 8 bytes go to each corner. For example, a
  // triangle's record is 8 + 20 + 24 = 52 bytes.
  BeginRecord(emf::kPolygon, 20 + 8 * points.size());
  for (int64_t v : {left, top, right, bottom}) le::PutI32(records_, v);
  le::PutU32(records_, static_cast<uint32_t>(points.size()));
  for (const Point& p : points) {
    le::PutI32(records_, p.X);
    le::PutI32(records_, p.Y);
  }
  Include(left, top, right, bottom);
}

void EmfRecorder::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  Record(emf::kSetPixelV, {x, y, colour});
  Include(x, y, x, y);
}

std::vector<uint8_t> EmfRecorder::Finish() {
  // The size of 20 covers the record's type and size fields plus its three parameters.
  Record(emf::kEof, {0, 16, 20});  // no palette entries; their offset; this record's size
  std::vector<uint8_t> bytes;
  bytes.reserve(emf::kHeaderSize + records_.size());
  const auto totalBytes = static_cast<uint32_t>(emf::kHeaderSize + records_.size());
  // The reference device's size in whole millimetres. For example, 1920 pixels at 96 dpi give 1920
  // * 25.4 / 96 = 508 mm.
  const int64_t millimetresX = std::llround(referenceWidth_ * 25.4 / (horizontalDpi_ > 0 ? horizontalDpi_ : 96));
  const int64_t millimetresY = std::llround(referenceHeight_ * 25.4 / (verticalDpi_ > 0 ? verticalDpi_ : 96));
  le::PutU32(bytes, emf::kHeader);
  le::PutU32(bytes, static_cast<uint32_t>(emf::kHeaderSize));
  for (int64_t v : {bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom}) le::PutI32(bytes, v);
  le::PutI32(bytes, HundredthsOfMillimetre(bounds_.Left, horizontalDpi_));
  le::PutI32(bytes, HundredthsOfMillimetre(bounds_.Top, verticalDpi_));
  le::PutI32(bytes, HundredthsOfMillimetre(bounds_.Right, horizontalDpi_));
  le::PutI32(bytes, HundredthsOfMillimetre(bounds_.Bottom, verticalDpi_));
  le::PutU32(bytes, emf::kSignature);
  le::PutU32(bytes, 0x00010000);  // format version
  le::PutU32(bytes, totalBytes);
  // The header itself counts as a record.
  le::PutU32(bytes, recordCount_ + 1);  // with the header itself
  // The count is the peak number of slots plus one.
  le::PutU16(bytes, static_cast<uint16_t>(slots_.Peak() + 1));  // handle 0 is reserved
  le::PutU16(bytes, 0);
  le::PutU32(bytes, 0);  // no description: length and offset
  le::PutU32(bytes, 0);
  le::PutU32(bytes, 0);  // no palette entries
  le::PutI32(bytes, referenceWidth_);
  le::PutI32(bytes, referenceHeight_);
  le::PutI32(bytes, millimetresX);
  le::PutI32(bytes, millimetresY);
  le::PutU32(bytes, 0);  // no pixel format: size, offset; not OpenGL
  le::PutU32(bytes, 0);
  le::PutU32(bytes, 0);
  // The micrometre sizes are the millimetre sizes times 1000, so they carry the same rounding.
  le::PutI32(bytes, millimetresX * 1000);
  le::PutI32(bytes, millimetresY * 1000);
  bytes.insert(bytes.end(), records_.begin(), records_.end());
  records_.clear();
  return bytes;
}

}  // namespace tarn
