// Tilde escapes and the structured append header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessera/dm_preparation.h"

namespace tarn::tessera {
namespace {

// Copies each character into one byte, so B("ABC") is {65, 66, 67}.
std::vector<uint8_t> B(std::string_view text) { return {text.begin(), text.end()}; }
// Takes a by value and appends b, so an expectation can open with a byte that has no printable
// spelling, such as {232}.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, std::string_view b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TildeCase {
  const char* Name;
  std::string Message;
  std::vector<uint8_t> Expected;
  bool EscapeFlag;
};

class TildeTest : public ::testing::TestWithParam<TildeCase> {};

TEST_P(TildeTest, Resolves) {
  const TildeCase& c = GetParam();
  // ResolveTildes rewrites its argument in place, so the message is first copied into a mutable
  // byte buffer.
  std::vector<uint8_t> copy(c.Message.begin(), c.Message.end());
  const TildeResult result = ResolveTildes(copy);
  ASSERT_LE(result.Count, static_cast<int32_t>(copy.size()));
  EXPECT_EQ(std::vector<uint8_t>(copy.begin(), copy.begin() + result.Count), c.Expected);
  EXPECT_EQ(result.EscapeFlag, c.EscapeFlag);
  // What lies beyond the resolved bytes is left as it was.
  for (size_t i = static_cast<size_t>(result.Count); i < copy.size(); ++i) EXPECT_EQ(copy[i], uint8_t(c.Message[i]));
}

// An escape is resolved only when at least four bytes follow the tilde: "~1ABC" becomes 232 then
// ABC, while "~1AB" stays literal. "~d" takes three decimal digits, so "~d065BC" gives 65 then BC;
// values above 255 or non-digits, including '/' just below '0', give 255. ~5 and ~6 become 236 and
// 237 only at the start; elsewhere they are dropped but still set the flag. An unknown escape
// keeps its tilde, so in "~~1ABCD" the first tilde stays and the second still opens ~1.
INSTANTIATE_TEST_SUITE_P(
    Escapes, TildeTest,
    ::testing::Values(
        TildeCase{"Decimal", "~d065BC", B("ABC"), false},
        TildeCase{"TooCloseToTheEndIsLiteral", "AB~1", B("AB~1"), false},
        TildeCase{"Fnc1", "~1ABCD", Concat({232}, "ABCD"), true},
        TildeCase{"ExactlyFourFollowing", "~1ABC", Concat({232}, "ABC"), true},
        TildeCase{"ThreeFollowingIsLiteral", "~1AB", B("~1AB"), false},
        TildeCase{"Macro05First", "~5ABCD", Concat({236}, "ABCD"), true},
        TildeCase{"Macro06First", "~6ABCD", Concat({237}, "ABCD"), true},
        TildeCase{"MacroNotFirstIsDroppedButFlags", "A~5BCDE", B("ABCDE"), true},
        TildeCase{"DecimalAbove255", "~d300", {255}, false},
        TildeCase{"DecimalNonDigits", "~dXYZ", {255}, false},
        TildeCase{"DecimalBelowZero", "~d/00", {255}, false},
        TildeCase{"DecimalNul", "~d000", {0}, false},
        TildeCase{"DecimalReaderProgramming", "~d234AB", Concat({234}, "AB"), false},
        TildeCase{"DoubleTildeThenFnc1", "~~1ABCD", Concat(Concat({}, "~"), "\xE8" "ABCD"), true},
        TildeCase{"UnknownEscapeIsLiteral", "~xABCD", B("~xABCD"), false},
        TildeCase{"Fnc1InTheMiddle", "AB~1CDEF", Concat(Concat({}, "AB"), "\xE8" "CDEF"), true},
        TildeCase{"Empty", "", {}, false}),
    [](const auto& param_info) { return std::string(param_info.param.Name); });

struct HeaderCase {
  int32_t Id;
  int32_t Count;
  uint16_t Indicator;
};

TEST(StructuredAppendHeaderTest, SequenceIndicatorAndFileId) {
  // The indicator fits (Id - 1) x 16 + (17 - Count): 2 of 7 gives 16 + 10 = 26, 1 of 2 gives 0 +
  // 15 = 15, 16 of 16 gives 240 + 1 = 241; the last two words are 1 and 1 in each case.
  for (const HeaderCase& c : {HeaderCase{2, 7, 26}, HeaderCase{1, 2, 15}, HeaderCase{16, 16, 241}}) {
    const auto header = StructuredAppendHeader(c.Id, c.Count);
    EXPECT_EQ(header, (std::array<uint16_t, 4>{233, c.Indicator, 1, 1})) << c.Id << " of " << c.Count;
  }
}

}  // namespace
}  // namespace tarn::tessera
