/*
 * Builds the fixtures the rendering tests compare against: hand-made module patterns stored
 * row-major, a surface that records each drawing call as one text line, and readers that turn BMP
 * bytes and PNG files into 0x00BBGGRR images with the top row first. It also gives whole-file byte
 * reads and writes, a scratch directory per running test, and shell helpers to run a command or
 * check for a tool.
 */
#include "tests/render/render_test_support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <iterator>

namespace tarn::testing {

OwnedPattern FinderPattern(int32_t rows, int32_t columns) {
  OwnedPattern p{rows, columns, std::vector<uint8_t>(static_cast<size_t>(rows) * columns)};
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      bool dark = false;
      // The branches are tried in order, so both ends of the left column and of the bottom row are
      // dark, while the top-right corner follows the top-row rule: with 10 columns it sits at c =
      // 9, odd, so it is light. Interior example: r = 1, c = 1 gives 10 % 5 = 0, dark; r = 1, c =
      // 3 gives 16 % 5 = 1, light.
      if (c == 0 || r == rows - 1) dark = true;
      else if (r == 0) dark = c % 2 == 0;
      else if (c == columns - 1) dark = r % 2 == 1;
      else dark = (r * 7 + c * 3) % 5 == 0;
      // Cells are row-major with Columns cells per row, the layout View() hands to ModulePattern.
      p.Cells[static_cast<size_t>(r) * columns + c] = dark ? 1 : 0;
    }
  }
  return p;
}

OwnedPattern SingleDarkModule(int32_t rows, int32_t columns, int32_t row, int32_t column) {
  OwnedPattern p{rows, columns, std::vector<uint8_t>(static_cast<size_t>(rows) * columns)};
  // Every other cell keeps the zero the vector was built with; row and column must lie inside the
  // pattern.
  p.Cells[static_cast<size_t>(row) * columns + column] = 1;
  return p;
}

namespace {
// One log line: the words separated by spaces, colours as six hex digits.
struct Line {
  explicit Line(const char* name) { text << name; }
  std::ostringstream text;
  Line& operator<<(int32_t value) {
    text << ' ' << value;
    return *this;
  }
  Line& Colour(uint32_t c) {
    // std::hex sticks to the stream, so it is switched back for later numbers; setw and setfill
    // pad to six digits, e.g. 0xFF prints as 0000ff and 0xE0F0D0 as e0f0d0.
    text << ' ' << std::hex << std::setw(6) << std::setfill('0') << c << std::dec;
    return *this;
  }
};
}  // namespace

void LogSurface::FillRectangle(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t c) {
  Line line("fill");
  line << l << t << r << b;
  Log.push_back(line.Colour(c).text.str());
}
void LogSurface::MoveTo(int32_t x, int32_t y) {
  Line line("move");
  Log.push_back((line << x << y).text.str());
}
void LogSurface::LineTo(int32_t x, int32_t y) {
  Line line("line");
  Log.push_back((line << x << y).text.str());
}
void LogSurface::FillEllipse(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t fill, uint32_t outline) {
  Line line("ellipse");
  line << l << t << r << b;
  Log.push_back(line.Colour(fill).Colour(outline).text.str());
}
void LogSurface::FillPolygon(std::span<const Point> points, uint32_t fill, uint32_t outline) {
  Line line("polygon");
  // Each vertex adds its X then its Y, so a triangle gives six numbers before the fill and outline
  // colours.
  for (const Point& p : points) line << p.X << p.Y;
  Log.push_back(line.Colour(fill).Colour(outline).text.str());
}
void LogSurface::SetPixel(int32_t x, int32_t y, uint32_t c) {
  Line line("pixel");
  line << x << y;
  Log.push_back(line.Colour(c).text.str());
}

Image ImageOf(const RasterSurface& raster) { return Image{raster.Width(), raster.Height(), raster.Pixels()}; }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields an empty vector, which ReadBmp then rejects by its size
  // check.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDirectory() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Parameterised tests carry '/' in their suite and test names; replacing it keeps the directory
  // a single path component.
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& ch : name) {
    if (ch == '/') ch = '_';
  }
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("tarn_render_" + name);
  // Removing first leaves the directory empty even when an earlier run of the same test left files
  // in it.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::optional<Image> ReadBmp(const std::vector<uint8_t>& bytes) {
  // 54 bytes cover the 14-byte file header and a 40-byte info header; the fields are read at fixed
  // offsets: pixel data 10, width 18, height 22, bits per pixel 28, compression 30.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const uint32_t pixelOffset = U32(bytes, 10);
  const auto width = static_cast<int32_t>(U32(bytes, 18));
  const auto rawHeight = static_cast<int32_t>(U32(bytes, 22));
  const uint32_t bpp = U16(bytes, 28);
  if (U32(bytes, 30) != 0 || width <= 0 || rawHeight == 0) return std::nullopt;
  // A positive height means the bottom row is stored first; a negative one means the top row is.
  const bool bottomUp = rawHeight > 0;
  const int32_t height = bottomUp ? rawHeight : -rawHeight;
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 1 bpp take (10 + 31) / 32 * 4 = 4
  // bytes, at 24 bpp (240 + 31) / 32 * 4 = 32 bytes, of which 30 hold pixels.
  const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  if (pixelOffset + stride * height > bytes.size()) return std::nullopt;
  // The colour table follows the info header, whose own size is stored at offset 14.
  const size_t tableStart = 14 + U32(bytes, 14);
  Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int32_t y = 0; y < height; ++y) {
    const size_t row = pixelOffset + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t bgr = 0;
      if (bpp == 24) {
        const size_t at = row + 3 * static_cast<size_t>(x);
        // Bytes are stored blue, green, red; red goes to the low byte to give 0x00BBGGRR.
        bgr = bytes[at + 2] | (bytes[at + 1] << 8) | (bytes[at] << 16);
      } else {
        const size_t bit = static_cast<size_t>(x) * bpp;
        // Indexed pixels are packed from the high bit down: at 4 bpp, x = 1 is bit 4 and shifts by
        // 8 - 4 - 4 = 0 to take the low nibble; at 1 bpp, x = 3 shifts by 4.
        const uint32_t index = (bytes[row + bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        const size_t entry = tableStart + 4 * index;
        // Table entries are four bytes each: blue, green, red and one unused.
        bgr = bytes[entry + 2] | (bytes[entry + 1] << 8) | (bytes[entry] << 16);
      }
      image.Pixels[static_cast<size_t>(y) * width + x] = bgr;
    }
  }
  return image;
}

std::optional<Image> ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // Asking for PNG_FORMAT_RGB makes libpng convert any input to three 8-bit channels.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  // A row stride of 0 asks for tightly packed rows, the layout PNG_IMAGE_SIZE sized the buffer
  // for.
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Image image{static_cast<int32_t>(png.width), static_cast<int32_t>(png.height), {}};
  // Each red, green, blue triple becomes one 0x00BBGGRR pixel, in the order libpng writes them,
  // top row first.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) image.Pixels.push_back(rgb[i] | (rgb[i + 1] << 8) | (rgb[i + 2] << 16));
  return image;
}

int Run(const std::string& command) { return std::system(command.c_str()); }

// The shell's command -v succeeds only when the name resolves; its output is discarded, so a zero
// status alone says the tool is there.
bool HaveTool(const std::string& name) { return Run("command -v " + name + " >/dev/null 2>&1") == 0; }

}  // namespace tarn::testing
