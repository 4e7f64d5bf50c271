// Code sets, text-to-codeword rules and the GF(64) error correction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexmark/hex_code_sets.h"
#include "hexmark/hex_error_correction.h"

namespace tarn::hexmark {
namespace {

// Count receives sequence.Count. Words holds kSymbolCodewords entries, and Count can exceed that
// by one for the closing latch.
std::vector<int> Encode(const std::string& text, int* count = nullptr) {
  CodewordSequence sequence;
  EncodeCodeSets({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, sequence);
  if (count != nullptr) *count = sequence.Count;
  return {sequence.Words.begin(), sequence.Words.end()};
}

// The codewords the text needs, without the closing latch and pads.
std::vector<int> Needed(const std::string& text) {
  int count = 0;
  const auto words = Encode(text, &count);
  int end = count;
  while (end > 0 && words[end - 1] == kPad) --end;
  // Trailing pads are stripped, then one more word, the closing latch. For "ABC", end falls to 4,
  // and {1, 2, 3} remains.
  return {words.begin(), words.begin() + end - 1};
}

TEST(HexCodeSets, EveryByteBelongsToSomeSet) {
  for (int byte = 0; byte < 256; ++byte) {
    bool found = false;
    // Every byte must have a value in at least one set, or it could not be encoded.
    for (int set = 0; set < kCodeSetCount; ++set) found = found || InCodeSet(static_cast<CodeSet>(set), static_cast<uint8_t>(byte));
    EXPECT_TRUE(found) << byte;
  }
}

TEST(HexCodeSets, ValuesOfRepresentativeBytes) {
  struct Case { CodeSet Set; int Byte; int Value; };
  const Case cases[] = {
      {CodeSet::A, 'A', 1},  {CodeSet::A, 'Z', 26}, {CodeSet::A, '"', 34},  {CodeSet::A, ':', 58},
      {CodeSet::A, ' ', 32}, {CodeSet::A, 29, 29},  {CodeSet::A, 'a', -1},  {CodeSet::A, '!', -1},
      {CodeSet::B, '`', 0},  {CodeSet::B, 'z', 26}, {CodeSet::B, '{', 32},  {CodeSet::B, '}', 34},
      {CodeSet::B, ' ', 47}, {CodeSet::B, '!', 53}, {CodeSet::B, '|', 54},  {CodeSet::B, '|' + 1, 34},
      {CodeSet::C, 192, 0},  {CodeSet::C, 223, 36}, {CodeSet::C, 190, 47},  {CodeSet::C, 137, 57},
      {CodeSet::D, 224, 0},  {CodeSet::D, 255, 36}, {CodeSet::D, 191, 46},  {CodeSet::D, 148, 57},
      {CodeSet::E, 0, 0},    {CodeSet::E, 13, 13},  {CodeSet::E, 27, 30},   {CodeSet::E, 31, 35},
      {CodeSet::E, 182, 47}, {CodeSet::E, 158, 57}, {CodeSet::E, ' ', 59},  {CodeSet::E, 'A', -1},
  };
  // A value of -1 means the byte is not in that set.
  for (const Case& c : cases)
    EXPECT_EQ(CodeSetValue(c.Set, static_cast<uint8_t>(c.Byte)), c.Value)
        << "set " << static_cast<int>(c.Set) << " byte " << c.Byte;
}

TEST(HexCodeSets, RulesInTheirOrder) {
  const std::string setC4 = "\xC0\xC1\xC2\xC3";  // four bytes of set C only
  const std::string setE4 = "\x01\x02\x03\x04";  // four bytes of set E only
  struct Case { const char* Name; std::string Text; std::vector<int> Words; };
  // The cases show these codes: 59 shifts one byte between A and B, and 56 and 57 shift two or
  // three A bytes in B. 63 latches to B, or from B back to A. 60 shifts to C, and 60 60 locks it.
  // 61 does the same for D, and 62 for E. From locked C, 58 latches A. Nine digits become 31 and
  // five base-64 values: 123456789 = 7·64^4 + 22·64^3 + 60·64^2 + 52·64 + 21.
  const Case cases[] = {
      {"single set A", "ABC", {1, 2, 3}},
      {"nine digits use the numeric shift", "123456789", {31, 7, 22, 60, 52, 21}},
      {"eight digits stay in set A", "12345678", {49, 50, 51, 52, 53, 54, 55, 56}},
      {"latch to B, one shift back to A", "Hello World", {8, 63, 5, 12, 12, 15, 47, 59, 23, 15, 18, 12, 4}},
      {"one B byte in A text is shifted", "AbC", {1, 59, 2, 3}},
      {"two A bytes in B text: 56", "abCDe", {63, 1, 2, 56, 3, 4, 5}},
      {"three A bytes in B text: 57", "abCDEf", {63, 1, 2, 57, 3, 4, 5, 6}},
      {"four A bytes in B text latch back", "abCDEFg", {63, 1, 2, 63, 3, 4, 5, 6, 59, 7}},
      {"four set C bytes lock once", "A" + setC4, {1, 60, 60, 0, 1, 2, 3}},
      {"a single set C byte is shifted", "A\xC0" "B", {1, 60, 0, 2}},
      {"four set E bytes lock once", setE4, {62, 62, 1, 2, 3, 4}},
      {"locked C back to A by latch", setC4 + "A", {60, 60, 0, 1, 2, 3, 58, 1}},
      {"locked C to B by latch", setC4 + "a", {60, 60, 0, 1, 2, 3, 63, 1}},
      {"locked C: two D bytes lock D", setC4 + "\xE0\xE1", {60, 60, 0, 1, 2, 3, 61, 61, 0, 1}},
      {"locked C: one D byte is shifted", setC4 + "\xE0", {60, 60, 0, 1, 2, 3, 61, 0}},
      {"carriage return through set E", "A\rB", {1, 62, 13, 2}},
      {"digits after B text keep the set", "ab123456789c", {63, 1, 2, 31, 7, 22, 60, 52, 21, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Needed(c.Text), c.Words) << c.Name;
}

TEST(HexCodeSets, LatchAndPadsFillTheSequence) {
  int count = 0;
  const auto words = Encode("ABC", &count);
  // Short text still fills the whole symbol: three values, the latch 63 at index 3, then pads.
  EXPECT_EQ(count, kSymbolCodewords);
  EXPECT_EQ(words[3], 63);
  for (int k = 4; k < kSymbolCodewords; ++k) EXPECT_EQ(words[k], kPad) << k;
}

TEST(HexCodeSets, LongTextStopsAfter144BytesAndKeeps144Codewords) {
  int count = 0;
  const auto words = Encode(std::string(300, 'A'), &count);
  EXPECT_EQ(count, 145);  // 144 values and the latch; bytes beyond the 144th are never read
  EXPECT_EQ(words, std::vector<int>(kSymbolCodewords, 1));
}

TEST(Gf64, TablesAndProduct) {
  EXPECT_EQ(kGf64.Antilog[0], 1);
  // Antilog[6] = 3 shows x^6 = x + 1 in this field, and Antilog[8] = 12 is x^2·(x + 1).
  EXPECT_EQ(kGf64.Antilog[6], 3);
  EXPECT_EQ(kGf64.Antilog[8], 12);
  for (int v = 1; v < 64; ++v) EXPECT_EQ(kGf64.Antilog[kGf64.Log[v]], v);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(kGf64.Multiply(static_cast<uint8_t>(x), 1), x);
    EXPECT_EQ(kGf64.Multiply(static_cast<uint8_t>(x), 0), 0);
  }
  EXPECT_EQ(kGf64.Multiply(32, 2), 3);  // x^5 * x = x^6 = x + 1
}

// The listed generators are the products (x - 2^1)...(x - 2^n).
TEST(Gf64, GeneratorsAreTheProductsOfTheirRoots) {
  // Multiplies out the roots, highest power first. Subtraction is XOR, so each step adds the
  // product of the root and the previous coefficient.
  auto product = [](size_t n) {
    std::vector<uint8_t> poly{1};  // highest power first
    for (size_t i = 1; i <= n; ++i) {
      const uint8_t root = kGf64.Antilog[i];
      std::vector<uint8_t> next(poly.size() + 1, 0);
      for (size_t k = 0; k < poly.size(); ++k) {
        next[k] ^= poly[k];
        next[k + 1] ^= kGf64.Multiply(poly[k], root);
      }
      poly = next;
    }
    // The leading 1 is dropped because the listed generators omit it. For n = 1, {1} becomes {1,
    // 2} and {2} is returned.
    return std::vector<uint8_t>(poly.begin() + 1, poly.end());
  };
  EXPECT_EQ(product(10), std::vector<uint8_t>(kGenerator10.begin(), kGenerator10.end()));
  EXPECT_EQ(product(20), std::vector<uint8_t>(kGenerator20.begin(), kGenerator20.end()));
  EXPECT_EQ(product(28), std::vector<uint8_t>(kGenerator28.begin(), kGenerator28.end()));
}

TEST(HexErrorCorrection, PrimaryBlocks) {
  struct Case { std::array<uint8_t, 10> Data; std::array<uint8_t, 10> Ecc; };
  const Case cases[] = {
      {{4, 1, 2, 3, 63, 33, 33, 33, 33, 33}, {36, 55, 3, 2, 10, 60, 46, 38, 26, 33}},
      {{18, 14, 48, 0, 0, 16, 1, 18, 7, 0}, {7, 20, 20, 8, 32, 10, 40, 46, 50, 47}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 10> ecc{};
    // The ten data words give ten error correction words, which are compared with known vectors.
    ReedSolomonRemainder<kGenerator10>(c.Data, ecc);
    EXPECT_EQ(ecc, c.Ecc);
  }
}

// A block with its error correction is a multiple of the generator: it vanishes at 2^1..2^n.
TEST(HexErrorCorrection, SymbolBlocksAreCodewords) {
  CodewordSequence sequence;
  const std::string text = "Secondary blocks of every mode 0123456789 \xC0\xC1\xC2\xC3 end";
  auto evaluate = [](const std::vector<uint8_t>& block, int power) {
    uint8_t value = 0;
    // Horner evaluation with the first word as the highest power, at 2^power.
    for (uint8_t word : block) value = kGf64.Multiply(value, kGf64.Antilog[power]) ^ word;
    return value;
  };
  for (int mode : {2, 4, 5}) {
    // The text is encoded again for each mode, so every call starts from the same sequence.
    EncodeCodeSets({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, sequence);
    SymbolWords words{};
    AddHexErrorCorrection(mode, PrimaryMessage{18, 14, 48, 0, 0, 16, 1, 18, 7, 0}, sequence, {}, words);
    const int eccLength = mode == 5 ? 28 : 20;
    std::vector<uint8_t> primary(words.begin(), words.begin() + 20);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(evaluate(primary, p), 0) << "mode " << mode;
    for (int b = 0; b < 2; ++b) {
      std::vector<uint8_t> block;
      // Secondary words from index 20 alternate between the two blocks, even positions to block 1
      // and odd to block 2, 62 words each. Mode 5 has 34 data words and 28 error words per block,
      // and the other modes 42 and 20.
      for (int k = 0; k < 62; ++k) block.push_back(words[20 + 2 * k + b]);
      for (int p = 1; p <= eccLength; ++p) EXPECT_EQ(evaluate(block, p), 0) << "mode " << mode << " block " << b;
    }
  }
}

TEST(HexErrorCorrection, PlacesPrimaryAndSecondaryByMode) {
  const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  CodewordSequence sequence;
  SymbolWords words{};
  const PrimaryMessage carrier{18, 14, 48, 0, 0, 16, 1, 18, 7, 0};

  EncodeCodeSets({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, sequence);
  AddHexErrorCorrection(6, carrier, sequence, {}, words);
  // In mode 6 the primary holds the mode and text codewords 0 to 8. Text codeword t ≥ 9 goes to
  // word 20 + (t - 9).
  EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 10), (std::vector<int>{6, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(words[20], 10);  // text codeword 9 opens block 1
  EXPECT_EQ(words[21], 11);  // text codeword 10 opens block 2
  EXPECT_EQ(words[22], 12);

  EncodeCodeSets({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, sequence);
  // In mode 2 the primary carries the given message, so the text starts at word 20.
  AddHexErrorCorrection(2, carrier, sequence, {}, words);
  EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 10), std::vector<int>(carrier.begin(), carrier.end()));
  EXPECT_EQ(words[20], 1);
  EXPECT_EQ(words[21], 2);

  // Mode 5 holds 68 secondary data codewords: text codeword 9 + 67 = 76 is the last (in block 2).
  std::string longText(100, 'A');
  longText[76] = 'B';
  longText[77] = 'C';
  EncodeCodeSets({reinterpret_cast<const uint8_t*>(longText.data()), longText.size()}, sequence);
  AddHexErrorCorrection(5, carrier, sequence, {}, words);
  // Text codeword 76 is secondary index 67: odd, so block 2, position 33. Codeword 77 would be
  // block 1, position 34, which is past its data.
  EXPECT_EQ(words[20 + 2 * 33 + 1], 2);    // block 2, data codeword 33
  EXPECT_NE(words[20 + 2 * 34 + 0], 3);    // block 1 has only 34 data codewords: 'C' is dropped

  // Mode 4 keeps 93 text codewords: text codeword 92 is block 2's last data codeword, and
  // neither the closing latch nor a pad is left when the text fills the symbol.
  std::string full(100, 'A');
  full[92] = 'Z';
  EncodeCodeSets({reinterpret_cast<const uint8_t*>(full.data()), full.size()}, sequence);
  AddHexErrorCorrection(4, carrier, sequence, {}, words);
  // Text codeword 92 is secondary index 83, block 2 position 41. Index 82, block 1 position 41,
  // still holds an 'A'.
  EXPECT_EQ(words[20 + 2 * 41 + 1], 26);
  EXPECT_EQ(words[20 + 2 * 41 + 0], 1);
}

TEST(HexErrorCorrection, StructuredAppendGoesInFront) {
  // Both cases fit (first - 1) * 8 + (second - 1): 1 * 8 + 2 = 10, and 7 * 8 + 7 = 63.
  EXPECT_EQ(StructuredAppendCodewords({true, 2, 3}), (std::array<uint8_t, 2>{33, 10}));
  EXPECT_EQ(StructuredAppendCodewords({true, 8, 8}), (std::array<uint8_t, 2>{33, 63}));

  const std::string text = "ABC";
  CodewordSequence sequence;
  EncodeCodeSets({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, sequence);
  SymbolWords words{};
  AddHexErrorCorrection(4, {}, sequence, {true, 2, 3}, words);
  // The two append words follow the mode word, so "ABC" moves to words 3 to 5, followed by the
  // latch and pads.
  EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 10), (std::vector<int>{4, 33, 10, 1, 2, 3, 63, 33, 33, 33}));
}

}  // namespace
}  // namespace tarn::hexmark
