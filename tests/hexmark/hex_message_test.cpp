// Message assembly: tilde escapes, carrier fields, the mode check and the packed primary message,
// and the encoder's decisions (refusals, mode write-back, module grid).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hexmark/hex_module_map.h"
#include "hexmark/hex_encoder.h"
#include "hexmark/hex_message.h"

namespace tarn::hexmark {
namespace {

// Copies the text into a byte buffer that PrepareHexMessage rewrites in place, then keeps only the
// returned length, because escapes shrink the message.
std::string Prepare(std::string text, bool tilde = true) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  const size_t length = PrepareHexMessage(bytes, tilde);
  return {bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)};
}

TEST(HexMessage, TildeEscapes) {
  struct Case { std::string In; std::string Out; };
  // An escape is ~d or ~D followed by three characters, valued 100a + 10b + c from their offsets
  // to '0'. Values above 255 become 0, negative ones keep their low 8 bits, and anything shorter
  // or with another letter stays as written. In '~~d065' the first tilde stays literal and the
  // second starts the escape.
  const Case cases[] = {
      {"~d065", "A"},
      {"x~D066y", "xBy"},
      {"~d300", std::string(1, '\0')},
      {"~d255~d256", std::string("\xFF\0", 2)},
      {"~x065", "~x065"},
      {"A~d06", "A~d06"},
      {"~d06", "~d06"},
      {"~~d065", "~A"},
      {"~d0/9", "\xFF"},  // 0 - 10 + 9 = -1, low 8 bits
      {"~d\xFF\xFF\xFF", std::string(1, '\0')},  // unsigned bytes: a large value, so 0
  };
  for (const Case& c : cases) EXPECT_EQ(Prepare(c.In), c.Out) << c.In;
  // With tilde handling off, the text passes through untouched.
  EXPECT_EQ(Prepare("~d065", false), "~d065");
}

TEST(HexMessage, TildeNegativeValueKeepsLowBits) {
  // "~d!00": 100 * ('!' - '0') = -1500; its low 8 bits are 0x24.
  EXPECT_EQ(Prepare("~d!00"), std::string(1, static_cast<char>(-1500 & 0xFF)));
}

struct Carrier {
  std::string Postal, Country, Service, Secondary;
};

// Sizes the secondary buffer one byte larger than the message and copies each field into a string
// before the buffer goes out of scope.
Carrier Take(const std::string& message, const CarrierFields& properties = {}) {
  std::vector<uint8_t> secondary(message.size() + 1);
  const auto result = TakeCarrierFields({reinterpret_cast<const uint8_t*>(message.data()), message.size()},
                                        properties, secondary);
  return {std::string(result.Fields.PostalCode), std::string(result.Fields.CountryCode),
          std::string(result.Fields.ServiceClass),
          std::string(secondary.begin(), secondary.begin() + static_cast<ptrdiff_t>(result.SecondaryLength))};
}

// Nine bytes in all: the seven-byte start plus '96'. The carrier-field code keeps this header in
// front of the secondary message.
const std::string kHeader = std::string("[)>\x1e" "01\x1d", 7) + "96";

TEST(HexMessage, CarrierFieldsFromTheMessage) {
  struct Case { const char* Name; std::string Message; Carrier Expected; };
  // Fields split at GS (0x1d): postal, country and service come from the first three pieces. The
  // secondary is the header, when all nine header bytes are present, followed by whatever remains
  // after the third GS. Without separators the whole message is the postal code. With only seven
  // header bytes the start counts as ordinary text, so the postal code takes its first six bytes.
  const Case cases[] = {
      {"header and tracking text", kHeader + "12345\x1d" "840\x1d" "001\x1dTRACK",
       {"12345", "840", "001", kHeader + "TRACK"}},
      {"no header", "12345\x1d" "840\x1d" "001\x1dTRACK", {"12345", "840", "001", "TRACK"}},
      {"no separators", "A1B2", {"A1B2", "", "", ""}},
      {"ends before the third GS", kHeader + "12\x1d" "840", {"12", "840", "", kHeader}},
      {"empty fields", "\x1d\x1d\x1dX", {"", "", "", "X"}},
      {"header start without nine bytes", std::string("[)>\x1e" "01\x1d", 7) + "1",
       {std::string("[)>\x1e" "01", 6), "1", "", ""}},
  };
  for (const Case& c : cases) {
    const Carrier got = Take(c.Message);
    EXPECT_EQ(got.Postal, c.Expected.Postal) << c.Name;
    EXPECT_EQ(got.Country, c.Expected.Country) << c.Name;
    EXPECT_EQ(got.Service, c.Expected.Service) << c.Name;
    EXPECT_EQ(got.Secondary, c.Expected.Secondary) << c.Name;
  }
}

