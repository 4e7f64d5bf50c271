// What `tarn save` draws, read back by an outside decoder: every symbology, in a box that just
// fits it, upright and turned, at the default and a printer-like screen resolution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/code_page.h"
#include "library/image_files.h"
#include "library/symbologies.h"
#include "render/raster_surface.h"
#include "render/symbol_control.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

testing::GrayImage ToGray(const RasterSurface& raster) {
  testing::GrayImage image;
  image.Width = raster.Width();
  image.Height = raster.Height();
  image.Pixels.reserve(raster.Pixels().size());
  for (uint32_t pixel : raster.Pixels()) image.Pixels.push_back(pixel == RasterSurface::kWhite ? 255 : 0);
  return image;
}

struct Case {
  std::string Symbology;
  std::string Format;  // zxing's name
  int16_t Orientation;
  int32_t Dpi;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Symbology << " orientation " << c.Orientation << " at " << c.Dpi << " dpi";
}

class ExportDecodeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExportDecodeTest, DefaultBoxDecodes) {
  const Case& c = GetParam();
  const FixedDevice screen(c.Dpi, c.Dpi);
  std::unique_ptr<SymbolControl> control = library::CreateControl(c.Symbology);
  ASSERT_NE(control, nullptr);
  control->SetScreen(&screen);
  const std::string message = "Tarn 0123456789";
  EXPECT_EQ(control->PutData(std::u16string_view(Utf8ToUtf16(message))), kOk);
  EXPECT_EQ(control->PutOrientation(c.Orientation), kOk);
  if (c.Symbology == "pdf417") {
    EXPECT_EQ(control->PutNarrowBarWidth(0.03f), kOk);  // keep the printer-like raster small
  }
  library::FitBoxToSymbol(*control, true);
  const DrawingBox box = control->State().Box;
  RasterSurface raster(box.Width, box.Height, c.Dpi, c.Dpi);
  ASSERT_EQ(control->DrawExport(raster, true), kOk);
  testing::GrayImage image = ToGray(raster);
  // The hexagonal symbol turns clockwise at Orientation 1 and the decoder reads it upright only.
  if (c.Symbology == "hexmark" && c.Orientation == 1) image = testing::TurnedBack(image);
  const auto decoded = testing::DecodeWithZxing(image, c.Format);
  ASSERT_TRUE(decoded) << box.Width << " x " << box.Height;
  EXPECT_EQ(decoded->Bytes, message);
}

INSTANTIATE_TEST_SUITE_P(
    EverySymbology, ExportDecodeTest,
    ::testing::Values(Case{"datamatrix", "DataMatrix", 0, 96}, Case{"datamatrix", "DataMatrix", 1, 96},
                      Case{"datamatrix", "DataMatrix", 0, 300}, Case{"qrcode", "QRCode", 0, 96},
                      Case{"qrcode", "QRCode", 1, 96}, Case{"qrcode", "QRCode", 1, 300},
                      Case{"pdf417", "PDF417", 0, 96}, Case{"pdf417", "PDF417", 1, 96},
                      Case{"pdf417", "PDF417", 0, 300}, Case{"hexmark", "MaxiCode", 0, 96}, Case{"hexmark", "MaxiCode", 0, 150},
                      Case{"hexmark", "MaxiCode", 1, 150}, Case{"hexmark", "MaxiCode", 0, 300}),
    [](const auto& param_info) {
      return param_info.param.Symbology + "_" + std::to_string(param_info.param.Orientation) + "_" +
             std::to_string(param_info.param.Dpi);
    });

// An 8-bit PGM (P5) file as a grey image; empty when it is not one.
testing::GrayImage ReadPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> std::ws;
  // Ghostscript writes a comment line after the magic number.
  for (std::string comment; in.peek() == '#';) std::getline(in, comment);
  in >> width >> height >> maximum;
  in.get();
  testing::GrayImage image;
  if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) return image;
  image.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!in.read(reinterpret_cast<char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size())))
    return testing::GrayImage{};
  image.Width = width;
  image.Height = height;
  return image;
}

bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The files of `tarn save` at their default box, rendered at their own size by the programs
// people open them with, read back by zxing-cpp: vector shapes must keep the modules' size (the
// hexagons, the bars of a PDF417 row without seams) and PNG's packed depths must decode.
TEST(RenderedFileDecode, DefaultFilesReadBackThroughTheirRenderers) {
  struct RenderCase {
    const char* Symbology;
    const char* Format;  // zxing's name
    library::ImageFormat File;
    const char* Extension;
  };
  const RenderCase kCases[] = {
      {"hexmark", "MaxiCode", library::ImageFormat::Svg, "svg"},
      {"hexmark", "MaxiCode", library::ImageFormat::Eps, "eps"},
      {"hexmark", "MaxiCode", library::ImageFormat::Png, "png"},
      {"pdf417", "PDF417", library::ImageFormat::Svg, "svg"},
      {"pdf417", "PDF417", library::ImageFormat::Eps, "eps"},
      {"qrcode", "QRCode", library::ImageFormat::Svg, "svg"},
      {"qrcode", "QRCode", library::ImageFormat::Png, "png"},
      {"datamatrix", "DataMatrix", library::ImageFormat::Png, "png"},
  };
  const bool rsvg = HaveTool("rsvg-convert"), magick = HaveTool("convert"), ghostscript = HaveTool("gs");
  const std::string dir = ::testing::TempDir();
  const std::string message = "Tarn 0123456789";
  for (const RenderCase& c : kCases) {
    const std::string what = std::string(c.Symbology) + "." + c.Extension;
    std::unique_ptr<SymbolControl> control = library::CreateControl(c.Symbology);
    ASSERT_EQ(control->PutData(std::u16string_view(Utf8ToUtf16(message))), kOk);
    const library::ExportDrawing image = library::DrawOn(*control, c.File, std::nullopt);
    ASSERT_EQ(image.Drawn, kOk) << what;
    const std::string file = dir + "/rendered." + c.Extension, pgm = dir + "/rendered.pgm";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.Bytes.data()),
                                                static_cast<std::streamsize>(image.Bytes.size()));
    std::string command;
    if (c.File == library::ImageFormat::Eps && ghostscript) {
      command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -sDEVICE=pgmraw -sOutputFile=" + pgm + " " + file;
    } else if (c.File == library::ImageFormat::Svg && rsvg) {
      command = "rsvg-convert " + file + " | convert png:- -background white -flatten -depth 8 " + pgm;
    } else if (c.File == library::ImageFormat::Svg && magick) {
      // ImageMagick 6's own SVG renderer darkens the canvas's top row and left column whatever the
      // document holds (a plain white rectangle too); that frame is taken off before reading.
      command = "convert " + file + " -shave 1x1 -bordercolor white -border 1 -colorspace gray -depth 8 " + pgm;
    } else if (c.File == library::ImageFormat::Png && magick) {
      command = "convert " + file + " -colorspace gray -depth 8 " + pgm;
    } else {
      std::cout << "[  SKIPPED ] " << what << ": no renderer installed\n";
      continue;
    }
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    const testing::GrayImage grey = ReadPgm(pgm);
    ASSERT_GT(grey.Width, 0) << what;
    const auto decoded = testing::DecodeWithZxing(grey, c.Format);
    ASSERT_TRUE(decoded) << what << " rendered by: " << command;
    EXPECT_EQ(decoded->Bytes, message) << what;
  }
}

// What a reader checks of a PDF file's structure, and what its page holds.
struct PdfLayout {
  bool OffsetsRight = false;  // every xref entry points at its object, the stream's /Length is its size
  double Width = 0, Height = 0;  // the MediaBox
  std::map<std::string, int> FillPaths;  // by fill colour, the paths of rectangles and polygons
};

