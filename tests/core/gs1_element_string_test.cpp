/*
 * Tests the GS1 element string parser and its inverse. ParseElementString turns bracketed AI text
 * into message bytes with FNC1 separators (0x1D); on bad input it returns an English reason and
 * leaves its output string alone. BracketedForm rebuilds the bracketed text from message bytes, or
 * returns an empty string when it can't. CheckDigit computes the GS1 mod-10 digit. Good cases must
 * round-trip through both directions, and bad cases pin the exact reason sentence, including how
 * unprintable and non-UTF-8 bytes are shown.
 */
#include "core/gs1_element_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/utf8.h"

namespace tarn::gs1 {
namespace {

// Message is what ParseElementString must produce, and BracketedForm must turn it back into
// ElementString byte for byte.
struct GoodCase {
  const char* ElementString;
  const char* Message;  // \x1D marks an FNC1 separator
};

// Separators follow exactly the fields whose AI has no predefined length, and never the last one.
constexpr GoodCase kGood[] = {
    {"[01]09501101530003[17]251231[10]ABC123", "010950110153000317251231" "10ABC123"},
    {"[10]ABC123[01]09501101530003", "10ABC123\x1D" "0109501101530003"},
    {"[00]106141411234567897", "00106141411234567897"},
    {"[01]12345678901231[3103]001250[21]X-1/2%", "01123456789012313103001250" "21X-1/2%"},
    {"[21]A1[30]12[414]9501101020917", "21A1\x1D" "3012\x1D" "4149501101020917"},
    {"[17]250200[11]240229", "1725020011240229"},  // DD 00 allowed; 2024 is a leap year
    {"[253]9501101020917ABC[8010]AB-1#/C", "2539501101020917ABC\x1D" "8010AB-1#/C"},
    {"[3925]12345[7003]2501011230", "392512345\x1D" "70032501011230"},
    {"[99]!\"%&'()*+,-./:;<=>?_z", "99!\"%&'()*+,-./:;<=>?_z"},
};

TEST(Gs1ElementString, GoodStringsBecomeMessageBytesAndComeBack) {
  for (const GoodCase& c : kGood) {
    // The seed text must be replaced, not appended to, for the comparison with c.Message to hold.
    std::string message = "unchanged";
    // An empty reason is how ParseElementString signals success.
    EXPECT_EQ(ParseElementString(c.ElementString, message), "") << c.ElementString;
    EXPECT_EQ(message, c.Message) << c.ElementString;
    EXPECT_EQ(BracketedForm(message), c.ElementString);
  }
}

struct BadCase {
  const char* ElementString;
  const char* Reason;
};

// Positions count characters from 1 within the AI's data, so "[17]25A231" puts 'A' at 3 and a
// two-byte UTF-8 letter counts once. Only the unclosed bracket is counted within the whole string:
// '[' is its 19th character.
constexpr BadCase kBad[] = {
    {"", "the element string is empty"},
    {"0109501101530003", "the element string must start with an AI in brackets, such as [01]"},
    {"[01]09501101530003[17", "the bracket of the AI at position 19 is not closed"},
    {"[99x]A", "unknown AI (99x)"},
    {"[]A", "unknown AI ()"},
    {"[14]1", "unknown AI (14)"},
    {"[3106]123456", "unknown AI (3106)"},  // the decimal point position of 310n is 0 to 5
    {"[01]09501101530004", "AI (01): the check digit is 3, not 4"},
    {"[00]106141411234567890", "AI (00): the check digit is 7, not 0"},
    {"[414]9501101020910", "AI (414): the check digit is 7, not 0"},
    {"[01]0950110153000", "AI (01): 14 digits expected, 13 given"},
    {"[17]25123", "AI (17): 6 digits expected, 5 given"},
    {"[10]", "AI (10): 1 to 20 characters expected, 0 given"},
    {"[10]123456789012345678901", "AI (10): 1 to 20 characters expected, 21 given"},
    {"[30]123456789", "AI (30): 1 to 8 digits expected, 9 given"},
    {"[17]25A231", "AI (17): 'A' at position 3 is not a digit"},
    {"[10]AB C", "AI (10): ' ' at position 3 is not in GS1's character set 82"},
    {"[21]a]b", "AI (21): ']' at position 2 is not in GS1's character set 82"},
    {"[8010]ab", "AI (8010): 'a' at position 1 is not in GS1's character set 39"},
    {"[253]9501101020917a~", "AI (253): '~' at position 15 is not in GS1's character set 82"},
    {"[17]251331", "AI (17): 251331 has no month 13"},
    {"[17]250230", "AI (17): 250230 has no day 30"},
    {"[17]230229", "AI (17): 230229 has no day 29"},
    {"[7006]250100", "AI (7006): 250100 has no day 0"},
    // What a sentence cannot show as it is: a character outside the set as itself, a control
    // character by its code point, a byte that starts no UTF-8 character by its value.
    {"[10]A\xC3\x84" "B", "AI (10): '\xC3\x84' at position 2 is not in GS1's character set 82"},
    {"[10]A\x1D", "AI (10): U+001D at position 2 is not in GS1's character set 82"},
    {"[10]A\tB", "AI (10): U+0009 at position 2 is not in GS1's character set 82"},
    {"[10]A\xC3", "AI (10): \\xC3 at position 2 is not in GS1's character set 82"},
    {"[9\x01\xFF]1", "unknown AI (9U+0001\\xFF)"},
};

TEST(Gs1ElementString, BadStringsNameTheAiAndTheReason) {
  for (const BadCase& c : kBad) {
    std::string message = "unchanged";
    EXPECT_EQ(ParseElementString(c.ElementString, message), c.Reason) << c.ElementString;
    // A failing parse must leave the output exactly as it was.
    EXPECT_EQ(message, "unchanged") << c.ElementString;
  }
}

// Whatever the bytes, the sentence is UTF-8 a terminal shows as it is.
TEST(Gs1ElementString, SentencesAreUtf8ForEveryByte) {
  // Every byte value is tried in three places: inside variable-length data, inside the AI brackets
  // and inside the digits of a date AI.
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    for (const std::string& text : {std::string("[10]A") + byte + "B", std::string("[9") + byte + "]1",
                                    std::string("[17]25") + byte + "231"}) {
      std::string message;
      const std::string reason = ParseElementString(text, message);
      EXPECT_EQ(FirstInvalidUtf8(reason), std::nullopt) << value << ": " << reason;
      // Bytes of 0x80 and above pass here because they are checked as UTF-8 above; only control
      // characters below 0x20 are refused.
      for (const char c : reason) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == ' ') << value;
    }
  }
}

// An empty string from BracketedForm is its failure signal. The inputs are no data, an unknown AI,
// AI 01 with too few digits, and a separator followed by bytes that start no known AI.
TEST(Gs1ElementString, BracketedFormRefusesBytesThatAreNoElementData) {
  for (const char* message : {"", "14123", "0112345", "10AB\x1D" "9"}) EXPECT_EQ(BracketedForm(message), "") << message;
}

// Digits are weighted 3, 1, 3, ... from the right. For "0950110153000" the sum is 47, so the digit
// is (10 - 7) % 10 = 3. An empty input sums to 0 and gives 0.
TEST(Gs1ElementString, CheckDigitIsTheMod10OfGs1) {
  EXPECT_EQ(CheckDigit("0950110153000"), 3);
  EXPECT_EQ(CheckDigit("1234567890123"), 1);
  EXPECT_EQ(CheckDigit("10614141123456789"), 7);
  EXPECT_EQ(CheckDigit(""), 0);
}

}  // namespace
}  // namespace tarn::gs1
