/*
 * Tests for the PDF417 encoder: the codewords it builds for each compaction mode and
 * error-correction level, tilde escapes and the NUL cut when preparing the message, the columns,
 * rows and mode it writes back, its limits and failures, and the module rows and element widths it
 * lays out. Helpers read a built symbol back. DataRegion slices the codewords by the length
 * descriptor, ReadRowWords decodes each 17-module word against the cluster tables, and RowString
 * spells a row as '1' and '0'. Each test reuses one encoder for several Encode calls, so each call
 * must replace the previous symbol; a rejected one leaves it empty.
 */
#include "stackline/pdf417_encoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stackline/pdf417_patterns.h"

namespace tarn {
namespace {

using Codewords = std::vector<uint16_t>;

// Lets tests write bytes above 127 as plain numbers; each value is narrowed to char.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The encoder keeps about 100 KB of working storage; one per test on the heap.
class Pdf417EncoderTest : public ::testing::Test {
 protected:
  // The whole symbol: data region, padding and error correction.
  Codewords All() const { return Codewords(encoder->Codewords().begin(), encoder->Codewords().end()); }
  // The data region: the length descriptor says how long it is.
  Codewords DataRegion() const {
    const auto all = encoder->Codewords();
    // The first codeword counts itself and the rest of the data region, e.g. {4, 901, 49, 50, 927,
    // ...} yields 4, 901, 49, 50; call it only after a successful Encode, since the list must not
    // be empty.
    return Codewords(all.begin(), all.begin() + all[0]);
  }
  std::unique_ptr<Pdf417Encoder> encoder = std::make_unique<Pdf417Encoder>();
};

// Reads the codeword values back out of the module rows: each 17-module word after the start
// pattern must be a pattern of the row's cluster (0, 3, 6, 0, ...).
std::vector<Codewords> ReadRowWords(const Pdf417Encoder& encoder) {
  const ModulePattern modules = encoder.Modules();
  // Words after the start pattern: the left row indicator, the data columns and, unless truncated,
  // the right row indicator.
  const int words = encoder.DataColumns() + (encoder.Truncated() ? 1 : 2);
  std::vector<Codewords> rows;
  for (int r = 0; r < modules.Rows; ++r) {
    const auto& cluster = kPdf417ClusterPatterns[static_cast<size_t>(r % 3)];
    Codewords row;
    for (int w = 0; w < words; ++w) {
      uint32_t bits = 0;
      // Word w's 17 modules start at 17 + 17w, just past the 17-module start pattern, and are
      // packed most significant first.
      for (int m = 0; m < 17; ++m) bits = bits << 1 | (modules.IsDark(r, 17 + 17 * w + m) ? 1u : 0u);
      int value = -1;
      // All 929 values are searched; a word with no match keeps -1.
      for (int v = 0; v < 929; ++v)
        if (cluster[static_cast<size_t>(v)] == bits) value = v;
      row.push_back(static_cast<uint16_t>(value));  // 65535 marks a word outside the cluster
    }
    rows.push_back(row);
  }
  return rows;
}

std::string RowString(const ModulePattern& modules, int r) {
  std::string out;
  for (int c = 0; c < modules.Columns; ++c) out += modules.IsDark(r, c) ? '1' : '0';
  return out;
}

TEST_F(Pdf417EncoderTest, FreshControlSymbol) {
  Pdf417Options options;
  const EncodeResult result = encoder->Encode("12", options);
  ASSERT_TRUE(result);
  // The data region (descriptor 4, latch 901 and the bytes 49 and 50) plus eight error-correction
  // words make 12, which fills 4 rows of 3 columns.
  EXPECT_EQ(All(), (Codewords{4, 901, 49, 50, 927, 827, 662, 519, 846, 850, 132, 724}));
  // The result carries the same codewords as the encoder.
  EXPECT_EQ(Codewords(result.Codewords.begin(), result.Codewords.end()), All());
  EXPECT_EQ(encoder->RowCount(), 4);
  EXPECT_EQ(encoder->DataColumns(), 3);
  EXPECT_EQ(result.Chosen.Rows, 4);
  EXPECT_EQ(result.Chosen.DataColumns, 3);
  EXPECT_EQ(result.WriteBacks.Columns, 3);
  EXPECT_EQ(result.WriteBacks.Mode, 0);
}

// One Encode input and its expectations; Rows is checked through Codewords size = Rows x Columns.
struct DataRegionCase {
  std::string Message;
  int16_t Mode;
  int16_t Level;
  int16_t Columns;
  bool Tilde;
  Codewords Expected;
  int32_t Rows;
};

TEST_F(Pdf417EncoderTest, DataRegions) {
  const std::string ff18(18, '\xFF');
  // Each symbol holds its data region plus 2^(level + 1) error-correction words: "PDF417" at level
  // 1 has 6 + 4 = 10 words, 5 rows of 2, and "ABCDEFG" at level 0 has 8 + 2 = 10, 10 rows of 1.
  // The empty message is only the descriptor in modes 1 and 2, but 924 and padding in mode 0.
  const std::vector<DataRegionCase> cases = {
      {"12", 1, 2, 3, false, {4, 841, 89, 900}, 4},
      {"12", 2, 2, 3, false, {4, 841, 89, 900}, 4},
      {"1234", 1, 2, 3, false, {4, 841, 63, 149}, 4},
      {"PDF417", 1, 2, 3, false, {7, 453, 178, 121, 239, 900, 900}, 5},
      {"PDF417", 1, 1, 2, false, {6, 453, 178, 121, 239, 900}, 5},
      {"Sample PDF417 barcode", 1, 2, 3, false,
       {16, 567, 12, 461, 148, 808, 453, 178, 121, 236, 811, 17, 74, 94, 900, 900}, 8},
      {"GetActualRC", 1, 2, 3, false, {10, 207, 139, 810, 79, 600, 357, 537, 89, 900}, 6},
      {"~d000~d001", 2, 2, 3, true, {7, 901, 0, 1, 900, 900, 900}, 5},
      {ff18, 2, 2, 3, false,
       {19, 924, 429, 11, 71, 222, 855, 429, 11, 71, 222, 855, 429, 11, 71, 222, 855, 900, 900}, 9},
      {"", 1, 2, 3, false, {1}, 3},
      {"", 2, 2, 3, false, {1}, 3},
      {"", 0, 2, 3, false, {4, 924, 900, 900}, 4},
      // Seven bytes: one group of six, one single byte, latch 901.
      {"ABCDEFG", 0, 0, 1, false, {8, 901, 109, 326, 368, 127, 330, 71}, 10},
      // Auto: text, a byte run, text again in Alpha (the Lower latch does not carry over).
      {Bytes({'a', 200, 'a'}), 2, 0, 3, false, {7, 810, 901, 200, 900, 810, 900}, 3},
      // Punctuation shift, Mixed latch and back to Alpha, Alpha shift from Lower.
      {"a!B1C", 2, 0, 2, false, {6, 810, 880, 811, 841, 842}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    Pdf417Options options;
    options.Mode = c.Mode;
    options.ErrorCorrectionLevel = c.Level;
    options.Columns = c.Columns;
    options.HandleTilde = c.Tilde;
    ASSERT_TRUE(encoder->Encode(c.Message, options));
    EXPECT_EQ(DataRegion(), c.Expected);
    EXPECT_EQ(encoder->RowCount(), c.Rows);
    EXPECT_EQ(encoder->DataColumns(), c.Columns);
    EXPECT_EQ(static_cast<int>(encoder->Codewords().size()), c.Rows * c.Columns);
  }
}

TEST_F(Pdf417EncoderTest, TextModeMeetingByteSwitchesToAuto) {
  Pdf417Options options;
  options.Mode = 1;
  const EncodeResult result = encoder->Encode(Bytes({'x', 233}), options);
  ASSERT_TRUE(result);
  // Mode 1 cannot hold byte 233, so the encoder switches to mode 2 and writes that back.
  EXPECT_EQ(result.WriteBacks.Mode, 2);
  EXPECT_EQ(DataRegion(), (Codewords{7, 833, 901, 233, 900, 900, 900}));
}

TEST_F(Pdf417EncoderTest, TildeEscapes) {
  // An escape is ~d or ~D plus three bytes; 256, 1x5 and -01 all give 0xFF, and a tilde that does
  // not start a complete escape stays as it is, so "~~d066" keeps the first tilde.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"~d065", "A"},
      {"~D065x", "Ax"},
      {"~d256", "\xFF"},
      {"~d1x5", "\xFF"},
      {"~d-01", "\xFF"},
      {Bytes({'~', 'd', '2', '0', 0x80}), Bytes({24})},  // bytes above 127 count as negative
      {"~d000", Bytes({0})},
      {"ab~d06", "ab~d06"},  // fewer than four bytes after the tilde
      {"~~d066", "~B"},
      {"~x065", "~x065"},
      {"~d065~d066~d067", "ABC"},
  };
  for (const auto& [message, prepared] : cases) {
    SCOPED_TRACE(message);
    Pdf417Options options;
    options.HandleTilde = true;
    ASSERT_TRUE(encoder->Encode(message, options));
    const auto bytes = encoder->PreparedMessage();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), prepared);
  }
  // Without HandleTilde the five bytes pass through unchanged.
  Pdf417Options plain;
  ASSERT_TRUE(encoder->Encode("~d065", plain));
  EXPECT_EQ(encoder->PreparedMessage().size(), 5u);
}

