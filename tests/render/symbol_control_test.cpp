// What the four controls share as drawing controls, what the queries of a fresh one answer, and
// what each answers when no symbol fits, driven from tables: exports draw at the origin whatever a
// Render left in the box, the screen stands in for a target only for ScreenIsTarget -1, a paint's
// bounds count by their distance.
#include "render/symbol_control.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gridlet/gridlet_control.h"
#include "hexmark/hexmark_control.h"
#include "render/image_export.h"
#include "render/raster_surface.h"
#include "stackline/stackline_control.h"
#include "tessera/tessera_control.h"

namespace tarn {
namespace {

const FixedDevice kScreen(96, 96);

std::unique_ptr<SymbolControl> MakeControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return std::make_unique<Tessera>(nullptr, &kScreen);
    case ControlKind::QrCode: return std::make_unique<Gridlet>(nullptr, &kScreen);
    case ControlKind::Pdf417: return std::make_unique<Stackline>(nullptr, &kScreen);
    case ControlKind::Hexmark: return std::make_unique<Hexmark>(nullptr, &kScreen);
    case ControlKind::Linear: break;  // the linear control has tests of its own
  }
  return nullptr;
}

constexpr ControlKind kAllKinds[] = {ControlKind::DataMatrix, ControlKind::QrCode, ControlKind::Pdf417,
                                     ControlKind::Hexmark};

std::string NameOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::DataMatrix: return "Data Matrix";
    case ControlKind::QrCode: return "QR Code";
    case ControlKind::Pdf417: return "PDF417";
    case ControlKind::Hexmark: return "Hexmark";
    case ControlKind::Linear: return "linear";
  }
  return "?";
}

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path TempFile(const std::string& name) { return std::filesystem::path(::testing::TempDir()) / name; }

// One export, reduced to the bytes it produced.
struct ExportKind {
  const char* Name;
  std::function<Bytes(SymbolControl&)> Run;
};

Bytes Pixels(const RasterSurface& raster) {
  Bytes bytes;
  for (const uint32_t pixel : raster.Pixels())
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(pixel >> shift));
  return bytes;
}

const ExportKind kExports[] = {
    {"SaveAsBMP", [](SymbolControl& c) {
       const auto path = TempFile("symbol_control_export.bmp");
       EXPECT_EQ(c.SaveAsBMP(path.u16string()), kOk);
       return ReadFile(path);
     }},
    {"SaveAsWMF", [](SymbolControl& c) {
       const auto path = TempFile("symbol_control_export.wmf");
       EXPECT_EQ(c.SaveAsWMF(path.u16string()), kOk);
       return ReadFile(path);
     }},
    {"CopyToClipboard", [](SymbolControl& c) {
       LocalClipboard clipboard;
       c.SetClipboard(&clipboard);
       EXPECT_EQ(c.CopyToClipboard(), kOk);
       c.SetClipboard(nullptr);
       const Bytes* data = clipboard.Data(kClipboardEnhancedMetafile);
       return data != nullptr ? *data : Bytes{};
     }},
    {"ImageData", [](SymbolControl& c) {
       std::shared_ptr<Picture> picture;
       EXPECT_EQ(c.GetImageData(&picture), kOk);
       return picture != nullptr ? picture->Bytes() : Bytes{};
     }},
    {"DrawExport bitmap", [](SymbolControl& c) {
       RasterSurface raster(c.State().Box.Width, c.State().Box.Height);
       EXPECT_EQ(c.DrawExport(raster, true), kOk);
       return Pixels(raster);
     }},
    {"DrawExport metafile", [](SymbolControl& c) {
       RasterSurface raster(c.State().Box.Width, c.State().Box.Height);
       EXPECT_EQ(c.DrawExport(raster, false), kOk);
       return Pixels(raster);
     }},
};

// A Render at (x, y) leaves its origin in the DrawingBox; every export moves it back to (0, 0)
// and draws exactly what a control that never rendered draws.
TEST(SymbolControl, ExportsDrawAtTheOriginAfterARender) {
  for (const ControlKind kind : kAllKinds)
    for (const ExportKind& exportKind : kExports) {
      SCOPED_TRACE(NameOf(kind) + " " + exportKind.Name);
      auto fresh = MakeControl(kind);
      EXPECT_EQ(fresh->SetSize(180, 160), kOk);
      EXPECT_EQ(fresh->PutBorderStyle(1), kOk);
      const Bytes expected = exportKind.Run(*fresh);
      ASSERT_FALSE(expected.empty());

      auto rendered = MakeControl(kind);
      EXPECT_EQ(rendered->SetSize(180, 160), kOk);
      EXPECT_EQ(rendered->PutBorderStyle(1), kOk);
      RasterSurface target(300, 300);
      ASSERT_EQ(rendered->Render(target, 30, 40), kOk);
      EXPECT_EQ(rendered->State().Box.X0, 30);
      EXPECT_EQ(exportKind.Run(*rendered), expected);
      EXPECT_EQ(rendered->State().Box.X0, 0);
      EXPECT_EQ(rendered->State().Box.Y0, 0);
    }
}

