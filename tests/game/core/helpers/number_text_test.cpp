/*
 * Tables of amounts and expected texts pin down two ways of abbreviating a number. ToShortString
 * cuts the scaled value to at most two decimals, while SquashedString rounds it to at most one, so
 * the same amount can read differently in each. They also part ways past trillions, where one goes
 * on with aa and ab and the other with QD and QT.
 */
#include "game/core/helpers/number_text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace mq {
namespace {

// 1999 is 1.999K: cut to 1.99K by one form, rounded to 2.0K by the other. The suffix is picked
// before rounding, so 999999 becomes 1000.0K and not 1M. 1050 squashes to 1K because 0.05 is too
// small a part to earn a decimal.
TEST(NumberText, ShortAndSquashedFormsOfTheSameAmounts) {
    struct Case {
        uint64_t value;
        const char* shortText;
        const char* squashed;
    } cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1K", "1K"},
        {1005, "1K", "1K"},
        {1009, "1K", "1K"},
        {1050, "1.05K", "1K"},
        {1100, "1.1K", "1.1K"},
        {1234, "1.23K", "1.2K"},
        {1999, "1.99K", "2.0K"},
        {999999, "999.99K", "1000.0K"},
        {1500000, "1.5M", "1.5M"},
        {123456789, "123.45M", "123.5M"},
        {1000000000000000ull, "1aa", "1QD"},
        {std::numeric_limits<uint64_t>::max(), "18.44ab", "18.4QT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Extantions::ToShortString(c.value), c.shortText) << c.value;
        EXPECT_EQ(AddOns::SquashedString(c.value), c.squashed) << c.value;
    }
}

// The values above 9.2e18 fit only in an unsigned 64-bit integer.
TEST(NumberText, ShortStringSuffixesPastTrillions) {
    struct Case {
        uint64_t value;
        const char* text;
    } cases[] = {
        {1000000000000ull, "1T"},
        {999999999999999ull, "999.99T"},
        {1000000000000000000ull, "1ab"},
        {12345678901234567890ull, "12.34ab"},
        {10000000000000000000ull, "10ab"},
        {100000, "100K"},
        {100010, "100.01K"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extantions::ToShortString(c.value), c.text) << c.value;
}

// Negative amounts get a suffix but no decimal: -1500 is -1.5K, rounded away from zero to -2K.
// Below 1000 the result is a whole number, and -0.4 loses its minus sign.
TEST(NumberText, SquashedStringOfEachNumberType) {
    EXPECT_EQ(AddOns::SquashedString(int32_t{-1500}), "-2K");
    EXPECT_EQ(AddOns::SquashedString(int64_t{-1500}), "-2K");
    EXPECT_EQ(AddOns::SquashedString(-1500.0), "-2K");
    EXPECT_EQ(AddOns::SquashedString(-1500.0f), "-2K");
    EXPECT_EQ(AddOns::SquashedString(int32_t{1250}), "1.3K"); // exact half: away from zero
    EXPECT_EQ(AddOns::SquashedString(1750.0), "1.8K");
    EXPECT_EQ(AddOns::SquashedString(2.5), "3");
    EXPECT_EQ(AddOns::SquashedString(-2.5f), "-3");
    EXPECT_EQ(AddOns::SquashedString(12.7f), "13");
    EXPECT_EQ(AddOns::SquashedString(-0.4f), "0");
    EXPECT_EQ(AddOns::SquashedString(int64_t{1000000000000000000}), "1QT");
    EXPECT_EQ(AddOns::SquashedString(1e21), "1000QT"); // no suffix past QT
    EXPECT_EQ(AddOns::SquashedString(int32_t{2147483647}), "2.1B");
    // Single precision: 1100 / 1000 in float is 1.10000002, still above 0.1 past the unit.
    EXPECT_EQ(AddOns::SquashedString(1100.0f), "1.1K");
    EXPECT_EQ(AddOns::SquashedString(1999.0f), "2.0K");
}

} // namespace
} // namespace mq
