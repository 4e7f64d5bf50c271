// Automation's conversions between the variant types the controls use.
#include "automation/variant.h"

#include <gtest/gtest.h>

#include <memory>

#include "automation/automation_status.h"

namespace tarn::automation {
namespace {

// One ChangeType case: the source value, the target type, the expected status, and the result that
// is checked only on success; Name becomes the test suffix through the lambda at the end of the
// instantiation.
struct Conversion {
  const char* Name;
  Variant From;
  VarType To;
  Status Expected;
  // Cases that expect a failure leave this default-constructed, since it is never compared.
  Variant Result;  // compared when Expected is kOk
};

class ChangeTypeTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ChangeTypeTest, ConvertsByAutomationRules) {
  const Conversion& c = GetParam();
  // The destination is preset to a sentinel so the test can see that a failed conversion leaves it
  // untouched.
  Variant out = Variant::I4(12345);  // stays when the conversion fails
  EXPECT_EQ(ChangeType(c.From, c.To, &out), c.Expected);
  // On success out must equal Result exactly, type included; on any failure the sentinel I4(12345)
  // must remain.
  EXPECT_EQ(out, c.Expected == kOk ? c.Result : Variant::I4(12345));
}

// Reals round to nearest with halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2), and
// text fractions follow the same rule. Values past the 64-bit range overflow before narrowing, and
// a narrowing that leaves the target's bounds overflows (32768 to I2). Text allows surrounding
// blanks and &H hex, read as the target's signed width (&HFFFF to I2 is -1). Text to Bool matches
// case-insensitively, but "True" is no integer. True converts to -1, a Bool's raw bits pass
// unchanged, and Empty becomes zero or empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTypeTest,
    ::testing::Values(
        Conversion{"I4ToI2", Variant::I4(-32768), VarType::I2, kOk, Variant::I2(-32768)},
        Conversion{"I4OutOfI2", Variant::I4(32768), VarType::I2, kOverflow, {}},
        Conversion{"NegativeToUI2", Variant::I2(-1), VarType::UI2, kOverflow, {}},
        Conversion{"UI2ToI2", Variant::UI2(65535), VarType::I2, kOverflow, {}},
        Conversion{"I4ToUI4", Variant::I4(7), VarType::UI4, kOk, Variant::UI4(7)},
        Conversion{"HalfRoundsToEvenDown", Variant::R8(2.5), VarType::I2, kOk, Variant::I2(2)},
        Conversion{"HalfRoundsToEvenUp", Variant::R8(3.5), VarType::I2, kOk, Variant::I2(4)},
        Conversion{"NegativeHalf", Variant::R8(-2.5), VarType::I4, kOk, Variant::I4(-2)},
        Conversion{"FloatRounds", Variant::R4(1.75f), VarType::I2, kOk, Variant::I2(2)},
        Conversion{"RealOutOfRange", Variant::R8(1e12), VarType::I4, kOverflow, {}},
        // Past what a 64-bit integer holds: refused before any integer conversion is attempted.
        Conversion{"TextPastInt64ToI2", Variant::Text(u"9.25e18"), VarType::I2, kOverflow, {}},
        Conversion{"RealPastInt64ToUI4", Variant::R8(-9.25e18), VarType::UI4, kOverflow, {}},
        Conversion{"HugeRealToI4", Variant::R8(1.7e308), VarType::I4, kOverflow, {}},
        Conversion{"RealAtUI4Limit", Variant::R8(4294967295.0), VarType::UI4, kOk, Variant::UI4(4294967295u)},
        Conversion{"DoubleOutOfFloat", Variant::R8(1e40), VarType::R4, kOverflow, {}},
        Conversion{"IntegerToFloat", Variant::I2(3), VarType::R4, kOk, Variant::R4(3.0f)},
        Conversion{"NumberToBool", Variant::I2(2), VarType::Bool, kOk, Variant::Bool(true)},
        Conversion{"ZeroToBool", Variant::R8(0.0), VarType::Bool, kOk, Variant::Bool(false)},
        Conversion{"BoolToI2", Variant::Bool(true), VarType::I2, kOk, Variant::I2(-1)},
        Conversion{"BoolKeepsItsBits", Variant::BoolBits(1), VarType::Bool, kOk, Variant::BoolBits(1)},
        Conversion{"EmptyIsZero", Variant(), VarType::I2, kOk, Variant::I2(0)},
        Conversion{"EmptyIsEmptyText", Variant(), VarType::Text, kOk, Variant::Text(u"")},
        Conversion{"TextWithBlanks", Variant::Text(u" 12 "), VarType::I2, kOk, Variant::I2(12)},
        Conversion{"TextNegative", Variant::Text(u"-7"), VarType::I4, kOk, Variant::I4(-7)},
        Conversion{"TextFractionRounds", Variant::Text(u"4.5"), VarType::I2, kOk, Variant::I2(4)},
        Conversion{"TextHexadecimal", Variant::Text(u"&HFF"), VarType::I4, kOk, Variant::I4(255)},
        Conversion{"TextHexIsSigned", Variant::Text(u"&HFFFF"), VarType::I2, kOk, Variant::I2(-1)},
        Conversion{"TextNotANumber", Variant::Text(u"12a"), VarType::I2, kTypeMismatch, {}},
        Conversion{"EmptyTextNotANumber", Variant::Text(u""), VarType::I2, kTypeMismatch, {}},
        Conversion{"TextTooLarge", Variant::Text(u"40000"), VarType::I2, kOverflow, {}},
        Conversion{"TextToFloat", Variant::Text(u"0.07"), VarType::R4, kOk, Variant::R4(0.07f)},
        Conversion{"TextTrue", Variant::Text(u"true"), VarType::Bool, kOk, Variant::Bool(true)},
        Conversion{"TextFalse", Variant::Text(u"False"), VarType::Bool, kOk, Variant::Bool(false)},
        Conversion{"TextTrueIsNoInteger", Variant::Text(u"True"), VarType::I2, kTypeMismatch, {}},
        Conversion{"FloatToText", Variant::R4(0.07f), VarType::Text, kOk, Variant::Text(u"0.07")},
        Conversion{"LargeFloatToText", Variant::R4(1.5e20f), VarType::Text, kOk, Variant::Text(u"1.5E+20")},
        Conversion{"IntegerToText", Variant::I4(-42), VarType::Text, kOk, Variant::Text(u"-42")},
        Conversion{"BoolToText", Variant::Bool(true), VarType::Text, kOk, Variant::Text(u"True")},
        Conversion{"NullTextStaysNull", Variant::NullText(), VarType::Text, kOk, Variant::NullText()},
        Conversion{"PictureIsNoNumber", Variant::PictureObject(nullptr), VarType::I4, kTypeMismatch, {}},
        Conversion{"NothingBecomesEmpty", Variant::I2(1), VarType::Empty, kTypeMismatch, {}}),
    [](const auto& param_info) { return std::string(param_info.param.Name); });

