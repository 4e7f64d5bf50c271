#include "gridlet/qr_encoder.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <random>
#include <string>
#include <vector>

#include "gridlet/qr_bit_stream.h"
#include "tests/support/decoders.h"

namespace tarn {
namespace {

using gridlet::QrMode;

// The standard-orientation matrix M(r, c) = P(c, n - 1 - r) behind a pattern.
uint8_t StandardModule(const ModulePattern& p, int r, int c) { return p.IsDark(c, p.Columns - 1 - r); }

// A message of exactly length characters of one mode, varied by seed; never contains NUL.
std::string MessageOf(QrMode mode, int length, uint32_t seed) {
  static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::mt19937 random(seed);
  std::string message;
  for (int i = 0; i < length; ++i) {
    switch (mode) {
      case QrMode::Numeric: message += static_cast<char>('0' + random() % 10); break;
      case QrMode::Alphanumeric: message += kAlphanumeric[random() % 45]; break;
      case QrMode::Byte: message += static_cast<char>(1 + random() % 255); break;
    }
  }
  // One lower-case letter keeps a byte message in Byte mode whatever the random bytes were.
  if (mode == QrMode::Byte && length > 0) message[0] = 'q';
  return message;
}

// The longest message of a mode that fits a version and level, less slack characters.
int LengthFor(QrMode mode, int version, int level, int slack) {
  int longest = 0;
  while (gridlet::MessageBitLength(longest + 1, mode, version) <= gridlet::VersionInfo(version).DataBits(level)) ++longest;
  return std::max(0, longest - slack);
}

QrMode ModeFor(int k) { return std::array<QrMode, 3>{QrMode::Numeric, QrMode::Alphanumeric, QrMode::Byte}[k % 3]; }

TEST(QrEncoder, RefusesOptionsOutsideTheirRanges) {
  QrEncoder encoder;
  using F = EncodeFailure;
  const std::pair<QrEncodeOptions, EncodeFailure> bad[] = {
      {{-1, 1, 0}, F::VersionOutOfRange},     {{41, 1, 0}, F::VersionOutOfRange}, {{0, -1, 0}, F::LevelOutOfRange},
      {{0, 4, 0}, F::LevelOutOfRange},        {{0, 1, 9}, F::MaskOutOfRange},     {{-32768, 1, 0}, F::VersionOutOfRange},
      {{0, 1, 32767}, F::MaskOutOfRange}};
  for (const auto& [options, failure] : bad) {
    ASSERT_TRUE(encoder.Encode("12", {}));
    const EncodeResult result = encoder.Encode("12", options);
    EXPECT_EQ(result.Failure, failure) << options.Version << " " << options.Level << " " << options.Mask;
    EXPECT_EQ(result.Chosen.Version, -1);
    EXPECT_EQ(result.Chosen.Mask, -1);
    EXPECT_TRUE(result.Codewords.empty());
  }
  // A mask below 1 is automatic.
  QrEncoder automatic;
  const int32_t automaticMask = automatic.Encode("HELLO WORLD", {}).Chosen.Mask;
  for (int16_t mask : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
    const EncodeResult result = encoder.Encode("HELLO WORLD", {0, 1, mask});
    ASSERT_TRUE(result);
    EXPECT_EQ(result.Chosen.Mask, automaticMask);
  }
}

TEST(QrEncoder, ReadsUpToTheFirstNulAndFailsWhenNothingFits) {
  QrEncoder encoder;
  const EncodeResult first = encoder.Encode(std::string_view("01234567\0ABC", 12), {1, 1, 1});
  ASSERT_TRUE(first);
  const std::vector<uint16_t> expected = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236,
                                          17, 236, 17, 165, 36, 212, 193, 237, 54, 199, 135, 44, 85};
  EXPECT_EQ(std::vector<uint16_t>(first.Codewords.begin(), first.Codewords.end()), expected);
  EXPECT_EQ(first.Chosen.Version, 1);
  EXPECT_EQ(first.Chosen.Mask, 0);
  EXPECT_EQ(first.Chosen.ErrorCorrection, 1);

