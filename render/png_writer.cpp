#include "render/png_writer.h"

#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <csetjmp>

#include "files/file_output.h"
#include "render/bmp_writer.h"

namespace tarn {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

// zlib's settings for packed rows, measured on 200 QR Code labels and on Data Matrix 144 x 144,
// QR Code version 40 and PDF417 symbols at 3 pixels a module. Level 3 compresses them 3-4 times as
// fast as level 6 (DM 144 x 144: 88 against 346 us), for files 2-9 % larger: the rows that are not
// repeats are nearly random bytes, where level 6's lazy matching searches long and finds little.
// An 8 KB window and memory level 6 keep the sizes (within 1 % of zlib's 32 KB window) at a
// fraction of the time: zlib's larger tables cost more to set up than a label takes to compress.
constexpr int kPackedRowLevel = 3;
constexpr int kPackedRowWindowBits = 13;
constexpr int kPackedRowMemoryLevel = 6;

// How the pixels are stored: 1-bit grey for black and white, else indices into a palette of the
// image's colours at the smallest depth that holds them, else 8-bit RGB as drawn.
struct PngLayout {
  int ColourType = PNG_COLOR_TYPE_RGB;
  int BitDepth = 8;
  std::vector<uint32_t> Palette;  // the colours in order of first appearance; grey: black, white
};

// The colours of the image in order of first appearance, at most `limit` + 1 of them.
std::vector<uint32_t> DistinctColours(const uint8_t* rgb, size_t pixels, size_t limit) {
  std::vector<uint32_t> colours;
  uint32_t last = 0;
  for (size_t i = 0; i < pixels; ++i, rgb += 3) {
    const uint32_t colour = rgb[0] | (uint32_t{rgb[1]} << 8) | (uint32_t{rgb[2]} << 16);
    if (!colours.empty() && colour == last) continue;
    last = colour;
    if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
    colours.push_back(colour);
    if (colours.size() > limit) break;
  }
  return colours;
}

PngLayout BlackAndWhiteLayout() { return PngLayout{PNG_COLOR_TYPE_GRAY, 1, {kBlack, kWhite}}; }

PngLayout ChooseLayout(const uint8_t* rgb, size_t pixels) {
  std::vector<uint32_t> colours = DistinctColours(rgb, pixels, 256);
  if (colours.size() > 256) return PngLayout{};
  const bool blackAndWhite =
      std::all_of(colours.begin(), colours.end(), [](uint32_t c) { return c == kBlack || c == kWhite; });
  if (blackAndWhite) return BlackAndWhiteLayout();
  const size_t count = colours.size();
  const int depth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
  return PngLayout{PNG_COLOR_TYPE_PALETTE, depth, std::move(colours)};
}

size_t PackedRowBytes(int32_t width, const PngLayout& layout) {
  const int channels = layout.ColourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  return (static_cast<size_t>(width) * static_cast<size_t>(channels * layout.BitDepth) + 7) / 8;
}

// The scanlines at the layout's depth: palette (or grey) indices packed most significant bits
// first, or the RGB bytes as they are.
std::vector<uint8_t> PackRows(int32_t width, int32_t height, const uint8_t* rgb, const PngLayout& layout) {
  const size_t rowBytes = PackedRowBytes(width, layout);
  if (layout.ColourType == PNG_COLOR_TYPE_RGB)
    return std::vector<uint8_t>(rgb, rgb + rowBytes * static_cast<size_t>(height));
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(height), 0);
  const int depth = layout.BitDepth;
  uint32_t lastColour = layout.Palette.front();
  uint8_t lastIndex = 0;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = rows.data() + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < width; ++x, rgb += 3) {
      const uint32_t colour = rgb[0] | (uint32_t{rgb[1]} << 8) | (uint32_t{rgb[2]} << 16);
      if (colour != lastColour) {
        lastColour = colour;
        lastIndex = static_cast<uint8_t>(std::find(layout.Palette.begin(), layout.Palette.end(), colour) -
                                         layout.Palette.begin());
      }
      const int64_t bit = int64_t{x} * depth;
      row[bit >> 3] |= static_cast<uint8_t>(lastIndex << (8 - depth - (bit & 7)));
    }
  }
  return rows;
}

// Pixels per metre of a resolution in dots per inch, rounded.
png_uint_32 PixelsPerMetre(int32_t dpi) { return static_cast<png_uint_32>((int64_t{dpi} * 10000 + 127) / 254); }

// Packed rows are written each with the filter of its own: Up (every byte 0) where a row repeats
// the one above, as every pixel row of a module row after its first does, else none (the other
// filters turn long runs of equal bytes into varied ones). Deflate then sees runs of zeros instead
// of repeated rows, which it finds faster and codes smaller.
constexpr int kPackedRowFilters = PNG_FILTER_NONE | PNG_FILTER_UP;

void SetCompression(png_structp png, const PngLayout& layout) {
  if (layout.ColourType == PNG_COLOR_TYPE_RGB) return;  // as drawn, with libpng's defaults
  png_set_compression_level(png, kPackedRowLevel);
  png_set_compression_window_bits(png, kPackedRowWindowBits);
  png_set_compression_mem_level(png, kPackedRowMemoryLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kPackedRowFilters);
}

struct PngImage {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t HorizontalDpi = 0;
  int32_t VerticalDpi = 0;
  PngLayout Layout;
};