TEST(HexMessage, CarrierFieldsFromTheProperties) {
  // When all three fields come from the properties, the message is not split, and the secondary
  // keeps it whole with its separators.
  const Carrier got = Take("12\x1d" "34\x1d" "56\x1dX", {"99", "1", "2"});
  EXPECT_EQ(got.Postal, "99");
  EXPECT_EQ(got.Country, "1");
  EXPECT_EQ(got.Service, "2");
  EXPECT_EQ(got.Secondary, "12\x1d" "34\x1d" "56\x1dX");
}

TEST(HexMessage, ModeCheckAndNumbers) {
  // Mode 2 becomes 3 only when the postal code holds a non-digit. An empty code stays in mode 2,
  // and other modes come back unchanged.
  EXPECT_EQ(CheckCarrierMode(2, "12345"), 2);
  EXPECT_EQ(CheckCarrierMode(2, ""), 2);
  EXPECT_EQ(CheckCarrierMode(2, "A1B2C3"), 3);
  EXPECT_EQ(CheckCarrierMode(3, "12345"), 3);
  EXPECT_EQ(CheckCarrierMode(4, "ABC"), 4);
  // An empty string reads as 0, and one to three digits give values up to 999. Four digits,
  // letters or a leading space give nullopt.
  EXPECT_EQ(CarrierNumber(""), 0);
  EXPECT_EQ(CarrierNumber("001"), 1);
  EXPECT_EQ(CarrierNumber("999"), 999);
  EXPECT_EQ(CarrierNumber("1000"), std::nullopt);
  EXPECT_EQ(CarrierNumber("8a"), std::nullopt);
  EXPECT_EQ(CarrierNumber(" 1"), std::nullopt);
}

TEST(HexMessage, PackedPrimaryMessages) {
  struct Case { int Mode; std::string Postal; int Country, Service; PrimaryMessage Words; };
  // Each primary message is ten words, and the low four bits of the first word hold the mode (18 &
  // 15 = 2). Mode 3 postal codes are cut to six characters and empty ones padded with spaces; mode
  // 2 codes are cut to nine digits.
  const Case cases[] = {
      {2, "12345", 840, 1, {18, 14, 48, 0, 0, 16, 1, 18, 7, 0}},
      {3, "B1050", 840, 1, {3, 8, 28, 13, 28, 44, 0, 18, 7, 0}},
      {3, "B1050XYZ", 840, 1, {3, 6, 28, 13, 28, 44, 0, 18, 7, 0}},  // cut to B1050X
      {2, "", 0, 0, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, "", 0, 0, {3, 8, 8, 8, 8, 8, 8, 0, 0, 0}},  // six spaces
      {2, "1234567890", 0, 0, {18, 5, 13, 47, 53, 17, 2, 0, 0, 0}},  // cut to 9 digits
  };
  for (const Case& c : cases) EXPECT_EQ(PackPrimary(c.Mode, c.Postal, c.Country, c.Service), c.Words) << c.Postal;
}

}  // namespace
}  // namespace tarn::hexmark

