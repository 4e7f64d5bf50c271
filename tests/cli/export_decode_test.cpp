// What `tarn save` draws, read back by an outside decoder: every symbology, in a box that just
// fits it, upright and turned, at the default and a printer-like screen resolution.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/symbologies.h"
#include "core/code_page.h"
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

// Turns an image a quarter turn counter-clockwise (undoing a clockwise turn).
testing::GrayImage TurnBack(const testing::GrayImage& image) {
  testing::GrayImage turned;
  turned.Width = image.Height;
  turned.Height = image.Width;
  turned.Pixels.resize(image.Pixels.size());
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      turned.Pixels[static_cast<size_t>(image.Width - 1 - x) * turned.Width + y] =
          image.Pixels[static_cast<size_t>(y) * image.Width + x];
  return turned;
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
  std::unique_ptr<SymbolControl> control = cli::CreateControl(c.Symbology);
  ASSERT_NE(control, nullptr);
  control->SetScreen(&screen);
  const std::string message = "Tarn 0123456789";
  EXPECT_EQ(control->PutData(std::u16string_view(Utf8ToUtf16(message))), kOk);
  EXPECT_EQ(control->PutOrientation(c.Orientation), kOk);
  if (c.Symbology == "pdf417") {
    EXPECT_EQ(control->PutNarrowBarWidth(0.03f), kOk);  // keep the printer-like raster small
  }
  cli::FitBoxToSymbol(*control, true);
  const DrawingBox box = control->State().Box;
  RasterSurface raster(box.Width, box.Height, c.Dpi, c.Dpi);
  ASSERT_EQ(control->DrawExport(raster, true), kOk);
  testing::GrayImage image = ToGray(raster);
  // The hexagonal symbol turns clockwise at Orientation 1 and the decoder reads it upright only.
  if (c.Symbology == "hexmark" && c.Orientation == 1) image = TurnBack(image);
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

}  // namespace
}  // namespace tarn
