// Images sized in pixels per module: the pitch measured in the files the tool and the C library
// write, for every symbology, upright and turned, in small and very large boxes, at the default
// and a printer-like stated resolution; and every symbol still read by an outside decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/code_page.h"
#include "core/device.h"
#include "hexmark/hex_geometry.h"
#include "library/image_files.h"
#include "library/pixel_scale.h"
#include "library/symbologies.h"
#include "tests/render/render_test_support.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

using library::ImageFormat;

struct Case {
  std::string Symbology;
  std::string Reader;  // zxing's name of the format
  int32_t Pixels;
  int16_t Orientation;
  int32_t Dpi = 96;
  std::string Setting = {};  // a property name=value that makes the symbol large
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Symbology << " " << c.Setting << " at " << c.Pixels << " px orientation " << c.Orientation << ", "
       << c.Dpi << " dpi";
}

std::unique_ptr<SymbolControl> ControlFor(const Case& c, const Device& screen) {
  std::unique_ptr<SymbolControl> control = library::CreateControl(c.Symbology);
  control->SetScreen(&screen);
  EXPECT_EQ(control->PutData(std::u16string_view(u"Tarn 0123456789")), kOk);
  EXPECT_EQ(control->PutOrientation(c.Orientation), kOk);
  if (c.Setting == "Version=40") {
    EXPECT_EQ(control->PutVersion(40), kOk);
  } else if (c.Setting == "PreferredFormat=24") {
    EXPECT_EQ(control->PutPreferredFormat(24), kOk);
  }
  return control;
}

testing::GrayImage Gray(const testing::Image& image) {
  testing::GrayImage gray;
  gray.Width = image.Width;
  gray.Height = image.Height;
  for (uint32_t pixel : image.Pixels) gray.Pixels.push_back((pixel & 0xFF) < 128 ? 0 : 255);
  return gray;
}

// The image given a quarter turn counter-clockwise for Orientation 1 (upright for a symbol turned
// clockwise).
testing::GrayImage Upright(const testing::GrayImage& image, int16_t orientation) {
  return orientation == 0 ? image : testing::TurnedBack(image);
}

// The image inside a white margin: the readers want more light around a symbol than its own
// quiet zone of one module at one pixel.
testing::GrayImage WithMargin(const testing::GrayImage& image, int margin) {
  testing::GrayImage framed;
  framed.Width = image.Width + 2 * margin;
  framed.Height = image.Height + 2 * margin;
  framed.Pixels.assign(static_cast<size_t>(framed.Width) * static_cast<size_t>(framed.Height), 255);
  for (int y = 0; y < image.Height; ++y)
    std::copy_n(image.Pixels.begin() + static_cast<ptrdiff_t>(y) * image.Width, image.Width,
                framed.Pixels.begin() + static_cast<ptrdiff_t>(y + margin) * framed.Width + margin);
  return framed;
}

// The narrowest dark run along the rows: one module (one narrow bar) of the upright symbol.
int32_t NarrowestDarkRun(const testing::GrayImage& image) {
  int32_t narrowest = image.Width;
  for (int y = 0; y < image.Height; ++y) {
    int32_t run = 0;
    for (int x = 0; x <= image.Width; ++x) {
      const bool dark = x < image.Width && image.Pixels[static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)] == 0;
      if (dark) {
        ++run;
      } else if (run > 0) {
        narrowest = std::min(narrowest, run);
        run = 0;
      }
    }
  }
  return narrowest;
}

// The module pitch in the upright image: Hexmark's 30 module columns and its quiet module on each
// side span the width; every other symbol has a narrowest bar or module of one module.
int32_t MeasuredPitch(const Case& c, const testing::GrayImage& upright) {
  if (c.Symbology == "hexmark") return upright.Width % 32 == 0 ? upright.Width / 32 : -1;
  return NarrowestDarkRun(upright);
}

std::optional<testing::Image> Decoded(ImageFormat format, const library::ExportDrawing& image) {
  if (format == ImageFormat::Bmp) return testing::ReadBmp(image.Bytes);
  // One file per test: CTest runs the cases in parallel processes.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string path = ::testing::TempDir() + "tarn_pixel_scale_" + name + ".png";
  testing::WriteFileBytes(path, image.Bytes);
  return testing::ReadPng(path);
}

// Modules too small for the readers (also when drawn by the size properties): Data Matrix at one
// pixel, hexagons of one or two pixels, which a reader cannot tell from each other.
bool BelowReadersReach(const Case& c) {
  return (c.Symbology == "datamatrix" && c.Pixels < 2) || (c.Symbology == "hexmark" && c.Pixels < 3);
}

class PixelScaleTest : public ::testing::TestWithParam<Case> {};

