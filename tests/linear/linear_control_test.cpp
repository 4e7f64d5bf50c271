// The linear control over its 91 entries: every sample draws; what outside decoders read equals
// the message; for the rest the drawn bars equal libzint's own modules; the per-entry members
// change their symbols; a message an entry cannot carry draws nothing and says why.
#include <gtest/gtest.h>

#include <zint.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/gs1_element_string.h"
#include "library/message_intake.h"
#include "library/symbol.h"
#include "library/symbologies.h"
#include "linear/linear_control.h"
#include "linear/linear_samples.h"
#include "linear/zint_library.h"
#include "render/raster_surface.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

using linear::kEntries;
using linear::kSamples;

const linear::LinearSample& SampleOf(int16_t entry) { return kSamples[static_cast<size_t>(entry - 1)]; }

std::u16string Text(std::string_view utf8) { return Utf8ToUtf16(utf8); }

// A control holding entry's sample, its composite part included.
std::unique_ptr<Linear> ControlFor(int16_t entry) {
  auto control = std::make_unique<Linear>();
  const linear::LinearSample& sample = SampleOf(entry);
  EXPECT_EQ(control->PutSymbology(entry), kOk);
  EXPECT_EQ(control->PutData(Text(sample.Message)), kOk);
  if (!sample.Secondary.empty()) {
    EXPECT_EQ(control->SetSecondaryMessage(Text(sample.Secondary)), kOk);
  }
  return control;
}

testing::GrayImage ToGray(const RasterSurface& raster) {
  testing::GrayImage image;
  image.Width = raster.Width();
  image.Height = raster.Height();
  for (uint32_t pixel : raster.Pixels()) image.Pixels.push_back(pixel == RasterSurface::kWhite ? 255 : 0);
  return image;
}

// What the bitmap export draws in a box fitted to the symbol with its quiet zone.
RasterSurface Export(Linear& control) {
  library::FitBoxToSymbol(control, true);
  const DrawingBox box = control.State().Box;
  RasterSurface raster(box.Width, box.Height);
  EXPECT_EQ(control.DrawExport(raster, true), kOk) << control.LastFailure();
  return raster;
}

size_t DarkPixels(const RasterSurface& raster) {
  size_t dark = 0;
  for (uint32_t pixel : raster.Pixels()) dark += pixel != RasterSurface::kWhite ? 1 : 0;
  return dark;
}

TEST(LinearControlTest, EveryEntryDrawsItsSample) {
  for (const linear::LinearEntry& entry : kEntries) {
    SCOPED_TRACE(std::to_string(entry.Number) + " " + std::string(entry.Name));
    auto control = ControlFor(entry.Number);
    int32_t width = 0, height = 0;
    ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk) << control->LastFailure();
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    const RasterSurface raster = Export(*control);
    EXPECT_GT(DarkPixels(raster), 0u);
  }
}