  EXPECT_EQ(encoder.Encode(std::string(2954, 'a'), {0, 0, 0}).Failure, EncodeFailure::NoSymbolFits);
  EXPECT_FALSE(encoder.Encode(std::string(20000, '7'), {0, 0, 0}));
  EXPECT_EQ(encoder.Encode(std::string(7089, '7'), {0, 0, 0}).Chosen.Version, 40);
  EXPECT_FALSE(encoder.Encode(std::string(7090, '7'), {0, 0, 0}));
  // An empty message is a valid symbol.
  const auto empty = encoder.Encode("", {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.Symbol.Rows, 21);
}

TEST(QrEncoder, PatternIsTurnedAQuarterTurn) {
  QrEncoder encoder;
  for (int16_t version : {int16_t{1}, int16_t{10}, int16_t{40}}) {
    const auto pattern = encoder.Encode("123", {version, 2, 0});
    ASSERT_TRUE(pattern);
    const int n = 17 + 4 * version;
    EXPECT_EQ(pattern.Chosen.Version, version);
    EXPECT_EQ(pattern.Symbol.Rows, n);
    EXPECT_EQ(pattern.Symbol.Columns, n);
    // Finder patterns (dark 7 x 7 outline) at the top-left, top-right and bottom-right corners;
    // the bottom-left corner holds the dark module of the standard orientation instead.
    for (auto [r0, c0] : std::vector<std::pair<int, int>>{{0, 0}, {0, n - 7}, {n - 7, n - 7}})
      for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(pattern.Symbol.IsDark(r0, c0 + k) && pattern.Symbol.IsDark(r0 + 6, c0 + k) &&
                    pattern.Symbol.IsDark(r0 + k, c0) && pattern.Symbol.IsDark(r0 + k, c0 + 6))
            << version << " corner " << r0 << "," << c0;
        EXPECT_FALSE(pattern.Symbol.IsDark(r0 + 1, c0 + 1 + k % 5));
      }
    EXPECT_TRUE(pattern.Symbol.IsDark(8, 7));  // M(n - 8, 8)
    EXPECT_TRUE(StandardModule(pattern.Symbol, n - 8, 8));
  }
}

// libqrencode, given one segment of the same mode and the version as its minimum, builds the
// same codewords; with the mask it chose, our matrix must equal its matrix module for module.
TEST(QrEncoder, EqualsLibqrencodeForEveryVersionAndLevel) {
  QrEncoder encoder;
  for (int version = 1; version <= 40; ++version)
    for (int level = 0; level < 4; ++level) {
      const QrMode mode = ModeFor(version + level);
      const std::string message = MessageOf(mode, LengthFor(mode, version, level, (version + level) % 3 * 5),
                                            static_cast<uint32_t>(version * 4 + level));
      QRinput* input = QRinput_new2(version, static_cast<QRecLevel>(level));
      ASSERT_NE(input, nullptr);
      const QRencodeMode theirMode = mode == QrMode::Numeric ? QR_MODE_NUM : mode == QrMode::Alphanumeric ? QR_MODE_AN : QR_MODE_8;
      ASSERT_EQ(QRinput_append(input, theirMode, static_cast<int>(message.size()),
                               reinterpret_cast<const unsigned char*>(message.data())), 0);
      QRcode* theirs = QRcode_encodeInput(input);
      QRinput_free(input);
      ASSERT_NE(theirs, nullptr) << version << "-" << level;
      ASSERT_EQ(theirs->version, version);
      const int n = theirs->width;
      // Their mask number, from the first format information copy (row 8, columns 0 to 4).
      uint32_t head = 0;
      for (int c = 0; c <= 4; ++c) head = (head << 1) | (theirs->data[8 * n + c] & 1u);
      const int mask = static_cast<int>((head ^ (0x5412u >> 10)) & 7u);
      const auto ours = encoder.Encode(message, {static_cast<int16_t>(version), static_cast<int16_t>(level),
                                                 static_cast<int16_t>(mask + 1)});
      ASSERT_TRUE(ours);
      ASSERT_EQ(ours.Symbol.Rows, n);
      int differing = 0;
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) differing += StandardModule(ours.Symbol, r, c) != (theirs->data[r * n + c] & 1u);
      EXPECT_EQ(differing, 0) << "version " << version << " level " << level << " mask " << mask;
      QRcode_free(theirs);
    }
}

