// The image files the tool and the C library write: BMP and WMF are the bytes of the controls'
// own exports, EMF the clipboard's metafile, EPS the same drawing as SVG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "core/code_page.h"
#include "core/device.h"
#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "linear/linear_control.h"
#include "library/image_files.h"
#include "library/pixel_scale.h"
#include "library/symbologies.h"
#include "render/image_export.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace {

using tarn::library::ImageFormat;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A control with a message, colours and orientation that exercise the exports, on a 120 dpi screen.
struct Fixture {
  explicit Fixture(std::string_view symbology) : control(tarn::library::CreateControl(symbology)) {
    control->SetScreen(&screen);
    EXPECT_EQ(control->PutData(std::u16string_view(u"Image files 2026")), tarn::kOk);
    EXPECT_EQ(control->PutOrientation(3), tarn::kOk);
    EXPECT_EQ(control->PutBarColor(0x00802010), tarn::kOk);
  }
  tarn::FixedDevice screen{120, 120};
  std::unique_ptr<tarn::SymbolControl> control;
};

TEST(ImageFiles, BitmapAndMetafileAreTheControlsOwnExports) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark"}) {
    Fixture fixture(symbology);
    tarn::SymbolControl& control = *fixture.control;
    const std::string path = ::testing::TempDir() + "tarn_image_files_" + symbology;

    const tarn::library::ExportDrawing bmp = tarn::library::DrawOn(control, ImageFormat::Bmp, std::pair(170, 150));
    ASSERT_EQ(control.SaveAsBMP(std::u16string_view(tarn::Utf8ToUtf16(path + ".bmp"))), tarn::kOk);
    EXPECT_EQ(bmp.Bytes, ReadFile(path + ".bmp")) << symbology;

    const tarn::library::ExportDrawing wmf = tarn::library::DrawOn(control, ImageFormat::Wmf, std::pair(170, 150));
    ASSERT_EQ(control.SaveAsWMF(std::u16string_view(tarn::Utf8ToUtf16(path + ".wmf"))), tarn::kOk);
    EXPECT_EQ(wmf.Bytes, ReadFile(path + ".wmf")) << symbology;

    const tarn::library::ExportDrawing emf = tarn::library::DrawOn(control, ImageFormat::Emf, std::pair(170, 150));
    tarn::LocalClipboard clipboard;
    control.SetClipboard(&clipboard);
    ASSERT_EQ(control.CopyToClipboard(), tarn::kOk);
    control.SetClipboard(nullptr);
    ASSERT_NE(clipboard.Data(tarn::kClipboardEnhancedMetafile), nullptr);
    EXPECT_EQ(emf.Bytes, *clipboard.Data(tarn::kClipboardEnhancedMetafile)) << symbology;
    std::remove((path + ".bmp").c_str());
    std::remove((path + ".wmf").c_str());
  }
}

// A colour's top byte, which the platform's drawing calls would read as a palette index or a
// system colour, is never drawn: every file of a control whose colours carry one is the file of the
// bare colours (a black and white pair stays one bit per pixel), while the colours read back as
// written.
TEST(ImageFiles, ColoursAreDrawnWithoutTheirTopByte) {
  constexpr std::pair<uint32_t, uint32_t> kColours[] = {{0x80000005, 0xFFF0F0E0}, {0x01000000, 0xFFFFFFFF}};
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark", "linear"}) {
    for (const auto& [bar, back] : kColours) {
      Fixture flagged(symbology), bare(symbology);
      ASSERT_EQ(flagged.control->PutBarColor(bar), tarn::kOk);
      ASSERT_EQ(flagged.control->PutBackColor(back), tarn::kOk);
      ASSERT_EQ(bare.control->PutBarColor(bar & 0xFFFFFF), tarn::kOk);
      ASSERT_EQ(bare.control->PutBackColor(back & 0xFFFFFF), tarn::kOk);
      for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
        const ImageFormat format = row.Format;
        const tarn::library::ExportDrawing drawn = tarn::library::DrawOn(*flagged.control, format, std::pair(170, 150));
        const tarn::library::ExportDrawing expected = tarn::library::DrawOn(*bare.control, format, std::pair(170, 150));
        EXPECT_EQ(drawn.Drawn, expected.Drawn);
        EXPECT_TRUE(!drawn.Bytes.empty() && drawn.Bytes == expected.Bytes)
            << symbology << " format " << static_cast<int>(format) << std::hex << " bar 0x" << bar;
      }
      uint32_t readBack = 0;
      EXPECT_EQ(flagged.control->GetBarColor(&readBack), tarn::kOk);
      EXPECT_EQ(readBack, bar);
    }
  }
}