// Only -1 names the screen; 1, like 0, sends the query to the target device.
TEST(SymbolControl, ActualSizeTakesTheScreenOnlyForMinusOne) {
  const FixedDevice printer(300, 300);
  for (const ControlKind kind : kAllKinds) {
    SCOPED_TRACE(NameOf(kind));
    auto control = MakeControl(kind);
    EXPECT_EQ(control->SetSize(200, 200), kOk);
    int32_t screenWidth = 0, screenHeight = 0, width = 0, height = 0;
    ASSERT_EQ(control->GetActualSize(kTrue, &printer, &screenWidth, &screenHeight), kOk);
    ASSERT_EQ(control->GetActualSize(kFalse, &printer, &width, &height), kOk);
    ASSERT_GT(width, screenWidth * 2);  // 300 dpi against 96
    for (const InterfaceBool notScreen : {InterfaceBool{1}, InterfaceBool{2}, InterfaceBool{-2}}) {
      int32_t w = 0, h = 0;
      EXPECT_EQ(control->GetActualSize(notScreen, &printer, &w, &h), kOk);
      EXPECT_EQ(w, width) << notScreen;
      EXPECT_EQ(h, height) << notScreen;
    }
  }
}

// Sizes past 32 bits saturate in every control: a huge module, bar or box reports the largest
// size, never a wrapped (negative) one.
TEST(SymbolControl, ActualSizeSaturatesForHugeSizes) {
  struct Case {
    ControlKind Kind;
    std::function<Status(SymbolControl&)> Enlarge;
  };
  const Case cases[] = {
      {ControlKind::DataMatrix, [](SymbolControl& c) { return c.PutModuleSize(1e7f); }},
      {ControlKind::QrCode, [](SymbolControl& c) { return c.PutModuleSize(1e7f); }},
      {ControlKind::Pdf417, [](SymbolControl& c) { return c.PutNarrowBarWidth(1e7f); }},
      {ControlKind::Hexmark, [](SymbolControl& c) { return c.SetSize(INT32_MAX, INT32_MAX); }},
  };
  const FixedDevice printer(100000, 100000);
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.Kind));
    auto control = MakeControl(c.Kind);
    EXPECT_EQ(c.Enlarge(*control), kOk);
    for (const InterfaceBool screen : {kTrue, kFalse}) {
      int32_t width = 0, height = 0;
      ASSERT_EQ(control->GetActualSize(screen, &printer, &width, &height), kOk);
      EXPECT_GT(width, 0) << screen;
      EXPECT_GT(height, 0) << screen;
      if (c.Kind != ControlKind::Hexmark) {
        EXPECT_EQ(std::max(width, height), INT32_MAX) << screen;
      }
    }
  }
}

// The most memory this process has held so far, in bytes.
uint64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

