// Unicode messages under ECI 26 in the four 2D symbologies, read back as text by an outside
// decoder; and each symbology's own writing of the ECI designator at the edges of its ranges.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/automation_status.h"
#include "core/eci.h"
#include "gridlet/qr_bit_stream.h"
#include "gridlet/qr_encoder.h"
#include "hexmark/hex_code_sets.h"
#include "hexmark/hex_encoder.h"
#include "library/image_files.h"
#include "core/utf8.h"
#include "library/message_intake.h"
#include "library/symbol.h"
#include "library/symbologies.h"
#include "render/raster_surface.h"
#include "render/symbol_control.h"
#include "stackline/pdf417_encoder.h"
#include "tessera/dm_encoder.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

testing::GrayImage ToGray(const RasterSurface& raster) {
  testing::GrayImage image{raster.Width(), raster.Height(), {}};
  image.Pixels.reserve(raster.Pixels().size());
  for (uint32_t pixel : raster.Pixels()) image.Pixels.push_back(pixel == RasterSurface::kWhite ? 255 : 0);
  return image;
}

struct Symbology {
  const char* Name;
  const char* ZxingFormat;
  int32_t Dpi;  // a few pixels a module, and a box the drawing takes at its own size
};

constexpr Symbology kSymbologies[] = {
    {"datamatrix", "DataMatrix", 150},
    {"qrcode", "QRCode", 150},
    {"pdf417", "PDF417", 96},
    {"hexmark", "MaxiCode", 150},
};

// The control with the text put as Unicode, drawn as the exports draw it and decoded.
std::optional<testing::Decoded> RoundTrip(const Symbology& symbology, const std::string& text) {
  const FixedDevice screen(symbology.Dpi, symbology.Dpi);
  std::unique_ptr<SymbolControl> control = library::CreateControl(symbology.Name);
  control->SetScreen(&screen);
  const Error refused = library::PutMessage(*control, {library::MessageForm::Unicode, text});
  EXPECT_FALSE(refused) << refused.Sentence;
  EXPECT_EQ(control->State().Encoding.Eci, kEciUtf8);
  library::FitBoxToSymbol(*control, true);
  const DrawingBox box = control->State().Box;
  RasterSurface raster(box.Width, box.Height, symbology.Dpi, symbology.Dpi);
  if (control->DrawExport(raster, true) != kOk) return std::nullopt;
  return testing::DecodeWithZxing(ToGray(raster), symbology.ZxingFormat);
}

// Whether the control builds a symbol for the text as Unicode.
bool Fits(const char* symbology, const std::string& text) {
  std::unique_ptr<SymbolControl> control = library::CreateControl(symbology);
  if (library::PutMessage(*control, {library::MessageForm::Unicode, text})) return false;
  return library::Encode(*control, EntryPoint::Paint).Built();
}

std::string Repeated(const std::string& unit, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += unit;
  return text;
}

// The longest repetition of unit the control builds a symbol for (the hexagonal symbol, which
// cuts what it cannot hold, is given its count).
std::string NearCapacity(const Symbology& symbology, const std::string& unit) {
  if (std::string(symbology.Name) == "hexmark") return Repeated(unit, 4);  // a fifth is cut
  int32_t fits = 1;
  int32_t fails = 4000;
  while (fails - fits > 1) {
    const int32_t middle = (fits + fails) / 2;
    (Fits(symbology.Name, Repeated(unit, middle)) ? fits : fails) = middle;
  }
  return Repeated(unit, fits);
}

TEST(EciRoundTrip, UnicodeTextReadsBackInEverySymbology) {
  const std::vector<std::string> texts = {
      "条形码测试",
      "バーコードの日本語テキスト",
      "Καλημέρα κόσμε",
      "Привет, мир",
      "Tarn 🌊🏔",
      "Ωμέγα 0123456789 цифры 2026 中文 42",
  };
  for (const Symbology& symbology : kSymbologies) {
    std::vector<std::string> cases = texts;
    cases.push_back(NearCapacity(symbology, "Жё漢字"));
    for (const std::string& text : cases) {
      const auto decoded = RoundTrip(symbology, text);
      ASSERT_TRUE(decoded) << symbology.Name << ": " << text;
      EXPECT_TRUE(decoded->HasEci) << symbology.Name << ": " << text;
      EXPECT_EQ(decoded->Text, text) << symbology.Name << " (" << text.size() << " bytes)";
      EXPECT_EQ(decoded->Bytes, text) << symbology.Name << ": " << testing::Hex(decoded->Bytes);
    }
  }
}

