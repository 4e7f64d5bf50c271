#pragma once
// Test oracles: decoders written outside this project, fed with images of our symbols.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/module_pattern.h"

namespace tarn::testing {

// An 8-bit grey image, 0 = black, 255 = white, row-major, top row first.
struct GrayImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
};

// The image given a quarter turn counter-clockwise (undoing a clockwise one).
GrayImage TurnedBack(const GrayImage& image);

// Draws a pattern with square modules of modulePixels and a light quiet zone of quietModules.
GrayImage RasterizePattern(const ModulePattern& pattern, int modulePixels = 4, int quietModules = 4);
// The same with rows rowModules modules high (PDF417 rows), the quiet zone quietModules wide on
// every side.
GrayImage RasterizeRows(const ModulePattern& pattern, int modulePixels, int rowModules, int quietModules);

// What a decoder read: the raw bytes of the message, the structured append position when the
// decoder reports one (-1 otherwise), and the symbology identifier where the decoder gives one
// ("]d2" for a GS1 Data Matrix, whose leading FNC1 is not part of the bytes).
struct Decoded {
  std::string Bytes;
  int SequenceIndex = -1;
  int SequenceSize = -1;
  std::string SymbologyIdentifier;
  // zxing-cpp: the message read as text, in UTF-8: by the character set an ECI names, else as
  // ISO 8859-1; and whether the symbol announced an ECI.
  std::string Text;
  bool HasEci = false;
};

// zxing-cpp. format is one of "DataMatrix", "QRCode", "PDF417", "MaxiCode".
std::optional<Decoded> DecodeWithZxing(const GrayImage& image, const std::string& format);
// libdmtx (Data Matrix only).
std::optional<Decoded> DecodeWithDmtx(const GrayImage& image);
// zbar (QR Code only here).
std::optional<Decoded> DecodeWithZbar(const GrayImage& image);

// Hex dump helper for readable failure messages.
std::string Hex(const std::string& bytes);

}  // namespace tarn::testing