struct RoundTrip {
  int version, level, mask;
  QrMode mode;
};

// Encodes, draws and reads back with zxing-cpp and zbar.
void ExpectRoundTrip(QrEncoder& encoder, const RoundTrip& t, int slack) {
  const std::string message = MessageOf(t.mode, LengthFor(t.mode, t.version, t.level, slack),
                                        static_cast<uint32_t>(t.version * 97 + t.level * 13 + t.mask));
  const std::string what = "version " + std::to_string(t.version) + " level " + std::to_string(t.level) +
                           " mask option " + std::to_string(t.mask) + " mode " + std::to_string(static_cast<int>(t.mode));
  const auto pattern = encoder.Encode(message, {static_cast<int16_t>(t.version), static_cast<int16_t>(t.level),
                                                static_cast<int16_t>(t.mask)});
  ASSERT_TRUE(pattern) << what;
  ASSERT_EQ(pattern.Chosen.Version, t.version) << what;
  if (t.mask >= 1) {
    EXPECT_EQ(pattern.Chosen.Mask, t.mask - 1) << what;
  }
  const auto image = testing::RasterizePattern(pattern.Symbol, t.version > 20 ? 3 : 4, 4);
  const auto zxing = testing::DecodeWithZxing(image, "QRCode");
  ASSERT_TRUE(zxing) << what;
  EXPECT_EQ(testing::Hex(zxing->Bytes), testing::Hex(message)) << what;
  const auto zbar = testing::DecodeWithZbar(image);
  ASSERT_TRUE(zbar) << what;
  EXPECT_EQ(testing::Hex(zbar->Bytes), testing::Hex(message)) << what;
}

TEST(QrEncoderRoundTrip, EveryVersion) {
  // Each version once, with the level, mode and mask option (0 = automatic) varying along.
  QrEncoder encoder;
  for (int version = 1; version <= 40; ++version)
    ExpectRoundTrip(encoder, {version, version % 4, version % 9, ModeFor(version)}, version % 7);
}

TEST(QrEncoderRoundTrip, EveryLevelAndMaskAtAFewVersions) {
  QrEncoder encoder;
  for (int version : {1, 7, 23})
    for (int level = 0; level < 4; ++level)
      for (int mask = 0; mask <= 8; ++mask) ExpectRoundTrip(encoder, {version, level, mask, ModeFor(level + mask)}, mask);
}

// GS1 data in each mode reads back with FNC1 in first position (symbology identifier ]Q3) and
// its separators as GS bytes, a literal '%' next to one included. zxing-cpp 1.4 drops whatever
// follows a "%%" in an FNC1 symbol (fixed upstream by its pull request 675, late 2023), so zbar
// alone reads the bytes of those.
TEST(QrEncoderRoundTrip, Gs1ElementDataInEachMode) {
  QrEncoder encoder;
  const std::vector<std::string> messages = {"0109501101530003", "0109501101530003" "10ABC\x1D" "21A1",
                                             "10ABC%\x1D" "21A%1", "10abc\x1D" "21x%y\x1D" "3012",
                                             std::string(400, '9')};
  for (const std::string& message : messages) {
    const auto pattern = encoder.Encode(message, {.Gs1 = true});
    ASSERT_TRUE(pattern) << testing::Hex(message);
    const auto image = testing::RasterizePattern(pattern.Symbol, 4, 4);
    const auto zxing = testing::DecodeWithZxing(image, "QRCode");
    ASSERT_TRUE(zxing) << testing::Hex(message);
    EXPECT_EQ(zxing->SymbologyIdentifier, "]Q3");
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(message.data()), message.size());
    const bool escapedPercent =
        gridlet::AnalyseMode(bytes, true) == QrMode::Alphanumeric && message.find('%') != std::string::npos;
    if (!escapedPercent) {
      EXPECT_EQ(testing::Hex(zxing->Bytes), testing::Hex(message));
    }
    const auto zbar = testing::DecodeWithZbar(image);
    ASSERT_TRUE(zbar) << testing::Hex(message);
    EXPECT_EQ(testing::Hex(zbar->Bytes), testing::Hex(message));
  }
}

}  // namespace
}  // namespace tarn