// A save, a pattern and a codewords request draw and encode on controls of their own: the
// caller's control keeps every field of its state, the box and the module pixels included, also
// when the request scales the symbol, fits the box, or has the blank check draw again. The image
// Draw makes is the drawing of those stages on a control of the same state.
TEST(ImageFiles, ARequestLeavesTheControlAsItWas) {
  struct Request {
    const char* Name;
    tarn::library::DrawingChoice Choice;
    bool BarOnItself;
  };
  const Request requests[] = {
      {"fitted", {std::nullopt, 0, 120}, false},
      {"in a box", {std::pair(90, 70), 0, 120}, false},
      {"scaled", {std::nullopt, 3, 120}, false},
      {"bar colour on itself", {std::nullopt, 0, 120}, true},
  };
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark", "linear"}) {
    for (const Request& request : requests) {
      Fixture fixture(symbology);
      tarn::SymbolControl& control = *fixture.control;
      if (request.BarOnItself) {
        ASSERT_EQ(control.PutBackColor(control.State().BarColor), tarn::kOk);
      }
      const tarn::ControlState before = control.State();
      for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
        const auto image =
            tarn::library::Draw(tarn::library::Encode(control, tarn::EntryPoint::Export), row.Format, request.Choice);
        ASSERT_TRUE(image) << symbology << " " << request.Name << ": " << image.error().Sentence;

        Fixture stages(symbology);
        stages.control->MutableState() = before;
        const tarn::library::ExportDrawing drawn =
            tarn::library::DrawOn(*stages.control, row.Format, request.Choice.Box, request.Choice.PixelsPerModule);
        EXPECT_EQ(image->Bytes, drawn.Bytes) << symbology << " " << request.Name << " " << row.Name;
        EXPECT_EQ(image->Fault.Sentence, tarn::library::DrawingFault(*stages.control, row.Format, drawn, request.Choice.Box,
                                                                     request.Choice.PixelsPerModule))
            << symbology << " " << request.Name << " " << row.Name;
      }
      static_cast<void>(tarn::library::PatternRows(tarn::library::Encode(control, tarn::EntryPoint::PatternData)));
      static_cast<void>(tarn::library::Codewords(tarn::library::Encode(control, tarn::EntryPoint::Paint)));
      EXPECT_TRUE(control.State() == before) << symbology << " " << request.Name;
    }
  }
}

// The filled rectangles of an SVG or EPS document as (x, y, width, height, colour) in drawing order.
using Fill = std::tuple<long, long, long, long, std::string>;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// SVG fills are paths of "MxyhWvHh-Wz" rectangles, one path per run of one colour.
std::vector<Fill> SvgFills(const std::string& svg) {
  std::vector<Fill> fills;
  for (const std::string& line : Lines(svg)) {
    char colour[7] = {};
    int used = 0;
    if (std::sscanf(line.c_str(), "<path fill=\"#%6[0-9A-F]\" d=\"%n", colour, &used) != 1 || used == 0) continue;
    const char* at = line.c_str() + used;
    long x = 0, y = 0, width = 0, height = 0, back = 0;
    int step = 0;
    while (std::sscanf(at, "M%ld %ldh%ldv%ldh%ldz%n", &x, &y, &width, &height, &back, &step) == 5 && back == -width) {
      fills.emplace_back(x, y, width, height, colour);
      at += step;
    }
    EXPECT_EQ(std::string(at), "\"/>") << line;
  }
  return fills;
}

// The colour of every pixel the fills cover, later fills over earlier ones.
std::map<std::pair<long, long>, std::string> Painted(const std::vector<Fill>& fills) {
  std::map<std::pair<long, long>, std::string> pixels;
  for (const auto& [x, y, width, height, colour] : fills)
    for (long row = y; row < y + height; ++row)
      for (long column = x; column < x + width; ++column) pixels[{column, row}] = colour;
  return pixels;
}

// EPS fills are "x y width height R" lines under the colour of the last "r g b C" line.
std::vector<Fill> EpsFills(const std::string& eps) {
  std::vector<Fill> fills;
  std::string colour = "000000";
  for (const std::string& line : Lines(eps)) {
    long x = 0, y = 0, width = 0, height = 0;
    double r = 0, g = 0, b = 0;
    char end = 0;
    if (std::sscanf(line.c_str(), "%ld %ld %ld %ld R%c", &x, &y, &width, &height, &end) == 4 && line.back() == 'R') {
      fills.emplace_back(x, y, width, height, colour);
    } else if (std::sscanf(line.c_str(), "%lf %lf %lf C%c", &r, &g, &b, &end) == 3 && line.back() == 'C') {
      char hex[8];
      auto byte = [](double fraction) { return static_cast<int>(std::lround(fraction * 255)); };
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(r), byte(g), byte(b));
      colour = hex;
    }
  }
  return fills;
}