// A box beyond the drawing budget is refused before anything is allocated: a failure status, no
// file (the old one kept), nothing on the clipboard, no picture, and no growth of the peak memory.
TEST(SymbolControl, ExportsRefuseBoxesBeyondTheDrawingBudget) {
  struct Case {
    int32_t Width;
    int32_t Height;
    bool OverRaster;    // more pixels than the raster budget
    bool OverMetafile;  // a side beyond the metafiles' 16-bit coordinates
  };
  const Case cases[] = {{60000, 60000, true, true}, {2147483647, 1, true, true}, {8193, 8193, true, false},
                        {32768, 10, false, true}, {10, 2147483647, true, true}};
  const auto bmp = TempFile("budget_refused.bmp"), wmf = TempFile("budget_refused.wmf");
  const uint64_t peakBefore = PeakResidentBytes();
  for (const ControlKind kind : kAllKinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(NameOf(kind) + " " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
      std::ofstream(bmp) << "old";
      std::ofstream(wmf) << "old";
      auto control = MakeControl(kind);
      ASSERT_EQ(control->SetSize(c.Width, c.Height), kOk);
      if (c.OverRaster) {
        EXPECT_EQ(control->SaveAsBMP(bmp.u16string()), kFailed);
        EXPECT_EQ(ReadFile(bmp), (Bytes{'o', 'l', 'd'}));
      }
      if (!c.OverMetafile) continue;
      EXPECT_EQ(control->SaveAsWMF(wmf.u16string()), kFailed);
      EXPECT_EQ(ReadFile(wmf), (Bytes{'o', 'l', 'd'}));
      LocalClipboard clipboard;
      control->SetClipboard(&clipboard);
      EXPECT_EQ(control->CopyToClipboard(), kFailed);
      control->SetClipboard(nullptr);
      EXPECT_EQ(clipboard.FormatCount(), 0u);
      std::shared_ptr<Picture> picture;
      EXPECT_EQ(control->GetImageData(&picture), kFailed);
      EXPECT_EQ(picture, nullptr);
    }
  // The smallest refused raster alone would take 256 MiB.
  EXPECT_LT(PeakResidentBytes() - peakBefore, uint64_t{64} << 20);
  std::filesystem::remove(bmp);
  std::filesystem::remove(wmf);
}

// A paint's bounds may come in either order: the box starts at (left, top) and its size is the
// distance between the bounds, so reversed bounds draw what the same box in normal order draws.
TEST(SymbolControl, PaintWithReversedBoundsDrawsLikeNormalBounds) {
  for (const ControlKind kind : kAllKinds) {
    SCOPED_TRACE(NameOf(kind));
    auto normal = MakeControl(kind);
    auto reversed = MakeControl(kind);
    for (SymbolControl* control : {normal.get(), reversed.get()}) EXPECT_EQ(control->PutBorderStyle(2), kOk);
    RasterSurface normalRaster(420, 400);
    RasterSurface reversedRaster(420, 400);
    EXPECT_EQ(normal->Paint(normalRaster, 200, 180, 400, 390), kOk);
    EXPECT_EQ(reversed->Paint(reversedRaster, 200, 180, 0, -30), kOk);
    EXPECT_EQ(reversed->State().Box.X0, 200);
    EXPECT_EQ(reversed->State().Box.Y0, 180);
    EXPECT_EQ(reversed->State().Box.Width, 200);
    EXPECT_EQ(reversed->State().Box.Height, 210);
    EXPECT_TRUE(reversedRaster.Pixels() == normalRaster.Pixels());
    EXPECT_GT(std::count(reversedRaster.Pixels().begin(), reversedRaster.Pixels().end(), 0u), 100) << "no symbol drawn";
  }
}

// ---- A fresh control's geometry ----

// Bits of the pattern, from an offset into the whole pattern (row after row).
struct PatternBits {
  int32_t Offset;
  const char16_t* Bits;
};

struct FreshGeometryCase {
  const char* Name;
  ControlKind Kind;
  const char16_t* Data;  // nullptr: the control's initial message
  int32_t Rows, Columns;  // GetActualRC
  int32_t Width, Height;  // GetActualSize on the screen
  int16_t PatternRows, PatternColumns;
  PatternBits First, Second;
};

const FreshGeometryCase kFreshGeometryCases[] = {
    // "12" in the smallest square symbol: the top row alternates, the bottom row is solid.
    {"DataMatrixInitialMessage", ControlKind::DataMatrix, nullptr, 10, 10, 30, 30, 10, 10,
     {0, u"1010101010"}, {90, u"1111111111"}},
    // Version 1: the finder patterns and their separators stand at both ends of the top row.
    {"QrHelloWorld", ControlKind::QrCode, u"HELLO WORLD", 21, 21, 63, 63, 21, 21,
     {0, u"11111110"}, {13, u"01111111"}},
    // Four rows of three data columns: the top row opens with the start pattern and ends with the stop pattern.
    {"Pdf417InitialMessage", ControlKind::Pdf417, nullptr, 4, 3, 363, 36, 4, 120,
     {0, u"11111111010101000"}, {102, u"111111101000101001"}},
};

void PrintTo(const FreshGeometryCase& c, std::ostream* out) { *out << c.Name; }

class FreshGeometry : public ::testing::TestWithParam<FreshGeometryCase> {};

// The queries of a control that only had its message written answer its symbol's size, and
// GetPatternData fills a buffer only when the size given covers the whole pattern.
TEST_P(FreshGeometry, QueriesAnswerTheSymbolOfTheMessage) {
  const FreshGeometryCase& c = GetParam();
  auto control = MakeControl(c.Kind);
  if (c.Data != nullptr) {
    EXPECT_EQ(control->PutData(c.Data), kOk);
  }
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(control->GetActualRC(&rows, &columns), kOk);
  EXPECT_EQ(rows, c.Rows);
  EXPECT_EQ(columns, c.Columns);
  int32_t width = 0, height = 0;
  EXPECT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(width, c.Width);
  EXPECT_EQ(height, c.Height);

  const int32_t total = c.PatternRows * c.PatternColumns;
  int32_t size = 0;
  int16_t patternRows = 0, patternColumns = 0;
  InterfaceBool result = 0;
  EXPECT_EQ(control->GetPatternData(nullptr, &size, &patternRows, &patternColumns, &result), kOk);
  EXPECT_EQ(size, total);
  EXPECT_EQ(patternRows, c.PatternRows);
  EXPECT_EQ(patternColumns, c.PatternColumns);

  std::vector<uint16_t> buffer(static_cast<size_t>(total), 7);
  size = 0;
  result = kTrue;
  EXPECT_EQ(control->GetPatternData(buffer.data(), &size, &patternRows, &patternColumns, &result), kOk);
  EXPECT_EQ(size, total);
  EXPECT_EQ(result, kFalse);
  EXPECT_EQ(buffer[0], 7);  // a buffer too small is not touched
  EXPECT_EQ(control->GetPatternData(buffer.data(), &size, &patternRows, &patternColumns, &result), kOk);
  EXPECT_EQ(result, kTrue);
  for (const PatternBits& bits : {c.First, c.Second}) {
    const std::u16string expected(bits.Bits);
    const auto from = buffer.begin() + bits.Offset;
    EXPECT_EQ(std::u16string(from, from + static_cast<ptrdiff_t>(expected.size())), expected) << bits.Offset;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryControl, FreshGeometry, ::testing::ValuesIn(kFreshGeometryCases),
                         [](const auto& tested) { return std::string(tested.param.Name); });

// ---- When no symbol fits ----

// What a control draws when its encoder gives no symbol.
enum class FailedDrawing { Nothing, BackgroundAndBorder };

// A status and the value written into both results; kUntouched marks results left alone.
struct Answer {
  Status Code;
  int32_t Value;
};
constexpr int32_t kUntouched = 77;

struct NoSymbolCase {
  const char* Name;
  ControlKind Kind;
  Status (*Configure)(SymbolControl&);  // the status of its last write
  Answer ActualRC;
  Answer ActualSize;
  Status PatternData;  // with Size, Rows, Columns 0 and Result -1 unless kNotImplemented
  FailedDrawing Drawing;
};

const NoSymbolCase kNoSymbolCases[] = {
    {"DataMatrixTooLong", ControlKind::DataMatrix,
     [](SymbolControl& c) {  // 1600 ASCII codewords: more than 144 x 144 holds
       EXPECT_EQ(c.PutMode(1), kOk);
       return c.PutData(std::u16string(1600, u'A'));
     },
     {kOk, -1}, {kOk, -1}, kOk, FailedDrawing::Nothing},
    {"DataMatrixTooLongWithTilde", ControlKind::DataMatrix,
     [](SymbolControl& c) {
       EXPECT_EQ(c.PutHandleTilde(kTrue), kOk);
       EXPECT_EQ(c.PutMode(1), kOk);
       return c.PutData(std::u16string(1600, u'A'));
     },
     {kOk, -1}, {kOk, -1}, kOk, FailedDrawing::Nothing},
    {"QrLevelOutOfRange", ControlKind::QrCode, [](SymbolControl& c) { return c.PutLevel(4); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::Nothing},
    {"QrVersionOutOfRange", ControlKind::QrCode, [](SymbolControl& c) { return c.PutVersion(-1); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::Nothing},
    {"QrMaskOutOfRange", ControlKind::QrCode, [](SymbolControl& c) { return c.PutMask(9); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::Nothing},
    {"QrTooLong", ControlKind::QrCode, [](SymbolControl& c) { return c.PutFieldVal(std::u16string(7200, u'7')); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::Nothing},
    {"Pdf417TooLong", ControlKind::Pdf417,
     [](SymbolControl& c) {  // 1010 codewords: more than a symbol holds
       EXPECT_EQ(c.PutMode(1), kOk);
       return c.PutData(std::u16string(2000, u'a'));
     },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::BackgroundAndBorder},
    {"Pdf417LevelOutOfRange", ControlKind::Pdf417, [](SymbolControl& c) { return c.PutErrorCorrectionLevel(9); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::BackgroundAndBorder},
    {"Pdf417ModeOutOfRange", ControlKind::Pdf417, [](SymbolControl& c) { return c.PutMode(3); },
     {kNothingDone, 0}, {kNothingDone, 0}, kNothingDone, FailedDrawing::BackgroundAndBorder},
    // Hexmark has neither GetActualRC nor GetPatternData, symbol or not.
    {"HexmarkModeOutOfRange", ControlKind::Hexmark, [](SymbolControl& c) { return c.PutMode(7); },
     {kNotImplemented, kUntouched}, {kNothingDone, 0}, kNotImplemented, FailedDrawing::Nothing},
};

void PrintTo(const NoSymbolCase& c, std::ostream* out) { *out << c.Name; }

class NoSymbol : public ::testing::TestWithParam<NoSymbolCase> {};

TEST_P(NoSymbol, QueriesDrawingAndExportsAnswerByTheControlsRule) {
  const NoSymbolCase& c = GetParam();
  auto control = MakeControl(c.Kind);
  EXPECT_EQ(c.Configure(*control), kOk);
  EXPECT_EQ(control->SetSize(100, 100), kOk);
  EXPECT_EQ(control->PutBorderStyle(2), kOk);
  EXPECT_EQ(control->PutBackColor(0x00FF0000), kOk);
  std::u16string written;
  EXPECT_EQ(control->GetData(&written), kOk);

  int32_t rows = kUntouched, columns = kUntouched;
  EXPECT_EQ(control->GetActualRC(&rows, &columns), c.ActualRC.Code);
  EXPECT_EQ(rows, c.ActualRC.Value);
  EXPECT_EQ(columns, c.ActualRC.Value);

  int32_t width = kUntouched, height = kUntouched;
  EXPECT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), c.ActualSize.Code);
  EXPECT_EQ(width, c.ActualSize.Value);
  EXPECT_EQ(height, c.ActualSize.Value);

  int32_t size = 99;
  int16_t patternRows = 1, patternColumns = 1;
  InterfaceBool result = 0;
  EXPECT_EQ(control->GetPatternData(nullptr, &size, &patternRows, &patternColumns, &result), c.PatternData);
  if (c.PatternData != kNotImplemented) {
    EXPECT_EQ(size, 0);
    EXPECT_EQ(patternRows, 0);
    EXPECT_EQ(patternColumns, 0);
    EXPECT_EQ(result, kTrue);
  }

  // Render reports the status 1; it draws nothing at all, or (PDF417) background and border.
  constexpr uint32_t kUnpainted = 0x00123456;
  RasterSurface raster(120, 120);
  raster.FillRectangle(0, 0, 120, 120, kUnpainted);
  EXPECT_EQ(control->Render(raster, 0, 0), kNothingDone);
  const bool framed = c.Drawing == FailedDrawing::BackgroundAndBorder;
  EXPECT_EQ(raster.Pixel(0, 0), framed ? 0u : kUnpainted);  // the border, with the surface's black pen
  EXPECT_EQ(raster.Pixel(50, 50), framed ? 0x00FF0000u : kUnpainted);
  EXPECT_EQ(raster.Pixel(110, 110), kUnpainted);  // outside the box

  // The file exports still write a picture of the box (1 bit per pixel in black and white), and
  // say that it holds no symbol.
  EXPECT_EQ(control->PutBackColor(0x00FFFFFF), kOk);
  const auto bmp = TempFile(std::string(c.Name) + ".bmp");
  EXPECT_EQ(control->SaveAsBMP(bmp.u16string()), kNothingDone);
  EXPECT_EQ(ReadFile(bmp).size(), 62u + 16u * 100u);
  const auto wmf = TempFile(std::string(c.Name) + ".wmf");
  EXPECT_EQ(control->SaveAsWMF(wmf.u16string()), kNothingDone);
  EXPECT_TRUE(std::filesystem::exists(wmf));
  std::filesystem::remove(bmp);
  std::filesystem::remove(wmf);

  std::u16string data;
  EXPECT_EQ(control->GetData(&data), kOk);
  EXPECT_EQ(data, written);
}

INSTANTIATE_TEST_SUITE_P(EveryControl, NoSymbol, ::testing::ValuesIn(kNoSymbolCases),
                         [](const auto& tested) { return std::string(tested.param.Name); });

}  // namespace
}  // namespace tarn