// The entries zxing-cpp reads, with what it reads: the message, with the check digits the
// symbology adds, GS1 data without its brackets (GS1-128) or in parentheses (DataBar Expanded).
struct Scan {
  int16_t Entry;
  const char* Format;
  const char* Read;
};
constexpr Scan kScans[] = {
    {2, "Codabar", "1234"},  // the reader drops the start and stop characters
    {4, "Code128", "Code 128"},
    {5, "Code128", "CODE 128 A"},
    {6, "Code128", "Code 128 b"},
    {7, "Code128", "12345678"},
    {8, "Code39", "3PRM8N"},  // Code 32 prints its number in base 32
    {9, "Code39", "CODE 39"},
    {10, "Code39", "C+O+D+E 39+E"},  // full ASCII pairs, read as plain Code 39
    {11, "Code93", "CODE 93"},
    {13, "Code128", "0112345678901231"},
    {14, "EAN13", "5012345678900"},
    {15, "EAN8", "12345670"},
    {16, "EAN8", "01234565"},
    {18, "DataBar", "12345678901231"},
    {19, "DataBarExpanded", "(01)98898765432106(3202)012345"},
    {20, "DataBarExpanded", "(01)98898765432106(3202)012345"},
    {22, "DataBar", "12345678901231"},
    {23, "DataBar", "12345678901231"},
    {24, "DataBar", "12345678901231"},
    {31, "Code128", "+A999123457"},
    {32, "Code39", "+A999123457"},
    {37, "ITF", "12345678"},
    {38, "EAN13", "9780306406157"},
    {39, "EAN13", "9790260000438"},
    {40, "EAN13", "9771234567003"},
    {41, "ITF", "12345678901231"},
    {42, "EAN13", "4901234567894"},
    {43, "EAN8", "49012347"},
    {44, "Code39", "LOGMARS"},
    {47, "Code128", "1234567890123456789"},
    {48, "ITF", "1234567895"},
    {51, "Code39", "-01234562"},
    {52, "Code128", "0112345678901231"},
    {53, "Code128", "00123456789012345675"},
    {57, "UPCA", "123456789012"},
    {58, "UPCE", "01234565"},
    {59, "Code128", "12345678901234567"},
    {60, "Code128", "ABCD1234567890"},
    {66, "Code39", "12345678"},
    {67, "ITF", "123456789016"},
    {68, "ITF", "12345678901236"},
    {69, "Code39", "12345"},
    {70, "ITF", "12345678"},
    {71, "Code39", "12345"},
    {77, "Code128", "9812345678"},
    {84, "ITF", "12345678"},
    {85, "ITF", "1234567890"},
};

bool IsScanned(int16_t entry) {
  for (const Scan& scan : kScans) {
    if (scan.Entry == entry) return true;
  }
  return false;
}

// Upright and turned, with the human-readable line under the bars.
TEST(LinearControlTest, ScannableEntriesReadBackAsTheirMessage) {
  for (const Scan& scan : kScans) {
    for (int16_t orientation : {int16_t{0}, int16_t{1}}) {
      SCOPED_TRACE(std::to_string(scan.Entry) + " at orientation " + std::to_string(orientation));
      auto control = ControlFor(scan.Entry);
      EXPECT_EQ(control->PutShowText(kTrue), kOk);
      EXPECT_EQ(control->PutOrientation(orientation), kOk);
      const auto decoded = testing::DecodeWithZxing(ToGray(Export(*control)), scan.Format);
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->Bytes, scan.Read);
    }
  }
}

// libzint's own modules for an entry's sample, encoded here without the control.
struct ZintModules {
  std::vector<std::string> Rows;
  std::vector<float> Heights;
};

ZintModules EncodeDirectly(const linear::LinearEntry& entry, float heightModules) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  const linear::LinearSample& sample = SampleOf(entry.Number);
  symbol->symbology = entry.Symbology;
  symbol->input_mode = entry.InputMode;
  std::string data(sample.Message);
  if (!sample.Secondary.empty()) {
    std::snprintf(symbol->primary, sizeof symbol->primary, "%s", data.c_str());
    data = sample.Secondary;
    symbol->input_mode = GS1_MODE;
  }
  if (entry.Check == linear::CheckDigit::Code11) symbol->option_2 = 2;  // AddCheckDigit off: none
  if (entry.Form == linear::Shape::Bars) symbol->height = entry.HeightModules > 0 ? entry.HeightModules : heightModules;
  EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<int>(data.size())),
            ZINT_ERROR)
      << symbol->errtxt;
  // A row left at height 0 shares what the other rows leave of the symbol's height.
  float given = 0;
  int unset = 0;
  for (int r = 0; r < symbol->rows; ++r) {
    given += symbol->row_height[r];
    unset += symbol->row_height[r] > 0 ? 0 : 1;
  }
  ZintModules modules;
  for (int r = 0; r < symbol->rows; ++r) {
    std::string row;
    for (int c = 0; c < symbol->width; ++c) row += ((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) ? '1' : '0';
    modules.Rows.push_back(row);
    const float share = (symbol->height - given) / static_cast<float>(unset);
    modules.Heights.push_back(symbol->row_height[r] > 0 ? symbol->row_height[r] : share);
  }
  return modules;
}