TEST_F(Pdf417EncoderTest, MessageEndsAtFirstNul) {
  Pdf417Options options;
  // The view holds five bytes, but preparation stops at the NUL.
  ASSERT_TRUE(encoder->Encode(std::string_view("ab\0cd", 5), options));
  EXPECT_EQ(encoder->PreparedMessage().size(), 2u);
}

TEST_F(Pdf417EncoderTest, ColumnsWriteBack) {
  struct Case {
    std::string Message;
    int16_t Mode;
    int16_t Columns;
    bool Succeeds;
    int16_t ColumnsAfter;
    int32_t Rows;
  };
  // Columns of 0, 31 and -4 give way for "12" to the 3 it uses; failed encodes still write back a
  // column count.
  const std::vector<Case> cases = {
      {"12", 0, 0, true, 3, 4},
      {"12", 0, 31, true, 3, 4},
      {"12", 0, -4, true, 3, 4},
      {std::string(382, 'A'), 1, 1, true, 3, 67},  // n = 200
      {std::string(2000, 'a'), 1, 3, false, 12, 0},  // n = 1010: 85 x 12 > 928
      {std::string(3300, '\x01'), 0, 3, false, 31, 0},  // n = 2760: 92 rows at 30 columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message.size());
    Pdf417Options options;
    options.Mode = c.Mode;
    options.Columns = c.Columns;
    const EncodeResult result = encoder->Encode(c.Message, options);
    EXPECT_EQ(result.Built(), c.Succeeds);
    EXPECT_EQ(result.WriteBacks.Columns, c.ColumnsAfter);
    EXPECT_EQ(encoder->RowCount(), c.Rows);
  }
}