TEST(ImageFiles, EpsDrawsTheSvgsRectanglesOnAPageOfTheSameSize) {
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417"}) {
    Fixture fixture(symbology);
    const std::string svg = Text(tarn::library::DrawOn(*fixture.control, ImageFormat::Svg, std::nullopt).Bytes);
    const std::string eps = Text(tarn::library::DrawOn(*fixture.control, ImageFormat::Eps, std::nullopt).Bytes);
    const std::vector<Fill> fills = SvgFills(svg);
    EXPECT_GT(fills.size(), 20u) << symbology;
    // The SVG merges runs of modules into larger rectangles; both cover the same pixels.
    EXPECT_EQ(Painted(EpsFills(eps)), Painted(fills)) << symbology;
    EXPECT_LT(fills.size(), EpsFills(eps).size()) << symbology;

    // The page is the box at the screen's resolution: 72 points per 120 pixels.
    const tarn::DrawingBox& box = fixture.control->State().Box;
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 " + std::to_string((box.Width * 72 + 119) / 120) + " " +
                       std::to_string((box.Height * 72 + 119) / 120) + "\n"),
              std::string::npos)
        << eps.substr(0, 200);
    EXPECT_EQ(eps.substr(eps.size() - 15), "showpage\n%%EOF\n");
  }
}

// The blank check takes the drawing's own word when it saw a module in the bar colour; it must
// answer as the check that draws again in black on white, whatever the colours and settings.
TEST(ImageFiles, TheBlankCheckAnswersAsADrawingOfItsOwn) {
  struct Setting {
    const char* Name;
    void (*Apply)(tarn::SymbolControl&);
  };
  const Setting settings[] = {
      {"as made", [](tarn::SymbolControl&) {}},
      {"bar colour on itself", [](tarn::SymbolControl& c) { EXPECT_EQ(c.PutBackColor(0x00802010), tarn::kOk); }},
      {"white on black", [](tarn::SymbolControl& c) {
         EXPECT_EQ(c.PutBarColor(0xFFFFFF), tarn::kOk);
         EXPECT_EQ(c.PutBackColor(0), tarn::kOk);
       }},
      {"ModuleSize 0", [](tarn::SymbolControl& c) { static_cast<void>(c.PutModuleSize(0)); }},
      {"NarrowBarWidth -1", [](tarn::SymbolControl& c) { static_cast<void>(c.PutNarrowBarWidth(-1)); }},
      {"Orientation 5", [](tarn::SymbolControl& c) { static_cast<void>(c.PutOrientation(5)); }},
      {"Orientation 5, bar colour on itself", [](tarn::SymbolControl& c) {
         static_cast<void>(c.PutOrientation(5));
         EXPECT_EQ(c.PutBackColor(0x00802010), tarn::kOk);
       }},
  };
  for (const char* symbology : {"datamatrix", "qrcode", "pdf417", "hexmark", "linear"}) {
    for (const Setting& setting : settings) {
      for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
        const ImageFormat format = row.Format;
        Fixture fixture(symbology);
        setting.Apply(*fixture.control);
        const tarn::library::ExportDrawing image = tarn::library::DrawOn(*fixture.control, format, std::pair(220, 200));
        EXPECT_EQ(tarn::library::BlankingSetting(*fixture.control, format, image),
                  tarn::library::BlankingSetting(*fixture.control, format, tarn::library::ExportDrawing{}))
            << symbology << ", " << setting.Name << ", format " << static_cast<int>(format);
      }
    }
  }
}

// A control that counts how often its encoder runs.
template <typename Control>
class EncodeCounting final : public Control {
 public:
  int Encodes = 0;

 protected:
  tarn::EncodeResult Encode(tarn::EntryPoint entry) override {
    ++Encodes;
    return Control::Encode(entry);
  }
};