// Reads the drawing back at the centre of every module: rows placed by libzint's row heights.
TEST(LinearControlTest, EntriesNoReaderReadsDrawLibzintsModules) {
  constexpr float kNarrow = 0.1f, kHeight = 1.5f;
  const double rowUnit = 96 * kNarrow / 2.54;
  for (const linear::LinearEntry& entry : kEntries) {
    if (IsScanned(entry.Number)) continue;
    SCOPED_TRACE(std::to_string(entry.Number) + " " + std::string(entry.Name));
    auto control = ControlFor(entry.Number);
    EXPECT_EQ(control->PutNarrowBarWidth(kNarrow), kOk);
    EXPECT_EQ(control->PutBarHeight(kHeight), kOk);
    const ZintModules expected = EncodeDirectly(entry, kHeight / kNarrow);
    ASSERT_FALSE(expected.Rows.empty());
    int32_t width = 0, height = 0;
    ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
    EXPECT_EQ(control->SetSize(width, height), kOk);
    RasterSurface raster(width, height);
    ASSERT_EQ(control->Render(raster, 0, 0), kOk);

    const int32_t p = control->State().NarrowPixels;
    const double unit = entry.Form == linear::Shape::Matrix ? p : rowUnit;
    ASSERT_EQ(width, static_cast<int32_t>(expected.Rows[0].size()) * p);
    double top = 0;
    for (size_t r = 0; r < expected.Rows.size(); ++r) {
      const auto y = static_cast<int32_t>((top + expected.Heights[r] / 2) * unit);
      top += expected.Heights[r];
      std::string drawn;
      for (size_t c = 0; c < expected.Rows[r].size(); ++c)
        drawn += raster.Pixel(static_cast<int32_t>(c) * p + p / 2, y) == RasterSurface::kWhite ? '0' : '1';
      EXPECT_EQ(drawn, expected.Rows[r]) << "row " << r;
    }
    EXPECT_EQ(height, static_cast<int32_t>(std::llround(top * unit)));
  }
}

struct RowsColumns {
  int32_t Rows = 0;
  int32_t Columns = 0;
};

RowsColumns SizeOf(Linear& control) {
  RowsColumns size;
  EXPECT_EQ(control.GetActualRC(&size.Rows, &size.Columns), kOk) << control.LastFailure();
  return size;
}

std::vector<std::string> PatternOf(Linear& control) {
  const auto rows = library::PatternRows(library::Encode(control, EntryPoint::PatternData));
  return rows ? *rows : std::vector<std::string>{};
}

// The calls a host makes for single entries, in its order, each with the effect it asks for.
TEST(LinearControlTest, CompositeSecondaryMessageAddsThe2DPart) {
  Linear control;
  EXPECT_EQ(control.PutSymbology(25), kOk);
  EXPECT_EQ(control.PutData(u"1234567890123"), kOk);
  EXPECT_EQ(SizeOf(control).Rows, 1);
  EXPECT_EQ(control.SetSecondaryMessage(u"This is the secondary message"), kOk);
  const RowsColumns composite = SizeOf(control);
  EXPECT_GT(composite.Rows, 1);
  const auto plainText = PatternOf(control);
  EXPECT_EQ(control.SetSecondaryMessage(u"[99]1234"), kOk);
  EXPECT_NE(PatternOf(control), plainText);  // the 2D part carries the message it is given
  // Entries without a composite part ignore it.
  EXPECT_EQ(control.PutSymbology(18), kOk);
  EXPECT_EQ(SizeOf(control).Rows, 1);
}