TEST_F(Pdf417EncoderTest, OverlongMessagesCountEveryCodeword) {
  Pdf417Options options;
  options.Mode = 1;
  EXPECT_FALSE(encoder->Encode(std::string(2000, 'a'), options));
  // The count is kept even though no symbol fits.
  EXPECT_EQ(encoder->CodewordsNeeded(), 1010);
  options = {};
  const EncodeResult result = encoder->Encode(std::string(20000, '\xFE'), options);
  EXPECT_EQ(result.Failure, EncodeFailure::NoSymbolFits);
  EXPECT_EQ(encoder->PreparedMessage().size(), static_cast<size_t>(Pdf417Encoder::kMaxMessageBytes));
  // 14994 / 6 * 5 is 12495, five codewords per six-byte group, as in the ff18 case of DataRegions.
  EXPECT_EQ(encoder->CodewordsNeeded(), 2 + 14994 / 6 * 5 + 5 + 8);
  EXPECT_EQ(result.WriteBacks.Columns, 31);
}

TEST_F(Pdf417EncoderTest, RejectedOptionsLeaveEmptySymbol) {
  struct Case {
    int16_t Level;
    int16_t Mode;
    EncodeFailure Failure;
  };
  const Case cases[] = {{-1, 0, EncodeFailure::ErrorCorrectionOutOfRange},
                        {9, 0, EncodeFailure::ErrorCorrectionOutOfRange},
                        {2, 3, EncodeFailure::CompactionOutOfRange},
                        {2, -1, EncodeFailure::CompactionOutOfRange}};
  // Each case first builds a good symbol, so the checks show that a rejected Encode clears it
  // rather than merely leaving a fresh encoder empty; levels -1 and 9 and modes 3 and -1 are
  // rejected.
  for (const auto& [level, mode, failure] : cases) {
    Pdf417Options good;
    ASSERT_TRUE(encoder->Encode("12", good));
    Pdf417Options options;
    options.ErrorCorrectionLevel = level;
    options.Mode = mode;
    EXPECT_EQ(encoder->Encode("12", options).Failure, failure);
    EXPECT_EQ(encoder->RowCount(), 0);
    EXPECT_EQ(encoder->DataColumns(), 0);
    EXPECT_TRUE(encoder->Codewords().empty());
    EXPECT_EQ(encoder->Modules().Rows, 0);
  }
}

TEST_F(Pdf417EncoderTest, RowsPropertyIsALowerBoundHeldTo90) {
  // Rows acts as a minimum: 0 and 4 give the 4 rows "12" needs, and 200 is held to 90.
  const std::vector<std::pair<int16_t, int32_t>> cases = {{0, 4}, {4, 4}, {10, 10}, {90, 90}, {200, 90}};
  for (const auto& [rowsProperty, rows] : cases) {
    Pdf417Options options;
    options.Rows = rowsProperty;
    ASSERT_TRUE(encoder->Encode("12", options));
    EXPECT_EQ(encoder->RowCount(), rows);
    // E.g. 10 rows of 3 give 30 words; less 8 error-correction words, the descriptor is 22.
    EXPECT_EQ(encoder->Codewords()[0], rows * 3 - 8);  // the padding fills the larger symbol
  }
  // 90 rows need more than 928 codewords at 11 columns.
  Pdf417Options options;
  options.Rows = 90;
  options.Columns = 11;
  EXPECT_FALSE(encoder->Encode("12", options));
}

