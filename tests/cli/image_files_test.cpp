// The image files the tool and the C library write: BMP and WMF are the bytes of the controls'
// own exports, EMF the clipboard's metafile, EPS the same drawing as SVG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include "cli/image_files.h"
#include "cli/symbologies.h"
#include "core/code_page.h"
#include "core/device.h"
#include "render/image_export.h"

namespace {

using tarn::cli::ImageFormat;

// A missing file reads as an empty vector, so the byte comparison then fails instead of throwing.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A control with a message, colours and orientation that exercise the exports, on a 120 dpi screen.
struct Fixture {
  // The control gets the data, orientation 3 and a non-default bar colour, so that every export
  // carries rotation and colour.
  explicit Fixture(std::string_view symbology) : control(tarn::cli::CreateControl(symbology)) {
    control->SetScreen(&screen);
    EXPECT_EQ(control->PutData(std::u16string_view(u"Image files 2026")), tarn::kOk);
    EXPECT_EQ(control->PutOrientation(3), tarn::kOk);
    EXPECT_EQ(control->PutBarColor(0x00802010), tarn::kOk);
  }
  // Declared before control, so the screen is built first and its address can be handed over in
  // the constructor body.
  tarn::FixedDevice screen{120, 120};
  std::unique_ptr<tarn::SymbolControl> control;
};

TEST(ImageFiles, BitmapAndMetafileAreTheControlsOwnExports) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark"}) {
    Fixture fixture(symbology);
    tarn::SymbolControl& control = *fixture.control;
    const std::string path = ::testing::TempDir() + "tarn_image_files_" + symbology;

    // Both bytes come from the same control state, so equality means the tool's BMP writer and
    // SaveAsBMP agree.
    const tarn::cli::Image bmp = tarn::cli::DrawImage(control, ImageFormat::Bmp, std::pair(170, 150));
    ASSERT_EQ(control.SaveAsBMP(std::u16string_view(tarn::Utf8ToUtf16(path + ".bmp"))), tarn::kOk);
    EXPECT_EQ(bmp.Bytes, ReadFile(path + ".bmp")) << symbology;

    const tarn::cli::Image wmf = tarn::cli::DrawImage(control, ImageFormat::Wmf, std::pair(170, 150));
    ASSERT_EQ(control.SaveAsWMF(std::u16string_view(tarn::Utf8ToUtf16(path + ".wmf"))), tarn::kOk);
    EXPECT_EQ(wmf.Bytes, ReadFile(path + ".wmf")) << symbology;

    const tarn::cli::Image emf = tarn::cli::DrawImage(control, ImageFormat::Emf, std::pair(170, 150));
    // The clipboard is a local of the loop body, so it is detached from the control before it goes
    // out of scope.
    tarn::LocalClipboard clipboard;
    control.SetClipboard(&clipboard);
    ASSERT_EQ(control.CopyToClipboard(), tarn::kOk);
    control.SetClipboard(nullptr);
    ASSERT_NE(clipboard.Data(tarn::kClipboardEnhancedMetafile), nullptr);
    EXPECT_EQ(emf.Bytes, *clipboard.Data(tarn::kClipboardEnhancedMetafile)) << symbology;
    // Only the BMP and WMF files touched the disk; the EMF came from the clipboard.
    std::remove((path + ".bmp").c_str());
    std::remove((path + ".wmf").c_str());
  }
}

// The filled rectangles of an SVG or EPS document as (x, y, width, height, colour) in drawing order.
using Fill = std::tuple<long, long, long, long, std::string>;

std::vector<Fill> SvgFills(const std::string& svg) {
  // Only rect elements with integer coordinates, these attributes in this order and a
  // six-character colour are collected; other shapes are not seen.
  static const std::regex rect(R"re(<rect x="(-?\d+)" y="(-?\d+)" width="(\d+)" height="(\d+)" fill="#(\w{6})"/>)re");
  std::vector<Fill> fills;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    fills.emplace_back(std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4]), m[5]);
  }
  return fills;
}

std::vector<Fill> EpsFills(const std::string& eps) {
  // An "r g b C" line sets the current colour and an "x y w h R" line fills a rectangle; whether
  // group 1 matched tells the two apart.
  static const std::regex line(R"re((?:([\d.]+) ([\d.]+) ([\d.]+) C)|(?:(-?\d+) (-?\d+) (\d+) (\d+) R))re");
  std::vector<Fill> fills;
  // Rectangles that come before any colour line are counted as black.
  std::string colour = "000000";
  for (auto it = std::sregex_iterator(eps.begin(), eps.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      char hex[8];
      // Each component from 0 to 1 is scaled to 0–255 and rounded half away from zero: 0.5 → 127.5
      // → 128, written as 80.
      auto byte = [&](int i) { return static_cast<int>(std::lround(std::stod(m[i]) * 255)); };
      // Written in upper-case hex; the SVG colour is taken as written, so the fills compare equal
      // only if the SVG also uses upper case.
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(1), byte(2), byte(3));
      colour = hex;
    } else {
      fills.emplace_back(std::stol(m[4]), std::stol(m[5]), std::stol(m[6]), std::stol(m[7]), colour);
    }
  }
  return fills;
}

TEST(ImageFiles, EpsDrawsTheSvgsRectanglesOnAPageOfTheSameSize) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417"}) {
    Fixture fixture(symbology);
    const std::string svg = Text(tarn::cli::DrawImage(*fixture.control, ImageFormat::Svg, std::nullopt).Bytes);
    const std::string eps = Text(tarn::cli::DrawImage(*fixture.control, ImageFormat::Eps, std::nullopt).Bytes);
    const std::vector<Fill> fills = SvgFills(svg);
    // More than 20 rectangles keeps two empty parses from passing as equal.
    EXPECT_GT(fills.size(), 20u) << symbology;
    EXPECT_EQ(EpsFills(eps), fills) << symbology;

    // The page is the box at the screen's resolution: 72 points per 120 pixels.
    const tarn::DrawingBox& box = fixture.control->State().Box;
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // The bounding box is the box in points, rounded up: a 100-pixel side gives (7200 + 119) / 120
    // = 60, and 101 pixels give 7391 / 120 = 61.
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 " + std::to_string((box.Width * 72 + 119) / 120) + " " +
                       std::to_string((box.Height * 72 + 119) / 120) + "\n"),
              std::string::npos)
        << eps.substr(0, 200);
    // The last 15 characters are "showpage", a newline, "%%EOF" and a newline.
    EXPECT_EQ(eps.substr(eps.size() - 15), "showpage\n%%EOF\n");
  }
}

TEST(ImageFiles, FormatsAreNamedByNameOrExtension) {
  EXPECT_EQ(tarn::cli::FormatNamed("EPS"), ImageFormat::Eps);
  // Only the last path component's extension counts, and case is ignored: ".Emf" is EMF, but
  // "b.png" in a directory name is not a format.
  EXPECT_EQ(tarn::cli::FormatOfPath("a/b.c/label.Emf"), ImageFormat::Emf);
  EXPECT_EQ(tarn::cli::FormatOfPath("a/b.png/label"), std::nullopt);
  EXPECT_EQ(tarn::cli::FormatOfPath("label.gif"), std::nullopt);
  // The names come in this fixed order, separated by a comma and a space.
  EXPECT_EQ(tarn::cli::FormatNames(), "bmp, wmf, emf, png, svg, eps");
}

}  // namespace