namespace tarn {
namespace {

// Returns count symbol words starting at index first.
std::vector<int> Words(const HexEncoder& encoder, int first, int count) {
  const auto words = encoder.SymbolWords();
  return {words.begin() + first, words.begin() + first + count};
}

TEST(HexEncoder, CarrierMessageFromProperties) {
  HexEncoder encoder;
  HexOptions options{.Mode = 2, .ZipCode = "12345", .CountryCode = "840", .ServiceClass = "001"};
  const EncodeResult result = encoder.Encode("TRACK", options);
  ASSERT_TRUE(result);
  // The first ten words equal PackPrimary(2, "12345", 840, 1) from the packing test; the rest
  // carry the secondary message.
  EXPECT_EQ(Words(encoder, 0, 20), (std::vector<int>{18, 14, 48, 0, 0, 16, 1, 18, 7, 0,
                                                     7, 20, 20, 8, 32, 10, 40, 46, 50, 47}));
  // The result's codewords match the words the encoder keeps.
  EXPECT_EQ(std::vector<int>(result.Codewords.begin(), result.Codewords.begin() + 20), Words(encoder, 0, 20));
  EXPECT_EQ(result.Chosen.Mode, 2);
  EXPECT_FALSE(result.WriteBacks.Mode);
}

TEST(HexEncoder, Mode2PostalCodeWithNonDigitSwitchesToMode3) {
  HexEncoder encoder;
  HexOptions options{.Mode = 2, .ZipCode = "A1B2C3", .CountryCode = "840", .ServiceClass = "001"};
  const EncodeResult result = encoder.Encode("X", options);
  ASSERT_TRUE(result);
  // A postal code with letters in mode 2 is written back as mode 3 and encoded with 3 in the low
  // bits of word 0.
  EXPECT_EQ(result.WriteBacks.Mode, 3);
  EXPECT_EQ(result.Chosen.Mode, 3);
  EXPECT_EQ(encoder.SymbolWords()[0] & 15, 3);

  HexOptions fromMessage{.Mode = 2};
  // With no separators the whole message becomes the postal code, so 'AB12' triggers the switch as
  // well.
  EXPECT_EQ(encoder.Encode("AB12", fromMessage).WriteBacks.Mode, 3);
}

TEST(HexEncoder, ModesWriteTheirNumberIntoThePrimary) {
  HexEncoder encoder;
  for (int16_t mode : std::initializer_list<int16_t>{4, 5, 6}) {
    HexOptions options{.Mode = mode};
    const EncodeResult result = encoder.Encode("ABC", options);
    ASSERT_TRUE(result);
    // Modes 4, 5 and 6 put the bare mode number in word 0 and ask for no mode write-back.
    EXPECT_EQ(encoder.SymbolWords()[0], mode);
    EXPECT_FALSE(result.WriteBacks.Mode);
  }
  HexOptions options{.Mode = 4};
  ASSERT_TRUE(encoder.Encode("ABC", options));
  EXPECT_EQ(Words(encoder, 0, 20), (std::vector<int>{4, 1, 2, 3, 63, 33, 33, 33, 33, 33,
                                                     36, 55, 3, 2, 10, 60, 46, 38, 26, 33}));
}

TEST(HexEncoder, Refusals) {
  using F = EncodeFailure;
  struct Case { const char* Name; HexOptions Options; std::string Message; EncodeFailure Failure; };
  // Modes outside 2 to 6 are refused. Country and service codes must pass CarrierNumber, whether
  // they come from the options or from the message. Postal codes with lower case are refused in
  // both carrier modes.
  const Case cases[] = {
      {"mode below 2", {.Mode = 1}, "A", F::SymbolModeOutOfRange},
      {"mode above 6", {.Mode = 7}, "A", F::SymbolModeOutOfRange},
      {"country code with a letter", {.Mode = 2, .ZipCode = "123", .CountryCode = "8A"}, "", F::CountryCodeNotNumeric},
      {"country code of four digits", {.Mode = 2, .ZipCode = "123", .CountryCode = "1000"}, "",
       F::CountryCodeNotNumeric},
      {"class of service with a space", {.Mode = 3, .ZipCode = "AB", .ServiceClass = " 1"}, "",
       F::ServiceClassNotNumeric},
      {"class of service from the message", {.Mode = 2}, "123\x1d" "840\x1d" "1234\x1dX", F::ServiceClassNotNumeric},
      {"mode 3 postal code with lower case", {.Mode = 3, .ZipCode = "ab1"}, "", F::PostalCodeOutsideCodeSetA},
      {"mode 2 postal code with lower case", {.Mode = 2, .ZipCode = "ab1"}, "", F::PostalCodeOutsideCodeSetA},
  };
  HexEncoder encoder;
  for (Case c : cases) {
    const auto result = encoder.Encode(c.Message, c.Options);
    EXPECT_EQ(result.Failure, c.Failure) << c.Name;
    EXPECT_FALSE(FailureText(result.Failure).empty()) << c.Name;
  }
  // Carrier fields are not looked at outside modes 2 and 3.
  HexOptions mode4{.Mode = 4, .ZipCode = "ab", .CountryCode = "xyz"};
  EXPECT_TRUE(encoder.Encode("A", mode4));
}

TEST(HexEncoder, ReadsUpToTheFirstNulAndAtMost1021Bytes) {
  HexEncoder a, b;
  HexOptions options{.Mode = 4};
  // Input ends at the first NUL byte, so the bytes after it are dropped and the words match those
  // of 'AB'.
  ASSERT_TRUE(a.Encode(std::string_view("AB\0CD", 5), options));
  ASSERT_TRUE(b.Encode("AB", options));
  EXPECT_TRUE(std::equal(a.SymbolWords().begin(), a.SymbolWords().end(), b.SymbolWords().begin()));

  // An escaped NUL is part of the message.
  HexOptions tilde{.Mode = 4, .HandleTilde = true};
  ASSERT_TRUE(a.Encode("A~d000B", tilde));
  // The escaped NUL yields a 0 word, placed after A's word 1 and before B's word 2.
  EXPECT_EQ(Words(a, 1, 4), (std::vector<int>{1, 62, 0, 2}));

  const std::string huge(5000, 'a');
  // A 5000-byte message is accepted rather than refused.
  EXPECT_TRUE(a.Encode(huge, options));
}

TEST(HexEncoder, StructuredAppendOnlyWithAValidPosition) {
  HexEncoder encoder;
  HexOptions on{.Mode = 4, .StructuredAppend = true, .SymbolID = 2, .SymbolCount = 3};
  ASSERT_TRUE(encoder.Encode("ABC", on));
  // A valid position, 2 of 3, puts two words ahead of the message words. Position 4 of 3 is
  // ignored, and the words start with the message as they would without structured append.
  EXPECT_EQ(Words(encoder, 1, 4), (std::vector<int>{33, 10, 1, 2}));
  HexOptions invalid{.Mode = 4, .StructuredAppend = true, .SymbolID = 4, .SymbolCount = 3};
  ASSERT_TRUE(encoder.Encode("ABC", invalid));
  EXPECT_EQ(Words(encoder, 1, 4), (std::vector<int>{1, 2, 3, 63}));
}

TEST(HexModuleMap, NumberingAndFixedModules) {
  // Tallies each module number in the map: each of 1 to 864 must appear exactly once, while other
  // entries mark fixed modules or empty positions.
  std::vector<int> seen(865, 0);
  std::vector<std::pair<int, int>> alwaysDark;
  for (int r = 0; r < kHexRows; ++r)
    for (int c = 0; c < kHexColumns; ++c) {
      const int entry = HexModuleMap[r][c];
      if (entry > 0) ++seen[entry];
      if (entry == kHexAlwaysDark) alwaysDark.emplace_back(r, c);
      // Odd rows start half a module right, so their column 29 holds no module.
      if (r % 2 == 1 && c == 29) {
        EXPECT_EQ(entry, 0) << r;
      }
    }
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 864);
  const std::vector<std::pair<int, int>> expected{{0, 28},  {0, 29},  {9, 10},  {9, 11},  {10, 11},
                                                  {15, 7},  {16, 8},  {16, 20}, {17, 20}, {22, 10},
                                                  {22, 17}, {23, 10}, {23, 17}};
  // Thirteen always-dark positions, in row-major scan order.
  EXPECT_EQ(alwaysDark, expected);
  EXPECT_EQ(HexModuleMap[16][14], kHexBullseyeCentre);
  EXPECT_EQ(HexModuleMap[9][28], 829);
  EXPECT_EQ(HexModuleMap[32][0], 738);
  EXPECT_EQ(HexModuleMap[32][29], 863);
}

TEST(HexEncoder, ModuleGridFollowsTheCodewords) {
  HexEncoder encoder;
  HexOptions options{.Mode = 4};
  ASSERT_TRUE(encoder.Encode("Hexagonal modules", options));
  const ModulePattern grid = encoder.Modules();
  ASSERT_EQ(grid.Rows, 33);
  ASSERT_EQ(grid.Columns, 30);
  const auto words = encoder.SymbolWords();
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 30; ++c) {
      const int entry = HexModuleMap[r][c];
      // An entry of -1 is always dark. Module number n shows bit (n − 1) mod 6 of word (n − 1) /
      // 6, counted from the top of six bits. For example, n = 4 reads word 0 shifted right by 2,
      // which is set for mode 4 (000100).
      const bool dark = entry == -1 || (entry > 0 && ((words[(entry - 1) / 6] >> (5 - (entry - 1) % 6)) & 1));
      EXPECT_EQ(grid.IsDark(r, c), dark) << r << "," << c;
    }
  // Codeword 0 (the mode, 4 = 000100) shows in bits 1..6: only bit 4 is dark.
  EXPECT_FALSE(grid.IsDark(15, 19));  // bit 1
  EXPECT_TRUE(grid.IsDark(10, 16));   // bit 4 (value 4)
}

}  // namespace
}  // namespace tarn