PdfLayout ReadPdf(const std::string& file) {
  PdfLayout layout;
  const size_t startxref = file.rfind("startxref\n");
  const size_t xref = std::stoul(file.substr(startxref + 10));
  std::istringstream table(file.substr(xref));
  std::string word;
  int first = -1, count = 0;
  table >> word >> first >> count;
  layout.OffsetsRight = word == "xref" && first == 0 && count > 1;
  for (int i = 0; i < count; ++i) {
    std::string offset, generation, kind;
    table >> offset >> generation >> kind;
    const std::string object = std::to_string(i) + " 0 obj\n";
    if (i > 0) layout.OffsetsRight &= file.compare(std::stoul(offset), object.size(), object) == 0;
  }
  const size_t length = file.find("/Length "), stream = file.find("stream\n", length) + 7;
  const std::string content = file.substr(stream, std::stoul(file.substr(length + 8)));
  layout.OffsetsRight &= file.compare(stream + content.size(), 10, "\nendstream") == 0;
  std::istringstream box(file.substr(file.find("/MediaBox [") + 11));
  double left = -1, bottom = -1;
  box >> left >> bottom >> layout.Width >> layout.Height;
  layout.OffsetsRight &= left == 0 && bottom == 0;
  std::istringstream lines(content);
  std::string colour;
  bool curved = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with(" rg")) colour = line;
    if (line.ends_with(" c")) curved = true;  // an ellipse: a path of its own, in drawing order
    if (line == "f" || line == "B" || line == "h B") {
      if (!curved) ++layout.FillPaths[colour];
      curved = false;
    }
  }
  return layout;
}

// `tarn save` to PDF: a well-formed page of the image's size at its resolution, the modules of
// one colour one path, and Ghostscript's rendering at that resolution reads back.
TEST(RenderedFileDecode, PdfPagesReadBackThroughGhostscript) {
  if (!HaveTool("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  struct PdfCase {
    const char* Symbology;
    const char* Format;  // zxing's name
    int32_t Dpi;
  };
  const PdfCase kCases[] = {{"datamatrix", "DataMatrix", 96}, {"qrcode", "QRCode", 150}, {"pdf417", "PDF417", 96},
                            {"hexmark", "MaxiCode", 150},     {"linear", "Code128", 120}};
  const std::string dir = ::testing::TempDir();
  const std::string message = "Tarn 0123456789";
  for (const PdfCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Symbology) + " at " + std::to_string(c.Dpi) + " dpi");
    const FixedDevice screen(c.Dpi, c.Dpi);
    std::unique_ptr<SymbolControl> control = library::CreateControl(c.Symbology);
    control->SetScreen(&screen);
    ASSERT_EQ(control->PutData(std::u16string_view(Utf8ToUtf16(message))), kOk);
    const library::ExportDrawing image = library::DrawOn(*control, library::ImageFormat::Pdf, std::nullopt);
    ASSERT_EQ(image.Drawn, kOk);
    const std::string bytes(image.Bytes.begin(), image.Bytes.end());
    const PdfLayout layout = ReadPdf(bytes);
    EXPECT_TRUE(layout.OffsetsRight);
    const DrawingBox box = control->State().Box;
    EXPECT_NEAR(layout.Width, box.Width * 72.0 / c.Dpi, 1e-6);
    EXPECT_NEAR(layout.Height, box.Height * 72.0 / c.Dpi, 1e-6);
    EXPECT_EQ(layout.FillPaths.size(), 2u);  // the back colour and the bar colour
    for (const auto& [colour, paths] : layout.FillPaths) EXPECT_EQ(paths, 1) << colour;

    // Its own names: the other rendering test may run at the same time.
    const std::string file = dir + "/pdf_page.pdf", pgm = dir + "/pdf_page.pgm";
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r" + std::to_string(c.Dpi) +
                                " -sDEVICE=pgmraw -sOutputFile=" + pgm + " " + file;
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    const testing::GrayImage grey = ReadPgm(pgm);
    EXPECT_EQ(grey.Width, box.Width);
    EXPECT_EQ(grey.Height, box.Height);
    const auto decoded = testing::DecodeWithZxing(grey, c.Format);
    ASSERT_TRUE(decoded) << command;
    EXPECT_EQ(decoded->Bytes, message);
  }
}

// Function codewords and structured append as the exports draw them, read back by zxing-cpp.
struct Exported {
  std::unique_ptr<SymbolControl> Symbol;
};

Exported CreateFor(const std::string& symbology, const char16_t* data) {
  Exported e{library::CreateControl(symbology)};
  EXPECT_EQ(e.Symbol->PutData(std::u16string_view(data)), kOk);
  return e;
}