TEST(EciRoundTrip, SizeChoiceCountsTheDesignator) {
  // Each message just fills the smallest symbol without ECI; the ECI codewords need the next.
  std::unique_ptr<SymbolControl> dataMatrix = library::CreateControl("datamatrix");
  ASSERT_EQ(library::PutMessageBytes(*dataMatrix, "ABC"), kOk);  // 3 of the 3 codewords of 10 x 10
  EXPECT_EQ(dataMatrix->Regenerate(EntryPoint::PatternData).Chosen.SizeIndex, 0);
  ASSERT_FALSE(library::SetEci(*dataMatrix, 3));
  EXPECT_EQ(dataMatrix->Regenerate(EntryPoint::PatternData).Chosen.SizeIndex, 1);

  QrEncoder qr;
  const std::string bytes(14, 'a');  // version 1 at level M holds 14 bytes
  EXPECT_EQ(qr.Encode(bytes, QrEncodeOptions{}).Chosen.Version, 1);
  EXPECT_EQ(qr.Encode(bytes, QrEncodeOptions{.Eci = 3}).Chosen.Version, 2);

  auto pdf417 = std::make_unique<Pdf417Encoder>();
  Pdf417Options options{.ErrorCorrectionLevel = 0, .Mode = 1, .Columns = 1};
  const std::string text(2 * 6 * 3 - 2, 'A');  // 17 text codewords: 18 data codewords, 20 in all
  EXPECT_EQ(pdf417->Encode(text, options).Chosen.Rows, 20);
  options.Eci = 26;
  EXPECT_EQ(pdf417->Encode(text, options).Chosen.Rows, 22);
}

// ---- The designator as each standard writes it ----

DmEncodeOptions DmOptions(int32_t eci) {
  DmEncodeOptions options;
  options.Eci = eci;
  return options;
}

// The stream's first bits as '0' / '1'.
std::string LeadingBits(const gridlet::QrBitStream& stream, int32_t count) {
  std::string bits;
  for (int32_t i = 0; i < count; ++i) bits += (stream.Bytes[static_cast<size_t>(i / 8)] >> (7 - i % 8)) & 1 ? '1' : '0';
  return bits;
}

TEST(EciDesignator, QrCodeWritesTheEciModeAndOneToThreeBytes) {
  struct Case {
    int32_t Eci;
    std::string Bits;  // mode indicator 0111, then the designator
  };
  const Case cases[] = {
      {3, "0111" "00000011"},
      {127, "0111" "01111111"},
      {128, "0111" "10000000" "10000000"},
      {16383, "0111" "10111111" "11111111"},
      {16384, "0111" "11000000" "01000000" "00000000"},
      {999999, "0111" "11001111" "01000010" "00111111"},
  };
  const std::string message = "1";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  for (const Case& c : cases) {
    gridlet::QrBitStream stream;
    gridlet::BuildBitStream(bytes, gridlet::QrMode::Numeric, 2, 0, stream, {.Eci = c.Eci});
    // The numeric segment follows: mode 0001, count 1 in ten bits, the digit in four.
    EXPECT_EQ(LeadingBits(stream, static_cast<int32_t>(c.Bits.size()) + 18), c.Bits + "0001" "0000000001" "0001")
        << c.Eci;
    EXPECT_EQ(stream.BitCount, gridlet::MessageBitLength(1, gridlet::QrMode::Numeric, 2, {.Eci = c.Eci}) + 4) << c.Eci;
  }
}

TEST(EciDesignator, DataMatrixWritesCodeword241AndOneToThreeCodewords) {
  struct Case {
    int32_t Eci;
    std::vector<uint16_t> Codewords;  // then 'A' as 66
  };
  const Case cases[] = {
      {3, {241, 4}},           {126, {241, 127}},          {127, {241, 128, 1}},
      {16382, {241, 191, 254}}, {16383, {241, 192, 1, 1}}, {999999, {241, 207, 63, 129}},
  };
  auto encoder = std::make_unique<DmEncoder>();
  for (const Case& c : cases) {
    const EncodeResult result = encoder->Encode("A", DmOptions(c.Eci));
    ASSERT_TRUE(result) << c.Eci;
    std::vector<uint16_t> expected = c.Codewords;
    expected.push_back(66);
    EXPECT_EQ(std::vector<uint16_t>(result.Codewords.begin(), result.Codewords.begin() + expected.size()), expected)
        << c.Eci;
  }
  // After a structured append header, which must open the symbol.
  DmEncodeOptions appendedOptions = DmOptions(26);
  appendedOptions.StructuredAppend = {true, 1, 2};
  const EncodeResult appended = encoder->Encode("A", appendedOptions);
  ASSERT_TRUE(appended);
  EXPECT_EQ(std::vector<uint16_t>(appended.Codewords.begin(), appended.Codewords.begin() + 7),
            (std::vector<uint16_t>{233, 15, 1, 1, 241, 27, 66}));
}

