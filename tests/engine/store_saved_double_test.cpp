/*
 * Checks that doubles survive being stored as text in the preference store. Values go through the
 * saving and loading pair on an in-memory store and through the bare text conversion, and are
 * compared by their 64 bits. Text that is no number yields the caller's default when loading, or 0
 * in the bare conversion, with one logged error.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/store/saved_double.h"

namespace mq {
namespace {

using Limits = std::numeric_limits<double>;

TEST(SavedDouble, EveryValueComesBackBitForBit) {
    const double values[] = {0.0,
                             -0.0,
                             0.1,
                             1.0 / 3.0,
                             -2.5,
                             123456789.123,
                             1e-300,
                             Limits::max(),
                             Limits::lowest(),
                             Limits::min(),
                             Limits::denorm_min(),
                             Limits::epsilon(),
                             Limits::infinity(),
                             -Limits::infinity(),
                             18446744073709551615.0};
    PrefStore store = PrefStore::OpenInMemory();
    for (double value : values) {
        SCOPED_TRACE(DoubleToString(value));
        SaveDouble(store, "d", value);
        // Comparing with == would let -0.0 pass for 0.0, so the bits are compared. The default of
        // 7 is not among the values, so a failed read shows.
        EXPECT_EQ(std::bit_cast<uint64_t>(GetSavedDouble(store, "d", 7)), std::bit_cast<uint64_t>(value));
        EXPECT_EQ(std::bit_cast<uint64_t>(StringToDouble(DoubleToString(value))),
                  std::bit_cast<uint64_t>(value));
    }
    // NaN is unequal even to itself and may change its bits on the way through text, so only its
    // being NaN is checked.
    SaveDouble(store, "d", Limits::quiet_NaN());
    EXPECT_TRUE(std::isnan(GetSavedDouble(store, "d", 7)));
}

TEST(SavedDouble, TextIsTheShortestThatReadsBack) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(DoubleToString(value), text);
}

TEST(SavedDouble, StoredTextIsReadLeniently) {
    struct Case {
        const char* stored; // null: key absent
        double expected;
        // How many errors the read should log; an absent key and empty text are silent.
        int errors;
    };
    const Case cases[] = {
        {nullptr, 7, 0}, // absent: the default
        {"", 0, 0},      // empty text reads as 0, not the default
        {"2.5", 2.5, 0}, {" 2.5\n", 2.5, 0}, {"+3", 3, 0},    {"1E3", 1000, 0}, {"-1.5e-2", -0.015, 0},
        {"abc", 7, 1}, // not a number: the default, and the key is named
        {"1.5x", 7, 1},  {"+-1", 7, 1},      {"1e999", 7, 1}, // beyond any double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // A new store for each case, so that the absent key really is absent.
        PrefStore store = PrefStore::OpenInMemory();
        if (c.stored) store.SetString("speed", c.stored);
        // Starts after the value is stored, so only errors from reading are counted.
        LogCapture log;
        EXPECT_EQ(GetSavedDouble(store, "speed", 7), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        if (c.errors) {
            EXPECT_TRUE(log.Contains("speed"));
        }
    }
}

TEST(SavedDouble, StringToDoubleGivesZeroForNoNumber) {
    LogCapture log;
    EXPECT_EQ(StringToDouble(""), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(StringToDouble("0.25"), 0.25);
    // There is no default to fall back on here, so bad text gives the same 0 as empty text, and
    // only the logged error tells them apart.
    EXPECT_EQ(StringToDouble("twelve"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace mq