// By-reference variants are read through their pointers and the same range and rounding rules
// apply: 70000 overflows I2 and 2.5f rounds to 2. The output is always a by-value variant, never a
// reference.
TEST(VariantTest, ByReferenceFormsReadThroughAndConvertToValues) {
  int16_t shortValue = 7;
  int32_t longValue = 70000;
  float realValue = 2.5f;
  std::u16string text = u"abc";
  Variant out;
  EXPECT_EQ(ChangeType(Variant::I2Ref(&shortValue), VarType::I2, &out), kOk);
  EXPECT_EQ(out, Variant::I2(7));
  EXPECT_FALSE(out.IsByRef());
  EXPECT_EQ(ChangeType(Variant::I4Ref(&longValue), VarType::I2, &out), kOverflow);
  EXPECT_EQ(ChangeType(Variant::R4Ref(&realValue), VarType::I4, &out), kOk);
  EXPECT_EQ(out, Variant::I4(2));
  EXPECT_EQ(ChangeType(Variant::TextRef(&text), VarType::Text, &out), kOk);
  EXPECT_EQ(out, Variant::Text(u"abc"));

  // A by-reference I4 reports a fixed raw type code; I4Target returns the stored pointer, while
  // the accessor for another type returns nullptr instead of reinterpreting that pointer.
  const Variant reference = Variant::I4Ref(&longValue);
  EXPECT_EQ(reference.RawType(), 0x4003);
  EXPECT_EQ(reference.I4Target(), &longValue);
  EXPECT_EQ(reference.I2Target(), nullptr);
}

}  // namespace
}  // namespace tarn::automation
