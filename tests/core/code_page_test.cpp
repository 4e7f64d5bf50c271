#include "core/code_page.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(CodePage, Windows1252MapsLatinAndEuroAndReplacesTheRest) {
  EXPECT_EQ(ToAnsi(u"Az\u00e9\u20ac\u2122", CodePage::Windows1252), "Az\xe9\x80\x99");
  // No mapping: one "?" per UTF-16 unit, also for both halves of a surrogate pair.
  EXPECT_EQ(ToAnsi(u"\u4e2d\U0001F600", CodePage::Windows1252), "???");
}

TEST(CodePage, Windows1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ToAnsi(FromAnsi(all, CodePage::Windows1252), CodePage::Windows1252), all);
  EXPECT_EQ(FromAnsi("\x80\x81", CodePage::Windows1252), u"\u20ac\u0081");
}

TEST(CodePage, Utf8TakesUpToThreeBytesPerUnitAndReplacesLoneSurrogates) {
  EXPECT_EQ(MaxBytesPerUnit(CodePage::Utf8), 3);
  EXPECT_EQ(ToAnsi(u"\u20ac", CodePage::Utf8), "\xe2\x82\xac");
  EXPECT_EQ(ToAnsi(u"\U0001F600", CodePage::Utf8), "\xf0\x9f\x98\x80");
  EXPECT_EQ(ToAnsi(std::u16string(1, char16_t(0xD800)), CodePage::Utf8), "\xef\xbf\xbd");
  EXPECT_EQ(FromAnsi("\xf0\x9f\x98\x80", CodePage::Utf8), u"\U0001F600");
  // Malformed input: one replacement character per bad byte, never a read past the end.
  EXPECT_EQ(FromAnsi("a\xe2\x82", CodePage::Utf8), u"a\ufffd\ufffd");
  EXPECT_EQ(FromAnsi("\xc0\x80", CodePage::Utf8), u"\ufffd\ufffd");
}

}  // namespace
}  // namespace tarn