// A save encodes its symbol once: the box is fitted to it, it is drawn, watched for a module and
// measured against a box of the caller's size (here one that crops it) without encoding it again;
// only a pixel scale that changes what the encoder reads encodes again. A control request still
// runs its own encoding. A symbol is drawn on the control it was encoded on, with no more encodes
// than the stages on the caller's control: drawn again it is the same image, and its control goes
// on to encode the next symbol.
template <typename Control>
void ExpectOneEncodePerSave(const char* name) {
  struct Request {
    const char* Name;
    tarn::library::BoxSize Box;
    int32_t PixelsPerModule;
  };
  const Request requests[] = {{"fitted", std::nullopt, 0}, {"in a box that crops it", std::pair(40, 30), 0},
                              {"scaled", std::nullopt, 3}};
  for (const Request& request : requests) {
    for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
      const ImageFormat format = row.Format;
      tarn::FixedDevice screen{120, 120};
      EncodeCounting<Control> control;
      control.SetScreen(&screen);
      ASSERT_EQ(control.PutData(std::u16string_view(u"Encoded once per save")), tarn::kOk);
      const tarn::library::ExportDrawing image = tarn::library::DrawOn(control, format, request.Box, request.PixelsPerModule);
      const std::string fault =
          tarn::library::DrawingFault(control, format, image, request.Box, request.PixelsPerModule);
      EXPECT_EQ(fault.empty(), !request.Box) << name << " " << request.Name << ": " << fault;
      const int perSave = request.PixelsPerModule > 0 && tarn::library::ScaleChangesEncoding(control.Kind()) ? 2 : 1;
      EXPECT_EQ(control.Encodes, perSave) << name << " " << request.Name << ", format " << static_cast<int>(format);

      auto counting = std::make_unique<EncodeCounting<Control>>();
      const EncodeCounting<Control>* workspace = counting.get();
      tarn::library::Symbol symbol = tarn::library::Encode(control, tarn::EntryPoint::Export, std::move(counting));
      const tarn::library::DrawingChoice choice{request.Box, request.PixelsPerModule, 120};
      const auto drawn = tarn::library::Draw(symbol, format, choice);
      ASSERT_TRUE(drawn) << name << " " << request.Name << ": " << drawn.error().Sentence;
      EXPECT_EQ(drawn->Bytes, image.Bytes) << name << " " << request.Name << ", format " << static_cast<int>(format);
      EXPECT_EQ(drawn->Fault.Sentence, fault) << name << " " << request.Name;
      EXPECT_EQ(workspace->Encodes, perSave) << name << " " << request.Name << ", format " << static_cast<int>(format);
      const auto again = tarn::library::Draw(symbol, format, choice);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->Bytes, drawn->Bytes) << name << " " << request.Name << ", format " << static_cast<int>(format);
      EXPECT_EQ(workspace->Encodes, perSave == 1 ? 1 : 2 * perSave) << name << " " << request.Name;
      EXPECT_EQ(tarn::library::Encode(control, tarn::EntryPoint::Export, symbol.TakeWorkspace()).TakeWorkspace().get(),
                workspace);

      tarn::LocalClipboard clipboard;
      control.SetClipboard(&clipboard);
      ASSERT_EQ(control.CopyToClipboard(), tarn::kOk);
      EXPECT_EQ(control.Encodes, perSave + 1) << name << " " << request.Name;
    }
  }
}

TEST(ImageFiles, ASaveEncodesTheSymbolOnce) {
  ExpectOneEncodePerSave<tarn::Tessera>("datamatrix");
  ExpectOneEncodePerSave<tarn::Gridlet>("qrcode");
  ExpectOneEncodePerSave<tarn::Stackline>("pdf417");
  ExpectOneEncodePerSave<tarn::Hexmark>("hexmark");
  ExpectOneEncodePerSave<tarn::Linear>("linear");
}

TEST(ImageFiles, FormatsAreNamedByNameOrExtension) {
  EXPECT_EQ(tarn::library::FormatNamed("EPS"), ImageFormat::Eps);
  EXPECT_EQ(tarn::library::FormatOfPath("a/b.c/label.Emf"), ImageFormat::Emf);
  EXPECT_EQ(tarn::library::FormatOfPath("a/b.png/label"), std::nullopt);
  EXPECT_EQ(tarn::library::FormatOfPath("label.gif"), std::nullopt);
  EXPECT_EQ(tarn::library::FormatNames(), "bmp, wmf, emf, png, svg, eps, pdf");
  EXPECT_EQ(tarn::library::FormatNames(" or "), "bmp, wmf, emf, png, svg, eps or pdf");
}

// Each row of the format table is found again by its name, its extension in either case and its
// tarn_format number; no two rows share a name or a number.
TEST(ImageFiles, EveryFormatRoundTripsThroughItsNameAndNumber) {
  std::set<std::string_view> names;
  std::set<int> numbers;
  for (const tarn::library::ImageFormatRow& row : tarn::library::kImageFormats) {
    std::string upper(row.Name);
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(tarn::library::FormatNamed(row.Name), row.Format) << row.Name;
    EXPECT_EQ(tarn::library::FormatOfPath("out.d/label." + upper), row.Format) << row.Name;
    EXPECT_EQ(tarn::library::RowOf(row.Format).Name, row.Name);
    EXPECT_EQ(tarn::library::RowNumbered(row.Number), &row);
    EXPECT_FALSE(row.Mime.empty() || row.Description.empty()) << row.Name;
    EXPECT_TRUE(names.insert(row.Name).second && numbers.insert(row.Number).second) << row.Name;
  }
  EXPECT_EQ(tarn::library::RowNumbered(0), nullptr);
  EXPECT_EQ(tarn::library::HighestFormatNumber(), static_cast<int>(std::size(tarn::library::kImageFormats)));
}

}  // namespace