TEST(LinearControlTest, BearerBarsFrameInterleaved2Of5AndStillScan) {
  auto control = ControlFor(37);
  int32_t width = 0, height = 0, barsWidth = 0, barsHeight = 0;
  ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &barsWidth, &barsHeight), kOk);
  const int32_t p = control->State().NarrowPixels;
  EXPECT_EQ(control->PutBearerBars(1), kOk);
  ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(width, barsWidth);
  EXPECT_EQ(height, barsHeight + 2 * 3 * p);
  EXPECT_EQ(control->SetSize(width, height), kOk);
  RasterSurface raster(width, height);
  ASSERT_EQ(control->Render(raster, 0, 0), kOk);
  for (int32_t x = 0; x < width; ++x) {
    EXPECT_NE(raster.Pixel(x, 0), RasterSurface::kWhite);
    EXPECT_NE(raster.Pixel(x, height - 1), RasterSurface::kWhite);
  }
  const auto framed = testing::DecodeWithZxing(ToGray(Export(*control)), "ITF");
  ASSERT_TRUE(framed);
  EXPECT_EQ(framed->Bytes, "12345678");
  // 2 closes the frame into a box, ten modules clear of the bars on each side.
  EXPECT_EQ(control->PutBearerBars(2), kOk);
  ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(width, barsWidth + 2 * 13 * p);
  // Entries outside the Interleaved 2 of 5 family have none.
  EXPECT_EQ(control->PutSymbology(9), kOk);
  EXPECT_EQ(control->PutData(u"CODE 39"), kOk);
  ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &barsWidth, &barsHeight), kOk);
  EXPECT_EQ(control->PutBearerBars(0), kOk);
  ASSERT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kOk);
  EXPECT_EQ(height, barsHeight);
}

// Code One version B is 22 x 22; MicroPDF417 in 4 columns is 99 modules wide; Micro QR M3 is
// 15 x 15 and reads back. Automatic choices give the smallest symbols instead.
TEST(LinearControlTest, SizeOptionsChooseTheSymbolSize) {
  auto codeOne = ControlFor(89);
  EXPECT_EQ(codeOne->PutData(u"1234"), kOk);
  EXPECT_EQ(SizeOf(*codeOne).Rows, 16);
  EXPECT_EQ(codeOne->SetCodeOneVersion(2), kOk);
  EXPECT_EQ(SizeOf(*codeOne).Rows, 22);
  EXPECT_EQ(SizeOf(*codeOne).Columns, 22);

  auto microPdf = ControlFor(90);
  EXPECT_EQ(microPdf->PutData(u"1234"), kOk);
  EXPECT_EQ(SizeOf(*microPdf).Columns, 38);
  EXPECT_EQ(microPdf->SetMicroPdfColumns(4), kOk);
  EXPECT_EQ(SizeOf(*microPdf).Columns, 99);

  auto microQr = ControlFor(91);
  EXPECT_EQ(microQr->PutData(u"1234"), kOk);
  EXPECT_EQ(SizeOf(*microQr).Rows, 11);
  EXPECT_EQ(microQr->SetMicroQrOptions(3, 2), kOk);
  EXPECT_EQ(SizeOf(*microQr).Rows, 15);
  const auto read = testing::DecodeWithZxing(ToGray(Export(*microQr)), "MicroQRCode");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Bytes, "1234");
  // A version the level does not exist in is no symbol (M1 has no level Q).
  EXPECT_EQ(microQr->SetMicroQrOptions(1, 3), kOk);
  int32_t rows = -1, columns = -1;
  EXPECT_EQ(microQr->GetActualRC(&rows, &columns), kNothingDone);
  EXPECT_FALSE(microQr->LastFailure().empty());
}

// No symbol: status 1 everywhere, not a pixel drawn, and the reason in words.
TEST(LinearControlTest, AMessageTheEntryCannotCarryDrawsNothingAndSaysWhy) {
  struct Refusal {
    int16_t Entry;
    const char16_t* Message;
    std::string_view Reason;
  };
  const Refusal refusals[] = {
      {14, u"ABC", "this symbology takes only digits"},
      {7, u"12345", "Code 128 subset C takes only pairs of digits"},
      {42, u"501234567890", "the number must start with 4"},
      {57, u"123456789012345678901", "Error 283: Input too long (19 character maximum)"},
      {0, u"1234", "Symbology must be 1 to 91"},
      {92, u"1234", "Symbology must be 1 to 91"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.Entry);
    Linear control;
    EXPECT_EQ(control.PutSymbology(refusal.Entry), kOk);
    EXPECT_EQ(control.PutData(refusal.Message), kOk);
    EXPECT_EQ(control.PutBackColor(0x0000FF), kOk);
    int32_t width = -1, height = -1;
    EXPECT_EQ(control.GetActualSize(kTrue, nullptr, &width, &height), kNothingDone);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    RasterSurface raster(120, 80);
    EXPECT_EQ(control.Render(raster, 0, 0), kNothingDone);
    EXPECT_EQ(DarkPixels(raster), 0u);
    EXPECT_EQ(control.LastFailure(), refusal.Reason);
  }
}

