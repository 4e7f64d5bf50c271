// Encodation: message bytes to data codewords, per scheme and by the automatic selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessera/dm_encodation.h"

namespace tarn::tessera {
namespace {

// Converts text to a byte vector; every message here is plain ASCII.
std::vector<uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }

// Encodes into a fresh stream and copies its view into ints. Results can then be compared with
// brace lists, and nothing refers into the stream once it is gone.
std::vector<int> Encoded(const std::vector<uint8_t>& message, int32_t mode) {
  CodewordStream stream;
  stream.Clear();
  EncodeWithMode(message, mode, stream);
  const auto view = stream.View();
  return {view.begin(), view.end()};
}

// Mode is passed to EncodeWithMode unchanged, so the out-of-range values below reach the encoder
// as written.
struct EncodationCase {
  const char* Name;
  int32_t Mode;
  std::vector<uint8_t> Message;
  std::vector<int> Expected;
};

// Each case runs as its own test, named by its Name field through the generator below, so names
// must be unique identifiers.
class EncodationTest : public ::testing::TestWithParam<EncodationCase> {};

TEST_P(EncodationTest, ProducesCodewords) {
  const EncodationCase& c = GetParam();
  EXPECT_EQ(Encoded(c.Message, c.Mode), c.Expected);
}

// The list is latch 230, then three C40 triplets of two codewords each for A to I, then unlatch
// 254, then J in ASCII as its byte plus 1 (74 + 1 = 75).
const std::vector<int> kTenCapitalsC40{230, 89, 233, 109, 36, 128, 95, 254, 75};

// The last three cases pass modes outside 0 to 4 and expect the automatic result. 65537 has 1
// (ASCII) in its low 16 bits, yet it yields the C40 codewords, so the mode is range-checked as a
// full int32 rather than truncated.
INSTANTIATE_TEST_SUITE_P(
    Schemes, EncodationTest,
    ::testing::Values(
        EncodationCase{"AutoDigitPair", 0, B("12"), {142}},
        EncodationCase{"AsciiDigitPair", 1, B("12"), {142}},
        EncodationCase{"AutoDigitPairsSkipLookAhead", 0, B("123456"), {142, 164, 186}},
        EncodationCase{"AutoCapitalsLatchC40", 0, B("ABCDEFGHIJ"), kTenCapitalsC40},
        EncodationCase{"AutoLowerCaseLatchText", 0, B("abcdefghij"), {239, 89, 233, 109, 36, 128, 95, 254, 107}},
        EncodationCase{"AutoPairThenC40", 0, B("12ABCDEFGHIJ"), {142, 230, 89, 233, 109, 36, 128, 95, 254, 75}},
        EncodationCase{"AutoOneCapitalStaysAscii", 0, B("A"), {66}},
        EncodationCase{"AutoTwoCapitalsStayAscii", 0, B("AB"), {66, 67}},
        EncodationCase{"AutoEmpty", 0, B(""), {}},
        EncodationCase{"C40TwoLeftoverPadWithShift1", 2, B("AB"), {230, 89, 217, 254}},
        EncodationCase{"C40FullTriplet", 2, B("ABC"), {230, 89, 233, 254}},
        EncodationCase{"C40OneLeftoverGoesAscii", 2, B("A"), {230, 254, 66}},
        // The shift of '!' completes the triplet; '!' itself is written again in ASCII.
        EncodationCase{"C40SplitLastByteGoesAscii", 2, B("AB!"), {230, 89, 218, 254, 34}},
        EncodationCase{"C40Empty", 2, B(""), {230, 254}},
        EncodationCase{"TextLowerCase", 3, B("ab"), {239, 89, 217, 254}},
        // Upper shift (1, 30) then 'A' (14): 1600 + 1200 + 14 + 1 = 2815.
        EncodationCase{"C40UpperShiftedCapital", 2, {193}, {230, 10, 255, 254}},
        // 'a' with the high bit set swaps case in Text: 193 has the values of 'a' there.
        EncodationCase{"TextUpperShiftedSwapsCase", 3, {225}, {239, 10, 255, 254}},
        EncodationCase{"AsciiLastDigitAlone", 1, B("1234567"), {142, 164, 186, 56}},
        EncodationCase{"AsciiFunctionValuePasses", 1, {65, 232, 66}, {66, 232, 67}},
        EncodationCase{"AsciiFunctionValueLastIsUpperShifted", 1, {65, 232}, {66, 235, 105}},
        EncodationCase{"AsciiReaderProgrammingAndMacros", 1, {234, 236, 237, 65}, {234, 236, 237, 66}},
        EncodationCase{"AsciiStructuredAppendValueIsOrdinary", 1, {233, 65}, {235, 106, 66}},
        EncodationCase{"AsciiNulByte", 1, {0}, {1}},
        EncodationCase{"Base256Randomised", 4, B("12"), {231, 46, 242, 137}},
        EncodationCase{"Base256EmptyEncodesNothing", 4, B(""), {}},
        EncodationCase{"ModeOutOfRangeIsAuto", 5, B("ABCDEFGHIJ"), {230, 89, 233, 109, 36, 128, 95, 254, 75}},
        EncodationCase{"NegativeModeIsAuto", -1, B("12"), {142}},
        EncodationCase{"ModeAliasingAsciiInLowBitsIsAuto", 65537, B("ABCDEFGHIJ"),
                       {230, 89, 233, 109, 36, 128, 95, 254, 75}}),
    [](const auto& param_info) { return std::string(param_info.param.Name); });

// FNC1 first, then each field in the Mode's scheme from ASCII, each GS byte an FNC1 codeword.
TEST(Gs1Test, FieldsAreSeparatedByFnc1InEveryScheme) {
  // Works like Encoded but goes through EncodeGs1, which turns each GS byte into a field
  // separator.
  const auto gs1 = [](std::string_view message, int32_t mode) {
    CodewordStream stream;
    stream.Clear();
    EncodeGs1(B(message), mode, stream);
    const auto view = stream.View();
    return std::vector<int>(view.begin(), view.end());
  };
  // In ASCII, FNC1 is 232 and digit pairs are 130 plus their value (10 gives 140, 30 gives 160, 12
  // gives 142). Letters are their byte plus 1, and the GS byte becomes another 232.
  EXPECT_EQ(gs1("10AB\x1D" "3012", 1), (std::vector<int>{232, 140, 66, 67, 232, 160, 142}));
  // In C40, each field latches afresh and unlatches before the next FNC1. AB fills its triplet
  // with a Shift 1 value, as in the C40TwoLeftover case.
  EXPECT_EQ(gs1("AB\x1D" "CD", 2), (std::vector<int>{232, 230, 89, 217, 254, 232, 230, 102, 169, 254}));
  // The field holds A and B, so its length 2 is randomised at position 3, behind FNC1 and the
  // latch. The two trailing GS bytes give two FNC1 codewords, and the empty last field adds
  // nothing.
  EXPECT_EQ(gs1("AB\x1D\x1D", 4), (std::vector<int>{232, 231, Randomise255(2, 3), Randomise255('A', 4),
                                                      Randomise255('B', 5), 232, 232}));
  // An empty message still starts with FNC1.
  EXPECT_EQ(gs1("", 0), std::vector<int>{232});
}

TEST(Base256Test, LongFieldHasTwoLengthCodewords) {
  const std::vector<uint8_t> message(300, 'x');
  const std::vector<int> codewords = Encoded(message, 4);
  // The 300 bytes are preceded by the latch and two length codewords, because 300 does not fit the
  // one-codeword form.
  ASSERT_EQ(codewords.size(), 303u);
  // Length 300 = 250, 50 before randomisation at positions 2 and 3.
  EXPECT_EQ(codewords[1], Randomise255(250, 2));
  EXPECT_EQ(codewords[2], Randomise255(50, 3));
  // At position 2 the formula used in the next test gives (149 * 2) % 255 + 1 = 44, and 250 + 44 =
  // 294 wraps to 38. At position 3 it gives 193, and 50 + 193 = 243 needs no wrap.
  EXPECT_EQ(codewords[1], 38);
  EXPECT_EQ(codewords[2], 243);
}

TEST(Base256Test, RandomisationUndoesToTheBytes) {
  std::vector<uint8_t> message;
  for (int v = 0; v < 256; ++v) message.push_back(static_cast<uint8_t>(v));
  const std::vector<int> codewords = Encoded(message, 4);
  // 256 bytes need the two-codeword length form, so data starts at index 3.
  ASSERT_EQ(codewords.size(), 259u);
  for (size_t i = 3; i < codewords.size(); ++i) {
    // Codeword positions count from 1, so index i sits at position i + 1.
    const int position = static_cast<int>(i) + 1;
    const int r = (149 * position) % 255 + 1;
    // Adding 256 before the modulo keeps the difference non-negative and undoes the wrap applied
    // when the sum passed 255.
    const int byte = (codewords[i] - r + 256) % 256;
    EXPECT_EQ(byte, message[i - 3]) << "position " << position;
  }
}

TEST(AutoTest, HighBytesThenLowerCaseFormOneBase256Field) {
  const std::vector<uint8_t> message{196, 214, 220, 228, 246, 252, 223, 196, 214, 220, 'a', 'b', 'c'};
  const std::vector<int> codewords = Encoded(message, 0);
  // The result is the thirteen bytes plus latch 231 and a one-codeword length. The length 57 is 13
  // + 44, randomised at position 2. The trailing lower case stays inside the field.
  ASSERT_EQ(codewords.size(), 15u);
  EXPECT_EQ(codewords[0], 231);
  EXPECT_EQ(codewords[1], 57);
  // The byte at index i is randomised at its 1-based position i + 1.
  for (size_t i = 2; i < codewords.size(); ++i) EXPECT_EQ(codewords[i], Randomise255(message[i - 2], int(i) + 1));
}

TEST(AutoTest, Base256FieldEndsWhereAsciiWins) {
  // Five high bytes open a Base256 field; the digits after them are cheaper as ASCII pairs.
  const std::vector<uint8_t> message{200, 201, 202, 203, 204, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
  const std::vector<int> codewords = Encoded(message, 0);
  // Latch, length and five randomised bytes fill indices 0 to 6. No unlatch follows because the
  // length alone ends the field, so the pairs 12 to 90 start at index 7.
  ASSERT_GE(codewords.size(), 7u);
  EXPECT_EQ(codewords[0], 231);
  EXPECT_EQ(codewords[1], Randomise255(5, 2));
  EXPECT_EQ(std::vector<int>(codewords.begin() + 7, codewords.end()), (std::vector<int>{142, 164, 186, 208, 220}));
}

TEST(LookAheadTest, AtTheEndKeepsTheCurrentScheme) {
  const std::vector<uint8_t> message = B("AB");
  // Position 2 equals the message length, so no bytes remain and each scheme is returned
  // unchanged.
  for (DmScheme s : {DmScheme::Ascii, DmScheme::C40, DmScheme::Text, DmScheme::Base256})
    EXPECT_EQ(LookAhead(message, s, 2), s) << static_cast<int>(s);
}

TEST(LookAheadTest, DecidesOnlyFromTheFifthByte) {
  // Five capitals: nA = 5, nC = 4.3 are within 1 of each other, so no early decision; the end rule
  // rounds to RA = 5, RC = 4 and C40 wins (with exact thirds nC would be 4.67, RC 5, and ASCII
  // would win). Four capitals stay ASCII; six decide C40 at the sixth byte.
  EXPECT_EQ(LookAhead(B("ABCDE"), DmScheme::Ascii, 0), DmScheme::C40);
  EXPECT_EQ(LookAhead(B("ABCD"), DmScheme::Ascii, 0), DmScheme::Ascii);
  EXPECT_EQ(LookAhead(B("ABCDEF"), DmScheme::Ascii, 0), DmScheme::C40);
  // Lower case is weighed the same way, against Text.
  EXPECT_EQ(LookAhead(B("abcdef"), DmScheme::Ascii, 0), DmScheme::Text);
}

TEST(C40TableTest, ValueCountsFollowTheCharacterSet) {
  // counts[n] holds how many bytes take n C40 values; index 0 stays unused.
  int counts[5] = {};
  for (int byte = 0; byte < 256; ++byte) {
    const C40Values& v = kC40Table[byte];
    ASSERT_GE(v.Count, 1);
    ASSERT_LE(v.Count, 4);
    ++counts[v.Count];
    // Every value must stay below 40, the range one triplet slot can hold.
    for (int k = 0; k < v.Count; ++k) EXPECT_LT(v.Values[k], 40) << byte;
  }
  // 1 value: space, digits, capitals; 3 values: 160, 176-185, 193-218.
  EXPECT_EQ(counts[1], 1 + 10 + 26);
  // The 37 high-bit counterparts of those take an upper shift pair plus their value.
  EXPECT_EQ(counts[3], 1 + 10 + 26);
  // The remaining 91 low bytes take a shift and a value, and their high-bit counterparts add an
  // upper shift pair to that.
  EXPECT_EQ(counts[2], 128 - 37);
  EXPECT_EQ(counts[4], 128 - 37);
}

}  // namespace
}  // namespace tarn::tessera
