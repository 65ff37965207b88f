/*
 * Pins down how Decimal converts floats, integers and text to base-ten values and back, mostly at
 * the edges of its range. Tables of inputs run through FromFloat, TruncateToUInt64 and Parse, with
 * results compared as text or as integers. The last test reaches the same type through the JSON
 * field codec, where a bad value raises LoadError.
 */
#include "engine/core/decimal.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/reflect/decimal_codec.h"
#include "tests/engine/reflect/test_load_context.h"

namespace mq {
namespace {

constexpr uint64_t U64_MAX = std::numeric_limits<uint64_t>::max();

// Seven digits hide a float's binary tail, so 0.1f reads as 0.1. For 123456792 the digits kept are
// 1234567 and the dropped 92 rounds them up, giving 123456800. The limit of 28 places applies as
// well: 1.234567e-25 is 1234.567 units of the last place and becomes 1235.
TEST(Decimal, FromFloatKeepsSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {123456792.0f, "123456800"}, // the float nearest 123456789
        {1234567.8f, "1234568"},
        {1234567.5f, "1234568"}, // exact half: to the even digit
        {1234568.5f, "1234568"}, // exact half: to the even digit
        {16777217.0f, "16777220"},
        {10.9f, "10.9"},
        {0.1f, "0.1"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {20.0f, "20"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {3.14159274f, "3.141593"},
        {1e-7f, "0.0000001"},
        {1.234567e-25f, "0.0000000000000000000000001235"}, // past 28 places: rounded there
        {1e-30f, "0"},
        {7.0e28f, "70000000000000000000000000000"},
        {3.4e38f, "79228162514264337593543950335"}, // saturates at the largest decimal
        {-3.4e38f, "-79228162514264337593543950335"},
        {INFINITY, "79228162514264337593543950335"},
        {NAN, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::FromFloat(c.value).ToString(), c.text) << c.value;
}

// The fraction is dropped, never rounded, so 10.9 gives 10. Values outside the target range stop
// at its ends: -5.5 gives 0, and 18446744073709551616, one past the largest, gives U64_MAX instead
// of wrapping to 0.
TEST(Decimal, TruncatesTowardZeroIntoUnsigned64Saturating) {
    struct Case {
        Decimal value;
        uint64_t expected;
    } cases[] = {
        {Decimal::FromFloat(123456792.0f), 123456800},
        {Decimal::FromFloat(10.9f), 10},
        {Decimal::FromFloat(0.99f), 0},
        {Decimal::FromFloat(-5.5f), 0},
        {*Decimal::Parse("18446744073709551615"), U64_MAX},
        {*Decimal::Parse("18446744073709551615.9"), U64_MAX},
        {*Decimal::Parse("18446744073709551616"), U64_MAX},
        {Decimal::FromFloat(3.4e38f), U64_MAX},
        {Decimal::FromUnsigned(42), 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.TruncateToUInt64(), c.expected) << c.value.ToString();
}

// Accepted text is an optional sign and digits with at most one point, and at least one digit on
// either side of it. Exponents and spaces are refused. Unlike FromFloat, which saturates, Parse
// refuses a number that is too large.
TEST(Decimal, ParsesPlainDecimalTextOnly) {
    struct Case {
        const char* text;
        const char* parsed; // nullptr: refused
    } cases[] = {
        {"12.35", "12.35"},
        {"-0.50", "-0.5"},
        {"+7", "7"},
        {"007.000", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"-0", "0"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950336", nullptr}, // beyond 96 bits
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001"},
        {"0.00000000000000000000000000001", nullptr},  // 29 places
        {"1.50000000000000000000000000000000", "1.5"}, // trailing zeros do not count
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1e5", nullptr},
        {"1.2.3", nullptr},
        {" 1", nullptr},
        {"abc", nullptr},
    };
    for (const auto& c : cases) {
        auto d = Decimal::Parse(c.text);
        if (c.parsed) {
            // Stops the test here on a refusal, because the next line dereferences the result.
            ASSERT_TRUE(d) << c.text;
            EXPECT_EQ(d->ToString(), c.parsed) << c.text;
        } else {
            EXPECT_FALSE(d) << c.text;
        }
    }
}

TEST(Decimal, EqualValuesCompareEqualAndConvert) {
    // Trailing zeros play no part in equality, and the float has already been rounded to 1234568.
    EXPECT_EQ(*Decimal::Parse("1234568.000"), Decimal::FromFloat(1234567.8f));
    EXPECT_EQ(*Decimal::Parse("0.1"), Decimal::FromFloat(0.1f));
    EXPECT_NE(*Decimal::Parse("0.1"), *Decimal::Parse("-0.1"));
    // The lowest 64-bit integer cannot be written as one literal, since its digits without the
    // sign overflow; hence the subtraction.
    EXPECT_EQ(Decimal::FromInteger(-9223372036854775807 - 1).ToString(), "-9223372036854775808");
    EXPECT_EQ(Decimal::FromUnsigned(U64_MAX).ToString(), "18446744073709551615");
    // Going through the decimal gives the double nearest 10.9. Widening the float directly would
    // give about 10.8999996.
    EXPECT_EQ(Decimal::FromFloat(10.9f).ToDouble(), 10.9);
    EXPECT_EQ(Decimal::FromFloat(10.9f).Scale(), 1);
    EXPECT_TRUE(Decimal().IsZero());
}

TEST(DecimalField, LoadsNumbersAndTextExactly) {
    // A double cannot hold this integer exactly, so the digits must reach Decimal without passing
    // through one.
    EXPECT_EQ(test::LoadField<Decimal>("18446744073709551615").ToString(), "18446744073709551615");
    EXPECT_EQ(test::LoadField<Decimal>("-12").ToString(), "-12");
    EXPECT_EQ(test::LoadField<Decimal>("0.1").ToString(), "0.1");
    EXPECT_EQ(test::LoadField<Decimal>("2.5e3").ToString(), "2500");
    EXPECT_EQ(test::LoadField<Decimal>(R"("123456789.123456789")").ToString(), "123456789.123456789");
    // 1e40 lies beyond the largest decimal, and loading reports that where FromFloat would
    // saturate.
    for (const char* bad : {R"("12,5")", "true", "1e40", "[1]"})
        EXPECT_THROW(test::LoadField<Decimal>(bad), LoadError) << bad;
}

} // namespace
} // namespace mq