TEST_P(PixelScaleTest, ModulesHaveThePixelsAskedForAndDecode) {
  const Case& c = GetParam();
  const FixedDevice screen(c.Dpi, c.Dpi);
  std::unique_ptr<SymbolControl> control = ControlFor(c, screen);
  const ControlState given = control->State();
  std::optional<testing::Image> first;
  for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
    const library::ExportDrawing image = library::DrawOn(*control, format, std::nullopt, c.Pixels);
    ASSERT_EQ(image.Drawn, kOk) << image.Refusal;
    const std::optional<testing::Image> read = Decoded(format, image);
    ASSERT_TRUE(read);
    if (first) {
      EXPECT_EQ(read->Pixels, first->Pixels) << "PNG and BMP differ";
    }
    first = read;
    // The screen's resolution no longer changes a pixel; it is only what the file states.
    if (c.Dpi != 96) {
      const FixedDevice defaultScreen(96, 96);
      std::unique_ptr<SymbolControl> onDefault = ControlFor(c, defaultScreen);
      const std::optional<testing::Image> at96 =
          Decoded(format, library::DrawOn(*onDefault, format, std::nullopt, c.Pixels));
      ASSERT_TRUE(at96);
      EXPECT_EQ(at96->Pixels, read->Pixels);
      EXPECT_EQ(std::pair(at96->Width, at96->Height), std::pair(read->Width, read->Height));
    }
  }
  const testing::GrayImage upright = Upright(Gray(*first), c.Orientation);
  EXPECT_EQ(MeasuredPitch(c, upright), c.Pixels) << upright.Width << " x " << upright.Height;

  // The size properties are the caller's again.
  EXPECT_EQ(control->State().ModuleSize, given.ModuleSize);
  EXPECT_EQ(control->State().NarrowBarWidth, given.NarrowBarWidth);
  EXPECT_EQ(control->State().Ratio, given.Ratio);
  EXPECT_EQ(control->State().BarHeight, given.BarHeight);

  // The metafiles record the same box.
  const library::ExportDrawing svg = library::DrawOn(*control, ImageFormat::Svg, std::nullopt, c.Pixels);
  ASSERT_EQ(svg.Drawn, kOk);
  const std::string text(svg.Bytes.begin(), svg.Bytes.end());
  EXPECT_NE(text.find("width=\"" + std::to_string(first->Width) + "\" height=\"" + std::to_string(first->Height) + "\""),
            std::string::npos);

  if (BelowReadersReach(c)) return;
  // Orientation 1 turns PDF417 counter-clockwise and Hexmark clockwise: one of the two images is
  // upright, and a reader may take either.
  const testing::GrayImage framed = WithMargin(upright, 8);
  auto decoded = testing::DecodeWithZxing(framed, c.Reader);
  if (!decoded) decoded = testing::DecodeWithZxing(Upright(Upright(framed, 1), 1), c.Reader);
  ASSERT_TRUE(decoded) << upright.Width << " x " << upright.Height;
  EXPECT_EQ(decoded->Bytes, "Tarn 0123456789");
}

std::vector<Case> Cases() {
  const struct {
    const char* Symbology;
    const char* Reader;
  } kinds[] = {{"datamatrix", "DataMatrix"}, {"qrcode", "QRCode"}, {"pdf417", "PDF417"},
               {"hexmark", "MaxiCode"},      {"linear", "Code128"}};
  std::vector<Case> cases;
  for (const auto& kind : kinds)
    for (int32_t pixels : {1, 2, 3, 7})
      for (int16_t orientation : {int16_t{0}, int16_t{1}}) cases.push_back(Case{kind.Symbology, kind.Reader, pixels, orientation});
  // Boxes beyond 1000 x 1000 pixels, where the paint path's factor 15 applies.
  cases.push_back(Case{"qrcode", "QRCode", 8, 0, 96, "Version=40"});
  cases.push_back(Case{"datamatrix", "DataMatrix", 8, 1, 96, "PreferredFormat=24"});
  cases.push_back(Case{"hexmark", "MaxiCode", 40, 0});
  // A printer-like stated resolution, which the paint path also scales by 15.
  for (const auto& kind : kinds) cases.push_back(Case{kind.Symbology, kind.Reader, 2, 0, 300});
  cases.push_back(Case{"hexmark", "MaxiCode", 7, 1, 300});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySymbology, PixelScaleTest, ::testing::ValuesIn(Cases()), [](const auto& param_info) {
  const Case& c = param_info.param;
  std::string name = c.Symbology + "_" + std::to_string(c.Pixels) + "px_" + std::to_string(c.Orientation) + "_" +
                     std::to_string(c.Dpi) + "dpi";
  if (!c.Setting.empty()) name += "_large";
  return name;
});

// Each pitch a Hexmark can draw is reached, and the Ratio found for it gives it back at any
// resolution.
TEST(PixelScale, EveryHexmarkPitchHasAScaledResolution) {
  for (int32_t pitch = 1; pitch <= library::kMostPixelsPerModule; ++pitch) {
    const int32_t scaled = ScaledResolutionForPitch(pitch);
    ASSERT_EQ(HexGeometryOfScaledResolution(scaled).W, pitch);
    for (int32_t resolution : {1, 96, 300, 4500, 1500000})
      ASSERT_EQ(ComputeHexGeometry(resolution, RatioForScaledResolution(scaled, resolution)).S, scaled)
          << pitch << " px at " << resolution;
  }
}

// Without a pixel scale every byte stays what the size properties draw.
TEST(PixelScale, TheSizePropertiesStillSizeImagesWithoutIt) {
  const FixedDevice screen(96, 96);
  std::unique_ptr<SymbolControl> control = library::CreateControl("datamatrix");
  control->SetScreen(&screen);
  ASSERT_EQ(control->PutData(std::u16string_view(u"12")), kOk);
  const library::ExportDrawing before = library::DrawOn(*control, ImageFormat::Png, std::nullopt);
  static_cast<void>(library::DrawOn(*control, ImageFormat::Png, std::nullopt, 5));
  EXPECT_EQ(library::DrawOn(*control, ImageFormat::Png, std::nullopt).Bytes, before.Bytes);
}

}  // namespace
}  // namespace tarn