TEST(EciDesignator, Pdf417WritesCodewords927To925) {
  struct Case {
    int32_t Eci;
    std::vector<uint16_t> Codewords;  // after the length descriptor
  };
  const Case cases[] = {
      {3, {927, 3}},          {899, {927, 899}},    {900, {926, 0, 0}},     {810899, {926, 899, 899}},
      {810900, {925, 0}},     {811799, {925, 899}},
  };
  auto encoder = std::make_unique<Pdf417Encoder>();
  for (const Case& c : cases) {
    const EncodeResult result = encoder->Encode("\xff", Pdf417Options{.Eci = c.Eci});
    ASSERT_TRUE(result) << c.Eci;
    std::vector<uint16_t> expected = c.Codewords;
    expected.insert(expected.end(), {901, 255});  // the byte, in byte compaction
    EXPECT_EQ(std::vector<uint16_t>(result.Codewords.begin() + 1, result.Codewords.begin() + 1 + expected.size()),
              expected)
        << c.Eci;
  }
  EXPECT_EQ(encoder->Encode("A", Pdf417Options{.Eci = 811800}).Failure, EncodeFailure::EciOutOfRange);
}

TEST(EciDesignator, HexmarkWritesTheEciCharacterAndOneToFourSymbolCharacters) {
  struct Case {
    int32_t Eci;
    std::vector<uint8_t> Codewords;  // then 'A' in code set A as 1
  };
  const Case cases[] = {
      {3, {27, 3}},           {31, {27, 31}},          {32, {27, 32, 32}},         {1023, {27, 47, 63}},
      {1024, {27, 48, 16, 0}}, {32767, {27, 55, 63, 63}}, {32768, {27, 56, 8, 0, 0}}, {999999, {27, 59, 52, 8, 63}},
  };
  for (const Case& c : cases) {
    hexmark::CodewordSequence sequence;
    const uint8_t a = 'A';
    hexmark::EncodeCodeSets(std::span(&a, 1), sequence, c.Eci);
    std::vector<uint8_t> expected = c.Codewords;
    expected.push_back(1);
    EXPECT_EQ(std::vector<uint8_t>(sequence.Words.begin(), sequence.Words.begin() + expected.size()), expected)
        << c.Eci;
  }
}

TEST(EciDesignator, EveryEncoderRefusesADesignatorOutOfRange) {
  for (const int32_t eci : {-2, kMaxEciDesignator + 1}) {
    EXPECT_EQ(QrEncoder().Encode("A", QrEncodeOptions{.Eci = eci}).Failure, EncodeFailure::EciOutOfRange);
    EXPECT_EQ(std::make_unique<DmEncoder>()->Encode("A", DmOptions(eci)).Failure,
              EncodeFailure::EciOutOfRange);
    EXPECT_EQ(std::make_unique<Pdf417Encoder>()->Encode("A", Pdf417Options{.Eci = eci}).Failure,
              EncodeFailure::EciOutOfRange);
    EXPECT_EQ(HexEncoder().Encode("A", HexOptions{.Eci = eci}).Failure, EncodeFailure::EciOutOfRange);
  }
}

// ---- The shared rule of the tool and the C library ----

TEST(UnicodeMessage, KeepsUtf8BytesAndAnnouncesEci26OnlyBeyondAscii) {
  std::unique_ptr<SymbolControl> control = library::CreateControl("qrcode");
  ASSERT_FALSE(library::PutMessage(*control, {library::MessageForm::Unicode, "Grüße"}));
  EXPECT_EQ(control->State().Message, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(control->State().Encoding.Eci, kEciUtf8);
  ASSERT_FALSE(library::PutMessage(*control, {library::MessageForm::Unicode, "plain"}));
  EXPECT_EQ(control->State().Encoding.Eci, kNoEci);

  // Not UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF.
  for (const std::string bad : {"a\x80", "ab\xE6\x97", "\xC0\xAF", "x\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    const Error refused = library::PutMessage(*control, {library::MessageForm::Unicode, bad});
    EXPECT_EQ(refused.Code, automation::kInvalidArgument) << testing::Hex(bad);
    EXPECT_EQ(control->State().Message, "plain");
  }
  EXPECT_EQ(FirstInvalidUtf8("ab\xE6\x97"), 2u);
  EXPECT_EQ(FirstInvalidUtf8("\xF0\x9F\x8C\x8A\xEF\xBF\xBF"), std::nullopt);

  std::unique_ptr<SymbolControl> linear = library::CreateControl("linear");
  EXPECT_EQ(library::PutMessage(*linear, {library::MessageForm::Unicode, "Ω"}).Code, kNotImplemented);
  EXPECT_EQ(library::SetEci(*linear, 3).Code, kNotImplemented);
  EXPECT_EQ(library::SetEci(*control, 1000000).Code, automation::kInvalidArgument);
  EXPECT_EQ(control->State().Encoding.Eci, kNoEci);
}

}  // namespace
}  // namespace tarn