// Draws what the exports draw in a box that just fits the symbol, by the bitmap export's rule.
std::optional<testing::Decoded> ExportAndRead(SymbolControl& control, const std::string& format) {
  library::FitBoxToSymbol(control, true);
  const DrawingBox box = control.State().Box;
  RasterSurface raster(box.Width, box.Height);
  if (control.DrawExport(raster, true) != kOk) return std::nullopt;
  return testing::DecodeWithZxing(ToGray(raster), format);
}

// A leading ~1 makes a GS1 symbol (the FNC1 is the symbology identifier's business, not a byte);
// a later ~1 separates fields with GS. The exports draw on the paint path, which keeps both FNC1
// as function codewords in every Mode; Render does not, and draws the escape as the byte 232.
TEST(ControlExportDecode, DataMatrixFnc1ReadsAsGs1AndAsFieldSeparator) {
  struct Fnc1Case {
    const char16_t* Data;
    int16_t Mode;
    std::string Identifier;
    std::string Bytes;
  };
  const Fnc1Case cases[] = {
      {u"~10112345678901231~110ABC123", 0, "]d2", "0112345678901231\x1D" "10ABC123"},
      {u"~10112345678901231~110ABC123", 2, "]d2", "0112345678901231\x1D" "10ABC123"},
      {u"~10112345678901231~110ABC123", 4, "]d2", "0112345678901231\x1D" "10ABC123"},
      {u"PART~1NUMBER 42", 3, "]d1", "PART\x1DNUMBER 42"},
  };
  for (const Fnc1Case& c : cases) {
    SCOPED_TRACE(testing::Hex(c.Bytes) + " mode " + std::to_string(c.Mode));
    Exported e = CreateFor("datamatrix", c.Data);
    EXPECT_EQ(e.Symbol->PutHandleTilde(kTrue), kOk);
    EXPECT_EQ(e.Symbol->PutMode(c.Mode), kOk);
    const auto decoded = ExportAndRead(*e.Symbol, "DataMatrix");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->SymbologyIdentifier, c.Identifier);
    EXPECT_EQ(testing::Hex(decoded->Bytes), testing::Hex(c.Bytes));
  }

  Exported rendered = CreateFor("datamatrix", u"~10112345678901231");
  EXPECT_EQ(rendered.Symbol->PutHandleTilde(kTrue), kOk);
  library::FitBoxToSymbol(*rendered.Symbol, false);
  const DrawingBox box = rendered.Symbol->State().Box;
  RasterSurface raster(box.Width, box.Height);
  ASSERT_EQ(rendered.Symbol->Render(raster, 0, 0), kOk);
  const auto decoded = testing::DecodeWithZxing(ToGray(raster), "DataMatrix");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->SymbologyIdentifier, "]d1");
  EXPECT_EQ(testing::Hex(decoded->Bytes), testing::Hex("\xE8" "0112345678901231"));
}

// The position and count set by SetStructuredAppend reach the reader; without it the symbol is
// not part of a sequence.
TEST(ControlExportDecode, StructuredAppendPositionReadsBack) {
  struct AppendCase {
    std::string Symbology;
    std::string Format;
    int16_t Id;
    int16_t Count;
  };
  const AppendCase cases[] = {{"datamatrix", "DataMatrix", 1, 2}, {"datamatrix", "DataMatrix", 7, 16},
                        {"hexmark", "MaxiCode", 2, 3}, {"hexmark", "MaxiCode", 8, 8}};
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.Symbology + " " + std::to_string(c.Id) + " of " + std::to_string(c.Count));
    Exported e = CreateFor(c.Symbology, u"one of a set");
    ASSERT_EQ(e.Symbol->SetStructuredAppend(kTrue, c.Id, c.Count), kOk);
    auto decoded = ExportAndRead(*e.Symbol, c.Format);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Bytes, "one of a set");
    EXPECT_EQ(decoded->SequenceIndex, c.Id - 1);
    EXPECT_EQ(decoded->SequenceSize, c.Count);

    EXPECT_EQ(e.Symbol->SetStructuredAppend(kFalse, c.Id, c.Count), kOk);
    decoded = ExportAndRead(*e.Symbol, c.Format);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->SequenceIndex, -1);
  }
}

}  // namespace
}  // namespace tarn