// GS1 element data (GS bytes between fields, as the tool and the C library store it) reaches
// libzint in its own form: the symbols equal those of the bracketed or plain GTIN messages.
std::unique_ptr<Linear> Gs1ControlFor(int16_t entry, std::string_view elementString) {
  auto control = ControlFor(entry);
  std::string message;
  EXPECT_EQ(gs1::ParseElementString(elementString, message), "") << elementString;
  EXPECT_EQ(library::PutMessageBytes(*control, message), kOk);
  control->MutableState().Encoding.Gs1 = true;
  return control;
}

TEST(LinearControlTest, Gs1ElementDataDrawsWhatTheLibrarysInputDraws) {
  for (int16_t entry = 1; entry <= linear::kLastEntry; ++entry) {
    const linear::Gs1Input input = linear::Gs1InputOf(kEntries[static_cast<size_t>(entry - 1)]);
    if (input == linear::Gs1Input::None) continue;
    SCOPED_TRACE(entry);
    const std::string sample(SampleOf(entry).Message);
    const std::string elementString =
        input == linear::Gs1Input::Gtin ? "[01]" + sample + std::to_string(gs1::CheckDigit(sample)) : sample;
    auto plain = ControlFor(entry);
    auto gs1 = Gs1ControlFor(entry, elementString);
    const RasterSurface drawn = Export(*gs1);
    EXPECT_GT(DarkPixels(drawn), 0u) << gs1->LastFailure();
    EXPECT_EQ(drawn.Pixels(), Export(*plain).Pixels());
  }
}

TEST(LinearControlTest, Gs1128ReadsBackAsGs1) {
  const std::string elementString = "[01]09501101530003[10]AB12[17]251231";
  auto control = Gs1ControlFor(13, elementString);
  const auto decoded = testing::DecodeWithZxing(ToGray(Export(*control)), "Code128");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->SymbologyIdentifier, "]C1");
  EXPECT_EQ(testing::Hex(decoded->Bytes), testing::Hex(control->State().Message));
}

TEST(LinearControlTest, Gs1ElementDataOnlyWhereTheEntryCarriesIt) {
  const struct {
    int16_t Entry;
    std::string_view ElementString;
    std::string_view Reason;
  } refusals[] = {
      {9, "[01]09501101530003", "this symbology carries no GS1 element strings"},
      {18, "[01]09501101530003[10]A", "this symbology carries a GTIN alone: one AI (01)"},
      {21, "[00]106141411234567897", "this symbology carries a GTIN alone: one AI (01)"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.Entry);
    auto control = Gs1ControlFor(refusal.Entry, refusal.ElementString);
    int32_t width = -1, height = -1;
    EXPECT_EQ(control->GetActualSize(kTrue, nullptr, &width, &height), kNothingDone);
    EXPECT_EQ(control->LastFailure(), refusal.Reason);
  }
}

#if defined(TARN_ZINT_SONAME)
// The system's libzint is opened on the first linear symbol; a library that cannot be opened, or
// one without zint's entry points, is refused with its name rather than crashing the caller.
TEST(ZintLibrary, OpensTheSystemsLibraryAndNamesWhatIsMissing) {
  std::string why;
  const linear::ZintLibrary* zint = linear::Zint(why);
  ASSERT_NE(zint, nullptr) << why;
  EXPECT_NE(zint->Create, nullptr);
  linear::ZintLibrary library;
  EXPECT_FALSE(linear::OpenZintLibrary("libtarn-no-such-library.so.0", library, why));
  EXPECT_NE(why.find("libtarn-no-such-library.so.0"), std::string::npos) << why;
  EXPECT_FALSE(linear::OpenZintLibrary("libm.so.6", library, why));
  EXPECT_EQ(why, "libm.so.6 lacks the entry points of libzint");
}
#endif

}  // namespace
}  // namespace tarn
