#include "render/bmp_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <span>

#include "render/little_endian.h"

namespace tarn {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

struct Rgb {
  uint8_t Red, Green, Blue;
};

constexpr std::array<Rgb, 2> kMonochromeTable{{{0, 0, 0}, {255, 255, 255}}};

// The platform's standard 16-colour table.
constexpr std::array<Rgb, 16> kSixteenColourTable{{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},     {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

Rgb ToRgb(uint32_t colour) {
  return Rgb{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
}

// The table entry with the smallest squared RGB distance; the lower index on a tie.
uint8_t NearestEntry(std::span<const Rgb> table, uint32_t colour) {
  const Rgb c = ToRgb(colour);
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < table.size(); ++i) {
    const int dr = c.Red - table[i].Red, dg = c.Green - table[i].Green, db = c.Blue - table[i].Blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

std::span<const Rgb> ColourTable(int bitsPerPixel) {
  if (bitsPerPixel == 1) return kMonochromeTable;
  return kSixteenColourTable;
}

uint64_t RowBytes(int32_t width, int bitsPerPixel) {
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

void PutHeaders(std::vector<uint8_t>& out, int32_t width, int32_t height, int bitsPerPixel, uint32_t imageSize) {
  const auto tableSize = static_cast<uint32_t>(4 * ColourTable(bitsPerPixel).size());
  const auto pixelOffset = static_cast<uint32_t>(kFileHeaderSize + kInfoHeaderSize) + tableSize;
  le::PutU16(out, 0x4D42);  // "BM"
  le::PutU32(out, pixelOffset + imageSize);
  le::PutU16(out, 0);
  le::PutU16(out, 0);
  le::PutU32(out, pixelOffset);
  le::PutU32(out, static_cast<uint32_t>(kInfoHeaderSize));
  le::PutI32(out, width);
  le::PutI32(out, height);  // positive: rows stored bottom-up
  le::PutU16(out, 1);       // planes
  le::PutU16(out, static_cast<uint16_t>(bitsPerPixel));
  le::PutU32(out, 0);  // no compression
  le::PutU32(out, imageSize);
  for (int i = 0; i < 4; ++i) le::PutU32(out, 0);  // resolutions, colours used, important colours
  for (const Rgb& entry : ColourTable(bitsPerPixel)) {
    out.push_back(entry.Blue);
    out.push_back(entry.Green);
    out.push_back(entry.Red);
    out.push_back(0);
  }
}

// ReferenceBmpFile's rows. One row of pixels as table entries, most significant bits first, into
// `row` (zeroed, padded). The entry of the last colour is remembered in locals (the byte stores
// could alias members): a symbol's raster holds a few colours in long runs, so the nearest-entry
// search runs once per run.
void ReferencePackRow(const uint32_t* pixels, int32_t width, int bitsPerPixel, std::span<const Rgb> table,
                      uint8_t* row) {
  uint32_t lastColour = pixels[0];
  uint8_t lastEntry = NearestEntry(table, lastColour);
  auto entry = [&](uint32_t colour) -> uint32_t {
    if (colour != lastColour) {
      lastColour = colour;
      lastEntry = NearestEntry(table, colour);
    }
    return lastEntry;
  };
  const int pixelsPerByte = 8 / bitsPerPixel;
  int32_t x = 0;
  for (; x + pixelsPerByte <= width; x += pixelsPerByte) {
    uint32_t byte = 0;
    for (int i = 0; i < pixelsPerByte; ++i) byte = (byte << bitsPerPixel) | entry(pixels[x + i]);
    *row++ = static_cast<uint8_t>(byte);
  }
  if (x < width) {
    uint32_t byte = 0;
    for (int i = 0; i < pixelsPerByte; ++i) byte = (byte << bitsPerPixel) | (x + i < width ? entry(pixels[x + i]) : 0u);
    *row = static_cast<uint8_t>(byte);
  }
}

// Packs the rows bottom row first, each padded to 32 bits.
void ReferencePutPixels(std::vector<uint8_t>& out, const RasterSurface& raster, int bitsPerPixel) {
  const auto rowBytes = static_cast<size_t>(RowBytes(raster.Width(), bitsPerPixel));
  size_t at = out.size();
  out.resize(at + rowBytes * static_cast<size_t>(raster.Height()), 0);
  const uint32_t* pixels = raster.Pixels().data();
  for (int32_t y = raster.Height() - 1; y >= 0; --y, at += rowBytes)
    ReferencePackRow(pixels + static_cast<size_t>(y) * static_cast<size_t>(raster.Width()), raster.Width(),
                     bitsPerPixel, ColourTable(bitsPerPixel), out.data() + at);
}
}  // namespace

// The BMP image size, or nullopt when the file would not fit the format's 32-bit sizes.
std::optional<uint32_t> BmpImageSize(int32_t width, int32_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const uint64_t size = RowBytes(width, bitsPerPixel) * static_cast<uint64_t>(height);
  if (size > std::numeric_limits<uint32_t>::max() - 1024) return std::nullopt;
  return static_cast<uint32_t>(size);
}

namespace {

// Up to eight bytes of a packed row as the top bytes of one word, the first byte most significant,
// as the row's pixels run; and back.
uint64_t LoadBigEndian(const uint8_t* bytes, int count) {
  uint64_t word = 0;
  for (int k = 0; k < count; ++k) word |= uint64_t{bytes[k]} << (56 - 8 * k);
  return word;
}

void StoreBigEndian(uint8_t* bytes, uint64_t word, int count) {
  for (int k = 0; k < count; ++k) bytes[k] = static_cast<uint8_t>(word >> (56 - 8 * k));
}

// A byte of one entry repeated: 1 bit (0 or 1) or 4 bits (0 to 15).
uint8_t RepeatedEntry(uint8_t entry, int bitsPerPixel) {
  return bitsPerPixel == 1 ? static_cast<uint8_t>(entry ? 0xFF : 0x00) : static_cast<uint8_t>(entry * 0x11);
}

}  // namespace

PackedPixels::PackedPixels(int32_t width, int32_t height, int bitsPerPixel) : bitsPerPixel_(bitsPerPixel) {
  const std::optional<uint32_t> imageSize = BmpImageSize(width, height, bitsPerPixel);
  if (!imageSize) return;
  width_ = width;
  height_ = height;
  rowBytes_ = static_cast<size_t>(RowBytes(width, bitsPerPixel));
  file_.reserve(kFileHeaderSize + kInfoHeaderSize + 64 + *imageSize);
  PutHeaders(file_, width, height, bitsPerPixel, *imageSize);
  pixelOffset_ = file_.size();
  file_.resize(pixelOffset_ + *imageSize, 0);  // padding and the bits past the last pixel stay 0
  for (int32_t y = 0; y < height; ++y) Fill(y, 0, width, RasterSurface::kWhite);
}

// Drawings alternate between two colours (a module and its outline, bars and spaces): the last two
// are kept.
uint8_t PackedPixels::Entry(uint32_t colour) {
  for (CachedEntry& cached : cached_)
    if (cached.Known && cached.Colour == colour) return cached.Entry;
  cached_[1] = cached_[0];
  cached_[0] = CachedEntry{colour, NearestEntry(ColourTable(bitsPerPixel_), colour), true};
  return cached_[0].Entry;
}

void PackedPixels::Set(int32_t x, int32_t y, uint32_t colour) {
  const int pixelsPerByte = 8 / bitsPerPixel_;
  const int shift = 8 - bitsPerPixel_ * (x % pixelsPerByte + 1);
  const auto mask = static_cast<uint8_t>(((1u << bitsPerPixel_) - 1) << shift);
  uint8_t& byte = Row(y)[x / pixelsPerByte];
  byte = static_cast<uint8_t>((byte & ~mask) | ((Entry(colour) << shift) & mask));
}

// The run's bytes are stored whole, the partial bytes at either end through a mask of its pixels.
void PackedPixels::PutRun(uint8_t* row, int32_t x0, int32_t x1, uint8_t pattern) const {
  // Bit positions along the row, most significant bit of a byte first.
  const int64_t from = int64_t{x0} * bitsPerPixel_, to = int64_t{x1} * bitsPerPixel_ - 1;
  const int64_t first = from >> 3, last = to >> 3;
  // Bits of the pixels from x0 on in the first byte, and of those before x1 in the last.
  const auto fromMask = static_cast<uint8_t>(0xFFu >> (from & 7));
  const auto toMask = static_cast<uint8_t>(0xFFu << (7 - (to & 7)));
  auto put = [&](int64_t index, uint8_t mask) {
    row[index] = static_cast<uint8_t>((row[index] & ~mask) | (pattern & mask));
  };
  if (first == last) {
    put(first, static_cast<uint8_t>(fromMask & toMask));
    return;
  }
  put(first, fromMask);
  std::fill(row + first + 1, row + last, pattern);
  put(last, toMask);
}

void PackedPixels::Fill(int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
  PutRun(Row(y), x0, x1, RepeatedEntry(Entry(colour), bitsPerPixel_));
}

void PackedPixels::PutMaskRuns(int32_t y, int64_t x, uint64_t mask, uint8_t pattern) {
  while (mask != 0) {
    const int skip = std::countl_zero(mask);
    const int length = std::countl_one(mask << skip);
    const int64_t x0 = std::max<int64_t>(x + skip, 0), x1 = std::min<int64_t>(x + skip + length, width_);
    if (x0 < x1) PutRun(Row(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1), pattern);
    mask &= ~raster_rules::MaskBits(skip, length);
  }
}

void PackedPixels::FillShapeMasks(std::span<const ShapeRowMask> rows, Point origin, uint32_t fillColour,
                                  uint32_t outlineColour) {
  const uint8_t fill = RepeatedEntry(Entry(fillColour), bitsPerPixel_);
  const uint8_t outline = RepeatedEntry(Entry(outlineColour), bitsPerPixel_);
  const uint64_t fillBits = 0 - uint64_t{fill & 1u}, outlineBits = 0 - uint64_t{outline & 1u};
  const uint8_t* const end = file_.data() + file_.size();
  for (const ShapeRowMask& mask : rows) {
    const int64_t y = int64_t{origin.Y} + mask.Y;
    if (y < 0 || y >= height_) continue;
    const int64_t x = int64_t{origin.X} + mask.X;
    const uint64_t both = mask.Interior | mask.Outline;
    if (both == 0) continue;
    // Eight bytes from the one of pixel x, as one word, most significant bit first: the shape's
    // pixels must lie in it and on the raster; its other bits (of this row, or of the next one in
    // the file) are put back as they were.
    const int shift = static_cast<int>(x & 7);
    const int span = 64 - std::countr_zero(both);
    if (bitsPerPixel_ == 1 && x >= 0 && x + span <= width_ && shift + span <= 64) {
      uint8_t* at = Row(static_cast<int32_t>(y)) + (x >> 3);
      const uint64_t interior = mask.Interior >> shift, edge = mask.Outline >> shift;
      auto put = [&](int count) {
        const uint64_t word = LoadBigEndian(at, count);
        StoreBigEndian(at, (word & ~(interior | edge)) | (interior & fillBits) | (edge & outlineBits), count);
      };
      // Whole words while the file goes on; its last row's last bytes only as far as the shape.
      if (end - at >= 8)
        put(8);
      else
        put((shift + span + 7) / 8);
      continue;
    }
    PutMaskRuns(static_cast<int32_t>(y), x, mask.Interior, fill);
    PutMaskRuns(static_cast<int32_t>(y), x, mask.Outline, outline);
  }
}

namespace {

// Appends bits to a packed row, most significant bit first, 32 at a time.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : out_(out) {}
  // `count` copies of one bit (ones is 0 or all ones).
  void Put(uint64_t ones, int64_t count) {
    while (count > 0) {
      const int take = count < 32 ? static_cast<int>(count) : 32;
      bits_ = (bits_ << take) | (ones >> (64 - take));
      held_ += take;
      count -= take;
      Flush();
    }
  }
  // `count` modules of `width` bits each (1 to 32) from every stride-th cell from `index`: all
  // ones where the cell is dark.
  void PutModules(const uint8_t* cells, ptrdiff_t index, ptrdiff_t stride, int64_t count, int width) {
    const uint64_t ones = (uint64_t{1} << width) - 1;
    auto module = [&](ptrdiff_t at) { return ones & (0 - uint64_t{cells[at] != 0}); };
    int64_t k = 0;
    // Two modules a step where they fit a word: half as many shifts on the chain through bits_.
    if (2 * width <= 32) {
      for (; k + 2 <= count; k += 2, index += 2 * stride) {
        bits_ = (bits_ << (2 * width)) | (module(index) << width) | module(index + stride);
        held_ += 2 * width;
        Flush();
      }
    }
    for (; k < count; ++k, index += stride) {
      bits_ = (bits_ << width) | module(index);
      held_ += width;
      Flush();
    }
  }
  // Writes the bits held, the last byte completed with 0 bits; the end of what was written.
  uint8_t* Finish() {
    const int bytes = (held_ + 7) / 8;
    Store(static_cast<uint32_t>((bits_ << (8 * bytes - held_)) << (32 - 8 * bytes)), bytes);
    held_ = 0;
    return out_;
  }

 private:
  // Writes the oldest 32 of the bits held once there are that many (at most 63 are held).
  void Flush() {
    if (held_ >= 32) {
      held_ -= 32;
      Store(static_cast<uint32_t>(bits_ >> held_), 4);
    }
  }
  // The first `bytes` bytes of a word, most significant first.
  void Store(uint32_t word, int bytes) {
    for (int i = 0; i < bytes; ++i) *out_++ = static_cast<uint8_t>(word >> (24 - 8 * i));
  }

  uint8_t* out_;
  uint64_t bits_ = 0;
  int held_ = 0;  // bits in bits_ not yet written, fewer than 32 between calls
};

}  // namespace

void PackedPixels::FillBand(int32_t y0, int32_t y1, const ModuleBand& band, uint32_t colour) {
  // The modules on the raster: from the first that ends right of 0 to the last that starts left of Width.
  const int32_t first = band.Left < 0 ? static_cast<int32_t>(std::min<int64_t>(-band.Left / band.Size, band.Count)) : 0;
  const int64_t right = std::min<int64_t>(band.Left + int64_t{band.Count} * band.Size, width_);
  const int64_t from = std::max<int64_t>(band.Left + first * band.Size, 0);
  if (from >= right) return;
  if (mask_.size() != rowBytes_) mask_.assign(rowBytes_, 0);
  const size_t start = static_cast<size_t>((from * bitsPerPixel_) >> 3);
  BitWriter writer(mask_.data() + start);
  writer.Put(0, (from * bitsPerPixel_) & 7);
  int64_t k = first, x = from;
  auto putClipped = [&] {
    const int64_t end = std::min(band.Left + (k + 1) * band.Size, right);
    writer.Put(band.Cells[static_cast<ptrdiff_t>(k) * band.Stride] != 0 ? ~uint64_t{0} : 0, (end - x) * bitsPerPixel_);
    x = end;
    ++k;
  };
  // A module cut by the left edge; then the modules wholly on the raster, a word's worth of bits
  // at a time when a module fits one; then a module cut by the right edge (or, for wider
  // modules, every module left).
  if (band.Left + k * band.Size < 0) putClipped();
  const int64_t whole = std::clamp<int64_t>((width_ - band.Left) / band.Size, k, band.Count);
  const int64_t moduleBits = band.Size * bitsPerPixel_;
  if (moduleBits <= 32 && whole > k) {
    writer.PutModules(band.Cells, static_cast<ptrdiff_t>(k) * band.Stride, band.Stride, whole - k,
                      static_cast<int>(moduleBits));
    x = band.Left + whole * band.Size;
    k = whole;
  }
  while (x < right) putClipped();
  const auto stop = static_cast<size_t>(writer.Finish() - mask_.data());
  const uint8_t pattern = RepeatedEntry(Entry(colour), bitsPerPixel_);
  const uint64_t patterns = pattern * uint64_t{0x0101010101010101};
  const uint8_t* mask = mask_.data();
  // Eight bytes at a time, then the rest: the same operation on every byte.
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* row = Row(y);
    size_t i = start;
    for (; i + 8 <= stop; i += 8) {
      uint64_t bytes = 0, bits = 0;
      std::memcpy(&bytes, row + i, 8);
      std::memcpy(&bits, mask + i, 8);
      bytes = (bytes & ~bits) | (patterns & bits);
      std::memcpy(row + i, &bytes, 8);
    }
    for (; i < stop; ++i) row[i] = static_cast<uint8_t>((row[i] & ~mask[i]) | (pattern & mask[i]));
  }
}

int BmpBitsPerPixel(uint32_t barColor, uint32_t backColor) {
  const bool black = (barColor & 0x00FFFFFF) == 0x000000;
  const bool white = (backColor & 0x00FFFFFF) == 0xFFFFFF;
  return (black && white) ? 1 : 4;
}

std::vector<uint8_t> ReferenceBmpFile(const RasterSurface& raster, int bitsPerPixel) {
  const std::optional<uint32_t> imageSize = BmpImageSize(raster.Width(), raster.Height(), bitsPerPixel);
  if (!imageSize) return {};
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + 64 + *imageSize);
  PutHeaders(out, raster.Width(), raster.Height(), bitsPerPixel, *imageSize);
  ReferencePutPixels(out, raster, bitsPerPixel);
  return out;
}

}  // namespace tarn
