/*
 * Turns module patterns into grey images and feeds them to outside decoders, zxing-cpp and
 * libdmtx, returning what they read as a Decoded. RasterizeRows paints dark modules black on a
 * white field with a quiet margin, and RasterizePattern is its one-module-row case. Hex and
 * TurnedBack help tests print bytes and undo a clockwise turn.
 */
#include "tests/support/decoders.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <ZXing/TextUtfEncoding.h>
#include <dmtx.h>

#include <cstdio>

namespace tarn::testing {

GrayImage RasterizeRows(const ModulePattern& pattern, int modulePixels, int rowModules, int quietModules) {
  GrayImage image;
  const int rowPixels = rowModules * modulePixels;
  const int quiet = quietModules * modulePixels;
  // Example: 6 module columns at 2 pixels with a 4-module quiet zone give 12 + 2 * 8 = 28 pixels
  // across.
  image.Width = pattern.Columns * modulePixels + 2 * quiet;
  image.Height = pattern.Rows * rowPixels + 2 * quiet;
  // The image starts white, so only dark modules are drawn and the quiet zone stays light.
  image.Pixels.assign(static_cast<size_t>(image.Width) * image.Height, 255);
  for (int r = 0; r < pattern.Rows; ++r)
    for (int c = 0; c < pattern.Columns; ++c) {
      if (!pattern.IsDark(r, c)) continue;
      for (int y = 0; y < rowPixels; ++y)
        for (int x = 0; x < modulePixels; ++x)
          image.Pixels[static_cast<size_t>(quiet + r * rowPixels + y) * image.Width + quiet + c * modulePixels + x] = 0;
    }
  return image;
}

GrayImage RasterizePattern(const ModulePattern& pattern, int modulePixels, int quietModules) {
  return RasterizeRows(pattern, modulePixels, 1, quietModules);
}

std::optional<Decoded> DecodeWithZxing(const GrayImage& image, const std::string& format) {
  ZXing::ImageView view(image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormatFromString(format));
  // TryHarder and TryRotate let zxing search longer and at turned orientations.
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  // ISO-8859-1 maps each byte to one character, so a message without an ECI reads back byte for
  // byte.
  hints.setCharacterSet("ISO-8859-1");
  auto result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  Decoded decoded;
  const auto& bytes = result.bytes();
  decoded.Bytes.assign(bytes.begin(), bytes.end());
  decoded.SequenceIndex = result.sequenceIndex();
  decoded.SequenceSize = result.sequenceSize();
  decoded.SymbologyIdentifier = result.symbologyIdentifier();
  decoded.Text = ZXing::TextUtfEncoding::ToUtf8(result.text());
  decoded.HasEci = result.hasECI();
  return decoded;
}

std::optional<Decoded> DecodeWithDmtx(const GrayImage& image) {
  // A copy is made because dmtxImageCreate takes a non-const pixel pointer; the copy lives until
  // img is destroyed below.
  std::vector<uint8_t> pixels = image.Pixels;
  DmtxImage* img = dmtxImageCreate(pixels.data(), image.Width, image.Height, DmtxPack8bppK);
  if (img == nullptr) return std::nullopt;
  std::optional<Decoded> decoded;
  DmtxDecode* dec = dmtxDecodeCreate(img, 1);
  if (dec != nullptr) {
    // The region search stops after 20000 milliseconds.
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 20000);
    // Only the first region found is decoded.
    DmtxRegion* reg = dmtxRegionFindNext(dec, &timeout);
    if (reg != nullptr) {
      DmtxMessage* msg = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined);
      if (msg != nullptr) {
        decoded = Decoded{};
        // msg->output holds outputIdx bytes; the copy is taken before the message is destroyed.
        decoded->Bytes.assign(reinterpret_cast<const char*>(msg->output), msg->outputIdx);
        dmtxMessageDestroy(&msg);
      }
      dmtxRegionDestroy(&reg);
    }
    dmtxDecodeDestroy(&dec);
  }
  // Each dmtx object is destroyed in reverse order of creation, on every path that created it.
  dmtxImageDestroy(&img);
  return decoded;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char byte : bytes) {
    // Each byte becomes two upper-case hex digits and a space; the buffer fits those three
    // characters plus the terminator.
    std::snprintf(buffer, sizeof buffer, "%02X ", byte);
    out += buffer;
  }
  return out;
}

GrayImage TurnedBack(const GrayImage& image) {
  GrayImage turned;
  turned.Width = image.Height;
  turned.Height = image.Width;
  turned.Pixels.resize(image.Pixels.size());
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      turned.Pixels[static_cast<size_t>(image.Width - 1 - x) * static_cast<size_t>(turned.Width) + static_cast<size_t>(y)] =
          image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)];
  return turned;
}

}  // namespace tarn::testing
