#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "render/file_output.h"

namespace tarn {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Runs the libpng calls; libpng reports errors by longjmp, so nothing with a destructor may live
// in this frame.
bool WriteRows(png_structp png, png_infop info, int32_t width, int32_t height, std::vector<uint8_t>* out,
               std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

// The PNG file of width x height RGB scanlines.
std::vector<uint8_t> EncodeRgb(int32_t width, int32_t height, const uint8_t* rgb) {
  if (width <= 0 || height <= 0) return {};
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(rgb) + y * static_cast<size_t>(width) * 3;  // libpng only reads them
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && WriteRows(png, info, width, height, &out, rows);
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return out;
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
  return EncodeRgb(raster.Width(), raster.Height(), rgb.data());
}

std::vector<uint8_t> EncodePng(const PngSurface& surface) {
  const RgbPixels& pixels = surface.Pixels();
  return EncodeRgb(pixels.Width(), pixels.Height(), pixels.Bytes().data());
}

Status WritePng(const std::string& path, const RasterSurface& raster) {
  const std::vector<uint8_t> bytes = EncodePng(raster);
  if (bytes.empty()) return kFailed;
  return WriteFileReplacing(path, {bytes});
}

}  // namespace tarn