// Runs the libpng calls; libpng reports errors by longjmp, so nothing with a destructor may live
// in this frame.
bool WriteRows(png_structp png, png_infop info, const PngImage& image, const std::vector<png_color>& palette,
               std::vector<uint8_t>* out, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToVector, NoFlush);
  SetCompression(png, image.Layout);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width), static_cast<png_uint_32>(image.Height),
               image.Layout.BitDepth, image.Layout.ColourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (image.HorizontalDpi > 0 && image.VerticalDpi > 0)
    png_set_pHYs(png, info, PixelsPerMetre(image.HorizontalDpi), PixelsPerMetre(image.VerticalDpi),
                 PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (image.Layout.ColourType == PNG_COLOR_TYPE_RGB) {
    png_write_image(png, rows.data());
  } else {
    const size_t rowBytes = PackedRowBytes(image.Width, image.Layout);
    for (size_t y = 0; y < rows.size(); ++y) {
      // The first row starts the stream with both filters enabled, so libpng keeps the row above
      // for Up; it writes that row unfiltered (Up of the zero row before it saves nothing).
      if (y > 0) {
        const bool repeats = std::equal(rows[y], rows[y] + rowBytes, rows[y - 1]);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, repeats ? PNG_FILTER_UP : PNG_FILTER_NONE);
      }
      png_write_row(png, rows[y]);
    }
  }
  png_write_end(png, nullptr);
  return true;
}

// The PNG file of an image's packed rows, top row first.
std::vector<uint8_t> EncodeRows(const PngImage& image, std::vector<png_bytep>& rows) {
  std::vector<png_color> palette;
  if (image.Layout.ColourType == PNG_COLOR_TYPE_PALETTE)
    for (uint32_t c : image.Layout.Palette)
      palette.push_back(png_color{static_cast<png_byte>(c), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c >> 16)});
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && WriteRows(png, info, image, palette, &out, rows);
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return out;
}

// The PNG file of width x height RGB scanlines at a resolution (pHYs left out when unknown).
std::vector<uint8_t> EncodeRgb(int32_t width, int32_t height, const uint8_t* rgb, int32_t horizontalDpi,
                               int32_t verticalDpi) {
  if (width <= 0 || height <= 0) return {};
  PngImage image{width, height, horizontalDpi, verticalDpi,
                 ChooseLayout(rgb, static_cast<size_t>(width) * static_cast<size_t>(height))};
  std::vector<uint8_t> packed = PackRows(width, height, rgb, image.Layout);
  const size_t rowBytes = PackedRowBytes(width, image.Layout);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = packed.data() + y * rowBytes;
  return EncodeRows(image, rows);
}

}  // namespace

RgbPixels::RgbPixels(int32_t width, int32_t height)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      bytes_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3, 0xFF) {}

void RgbPixels::Fill(int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
  const auto red = static_cast<uint8_t>(colour), green = static_cast<uint8_t>(colour >> 8),
             blue = static_cast<uint8_t>(colour >> 16);
  uint8_t* p = bytes_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x0)) * 3;
  for (int32_t x = x0; x < x1; ++x) {
    *p++ = red;
    *p++ = green;
    *p++ = blue;
  }
}

std::vector<uint8_t> EncodePng(const RasterSurface& raster) {
  if (raster.Width() <= 0 || raster.Height() <= 0) return {};
  // 0x00BBGGRR pixels to R, G, B bytes, top row first.
  std::vector<uint8_t> rgb(static_cast<size_t>(raster.Width()) * static_cast<size_t>(raster.Height()) * 3);
  size_t i = 0;
  for (uint32_t pixel : raster.Pixels()) {
    rgb[i++] = static_cast<uint8_t>(pixel);
    rgb[i++] = static_cast<uint8_t>(pixel >> 8);
    rgb[i++] = static_cast<uint8_t>(pixel >> 16);
  }
  return EncodeRgb(raster.Width(), raster.Height(), rgb.data(), raster.HorizontalResolution(),
                   raster.VerticalResolution());
}

std::vector<uint8_t> EncodePng(const PngSurface& surface) {
  const RgbPixels& pixels = surface.Pixels();
  return EncodeRgb(pixels.Width(), pixels.Height(), pixels.Bytes().data(), surface.HorizontalResolution(),
                   surface.VerticalResolution());
}

std::vector<uint8_t> EncodePng(const BmpSurface& blackAndWhite) {
  const PackedPixels& pixels = blackAndWhite.Pixels();
  if (pixels.Width() <= 0 || pixels.Height() <= 0 || pixels.BitsPerPixel() != 1) return {};
  const PngImage image{pixels.Width(), pixels.Height(), blackAndWhite.HorizontalResolution(),
                       blackAndWhite.VerticalResolution(), BlackAndWhiteLayout()};
  // libpng only reads rows; it takes them as pointers to non-const bytes.
  std::vector<png_bytep> rows(static_cast<size_t>(pixels.Height()));
  for (int32_t y = 0; y < pixels.Height(); ++y) rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels.Row(y));
  return EncodeRows(image, rows);
}

Status WritePng(const std::string& path, const RasterSurface& raster) {
  const std::vector<uint8_t> bytes = EncodePng(raster);
  if (bytes.empty()) return kFailed;
  return WriteFileReplacing(path, {bytes});
}

}  // namespace tarn