TEST_F(Pdf417EncoderTest, RowIndicatorsAndClusters) {
  Pdf417Options options;
  ASSERT_TRUE(encoder->Encode("12", options));
  const auto rows = ReadRowWords(*encoder);
  const std::vector<Codewords> expected = {
      {1, 4, 901, 49, 2}, {6, 50, 927, 827, 1}, {2, 662, 519, 846, 6}, {31, 850, 132, 724, 32}};
  EXPECT_EQ(rows, expected);

  // A large truncated symbol: every row reads back as the codewords of its own cluster.
  options = {};
  options.ErrorCorrectionLevel = 5;
  options.Columns = 7;
  options.Rows = 80;
  options.TruncateSymbol = true;
  ASSERT_TRUE(encoder->Encode("row indicators", options));
  const auto words = ReadRowWords(*encoder);
  ASSERT_EQ(words.size(), 80u);
  const auto all = encoder->Codewords();
  for (int r = 0; r < 80; ++r) {
    // q is 30 times the row's group of three; cluster-0 rows add (rows - 1) / 3 = 26, cluster-3
    // rows 3 x level + (rows - 1) % 3 = 16, and cluster-6 rows columns - 1 = 6, e.g. row 4 reads
    // 30 + 16 = 46.
    const int q = 30 * (r / 3);
    const int left[3] = {q + 79 / 3, q + 3 * 5 + 79 % 3, q + 6};
    EXPECT_EQ(words[r][0], left[r % 3]) << r;
    // Row r holds codewords r x 7 to r x 7 + 6, each read in the row's cluster.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(words[r][c + 1], all[r * 7 + c]) << r;
  }
}

TEST_F(Pdf417EncoderTest, ModulePatternOfFreshControl) {
  Pdf417Options options;
  ASSERT_TRUE(encoder->Encode("12", options));
  const ModulePattern modules = encoder->Modules();
  ASSERT_EQ(modules.Rows, 4);
  // 120 modules: the 17-module start, five 17-module words (two indicators and three data columns)
  // and an 18-module stop.
  ASSERT_EQ(modules.Columns, 120);
  EXPECT_EQ(encoder->RowModules(), 120);
  for (int r = 0; r < 4; ++r) {
    const std::string row = RowString(modules, r);
    EXPECT_EQ(row.substr(0, 17), "11111111010101000");
    EXPECT_EQ(row.substr(102), "111111101000101001");
  }

  options.TruncateSymbol = true;
  ASSERT_TRUE(encoder->Encode("12", options));
  const ModulePattern truncated = encoder->Modules();
  // Truncated, the right indicator and the full stop pattern are dropped: 17 + 4 x 17 = 85
  // modules, then one dark and one light module.
  ASSERT_EQ(truncated.Columns, 87);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(RowString(truncated, r).substr(85), "10");
}

TEST_F(Pdf417EncoderTest, RowElementsMatchModules) {
  Pdf417Options options;
  options.HandleTilde = true;
  ASSERT_TRUE(encoder->Encode("~d000", options));  // row 0: descriptor, 901, 0
  const auto elements = encoder->RowElements(0);
  // Row 0's fourth word starts at element 32, after the start pattern's 8 elements and three
  // 8-element words (left indicator, descriptor, 901); it encodes 0, and its widths sum to 17.
  EXPECT_EQ(Codewords(elements.begin() + 32, elements.begin() + 40), (Codewords{3, 1, 1, 1, 1, 1, 3, 6}));

  for (const bool truncated : {false, true}) {
    options.TruncateSymbol = truncated;
    options.Columns = 5;
    ASSERT_TRUE(encoder->Encode("~d000 elements and modules agree", options));
    const ModulePattern modules = encoder->Modules();
    for (int r = 0; r < encoder->RowCount(); ++r) {
      std::string expanded;
      char module = '1';
      // Widths expand alternately to dark and light modules, starting dark, and must reproduce the
      // module row exactly; each width lies between 1 and 8.
      for (const uint8_t width : encoder->RowElements(r)) {
        ASSERT_GE(width, 1);
        ASSERT_LE(width, 8);
        expanded.append(width, module);
        module = module == '1' ? '0' : '1';
      }
      EXPECT_EQ(expanded, RowString(modules, r));
    }
  }
}

}  // namespace
}  // namespace tarn
