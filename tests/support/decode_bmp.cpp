// Reads the symbol in a 1-bit BMP file (as the exports and the Windows client write them, or as
// Ghostscript renders a printed page) with zxing-cpp and prints the message bytes: the Wine tests
// decode what a control's window showed and what it printed.
// Usage: tarn_decode_bmp FILE FORMAT (DataMatrix, QRCode, PDF417, MaxiCode). Exit status 1 when
// nothing was read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "decoders.h"

namespace {

uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

// The grey image of a bottom-up 1-bit BMP (either table order: ours is black then white,
// Ghostscript's white then black); empty when the file is not one.
tarn::testing::GrayImage ReadOneBitBmp(const std::vector<uint8_t>& file) {
  tarn::testing::GrayImage image;
  if (file.size() < 62 || file[0] != 'B' || file[1] != 'M' || Le(file, 28, 2) != 1) return image;
  const auto width = static_cast<int>(Le(file, 18, 4));
  const auto height = static_cast<int>(Le(file, 22, 4));
  const size_t offset = Le(file, 10, 4);
  const size_t rowBytes = (static_cast<size_t>(width) + 31) / 32 * 4;
  if (width <= 0 || height <= 0 || offset + rowBytes * static_cast<size_t>(height) > file.size()) return image;
  // Bit value 1 is white when the table's first entry (blue, green, red) is the dark one.
  const bool oneIsWhite = file[54] + file[55] + file[56] < 3 * 128;
  image.Width = width;
  image.Height = height;
  image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const size_t row = offset + rowBytes * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const bool one = (file[row + static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) != 0;
      const bool white = one == oneIsWhite;
      image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = white ? 255 : 0;
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tarn_decode_bmp FILE FORMAT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const tarn::testing::GrayImage image = ReadOneBitBmp(file);
  if (image.Width == 0) return 1;
  const auto decoded = tarn::testing::DecodeWithZxing(image, argv[2]);
  if (!decoded) return 1;
  std::fwrite(decoded->Bytes.data(), 1, decoded->Bytes.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
