/*
 * Checks values that depend on a level: an authored table gives the first levels, and a Percent or
 * Add rule carries on from its last entry. SetLevel works out the value and Value() returns it, so
 * a level has to be set before the result means anything. Most checks go through tables of cases,
 * where Make builds the object and RunCases sets the level and compares. The rest cover calling
 * the rules directly, reported errors, cloning and loading from JSON.
 */
#include "game/economy/leveled_value.h"

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/reflect/test_load_context.h"

namespace mq {
namespace {

// L is named by the caller because it appears only in the return type; T follows from the vector
// passed in.
template <class L, class T>
L Make(std::vector<T> values, LevelingFunctionType function, double increase) {
    L l;
    l.values = std::move(values);
    l.levelingFunction = function;
    l.increase = increase;
    return l;
}

template <class L, class T>
struct Case {
    const char* name;
    std::vector<T> values;
    LevelingFunctionType function;
    double increase;
    int level;
    T expected;
};

// Builds a new object for each case, so no level or value carries over from the case before.
template <class L, class T>
void RunCases(const std::vector<Case<L, T>>& cases) {
    for (const auto& c : cases) {
        L l = Make<L>(c.values, c.function, c.increase);
        l.SetLevel(c.level);
        EXPECT_EQ(l.Value(), c.expected) << c.name;
    }
}

constexpr auto PERCENT = LevelingFunctionType::Percent;
constexpr auto ADD = LevelingFunctionType::Add;

TEST(LeveledValue, ReadsTheTableThenExtendsIt) {
    // Truncation happens once, at the end. Two Percent steps from 12 give 12 * 1.3 * 1.3 = 20.28,
    // so 20; cutting after each step would give 15 and then 19.5, so 19.
    RunCases<LeveledInt, int32_t>({
        {"first level", {10, 12}, PERCENT, 0.3, 0, 10},
        {"last authored level", {10, 12}, PERCENT, 0.3, 1, 12},
        {"one step: 15.6 truncated", {10, 12}, PERCENT, 0.3, 2, 15},
        {"two steps: 20.28 truncated", {10, 12}, PERCENT, 0.3, 3, 20},
        {"add one step", {10, 12}, ADD, 5, 2, 17},
        {"add two steps", {10, 12}, ADD, 5, 3, 22},
        {"negative results truncate toward zero", {-10}, PERCENT, 0.15, 1, -11},
        {"past the int range saturates", {2000000000}, PERCENT, 0.3, 1, std::numeric_limits<int32_t>::max()},
        {"below the int range saturates", {-2000000000}, ADD, -1e9, 2, std::numeric_limits<int32_t>::min()},
    });
    // Table entries must not pass through double on the way out: 2^64 - 1 has no exact double.
    // Only levels past the table are computed, and those are held to the range, so 5 - 10 gives 0
    // instead of wrapping.
    RunCases<LeveledULong, uint64_t>({
        {"132.25 truncated", {100}, PERCENT, 0.15, 2, 132},
        {"exact above 2^53 in the table",
         {18446744073709551615ull},
         PERCENT,
         0.3,
         0,
         18446744073709551615ull},
        {"past 2^64 saturates", {18446744073709551615ull}, PERCENT, 0.3, 1, 18446744073709551615ull},
        {"below zero gives zero", {5}, ADD, -10, 1, 0},
    });
    RunCases<LeveledFloat, float>({
        // Compounded in double and rounded once; compounding in float gives 0.28561002f.
        {"compounds in double", {0.1f}, PERCENT, 0.3, 4, 0.28560999035835266f},
        {"add in double", {1.5f}, ADD, 0.1, 1, static_cast<float>(0.1 + static_cast<double>(1.5f))},
    });
    // Steps are counted from the last entry: a one-entry table at level 3 is three steps on, 1.5 +
    // 3 * 0.25 = 2.25. With no increase the last entry holds for any later level, as at level 9
    // here.
    RunCases<LeveledDouble, double>({
        {"add", {1.5}, ADD, 0.25, 3, 2.25},
        {"percent", {2.0}, PERCENT, 0.5, 2, 4.5},
        {"zero increase keeps the value", {2.0, 3.0}, PERCENT, 0.0, 9, 3.0},
    });
}

// The second argument is the number of steps past the base value. Percent gives the base back for
// a negative count, while Add does apply it: 7 - 2 * 0.3 = 6.4, cut to 6.
TEST(LeveledValue, RulesAppliedDirectly) {
    LeveledInt l = Make<LeveledInt>(std::vector<int32_t>{1}, PERCENT, 0.3);
    EXPECT_EQ(l.Percent(7, 0), 7);
    EXPECT_EQ(l.Percent(7, -2), 7);
    EXPECT_EQ(l.Percent(10, 1), 13);
    EXPECT_EQ(l.Add(7, 0), 7);
    EXPECT_EQ(l.Add(7, -2), 6); // 7 - 0.6 truncated
    // MaxLevel is the number of table entries, so the last authored level is one below it.
    EXPECT_EQ(l.MaxLevel(), 1);
    EXPECT_EQ(LeveledInt().Value(), 0);
}

// Each bad input logs one error and still gives a usable value: the first entry for a negative
// level, the last for an unknown rule, zero for an empty table. The counts add up over the test
// because one capture spans it.
TEST(LeveledValue, BadLevelsAndRulesAreReportedWithASafeValue) {
    LogCapture log;
    LeveledInt l = Make<LeveledInt>(std::vector<int32_t>{4, 6}, PERCENT, 0.3);
    l.SetLevel(-1);
    EXPECT_EQ(l.Value(), 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    l.levelingFunction = static_cast<LevelingFunctionType>(7);
    // Level 5 lies past the two entries, so the value has to come from the rule and the unknown
    // rule is noticed.
    l.SetLevel(5);
    EXPECT_EQ(l.Value(), 6);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Unknown leveling function 7"));

    LeveledFloat empty;
    empty.SetLevel(0);
    EXPECT_EQ(empty.Value(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

// The level of one clone must not show in another. Here b is two steps past the table, 8 + 2 * 1 =
// 10, while the authored object, never given a level, still reads 0.
TEST(LeveledValue, ClonesShareTheTableButNotTheValue) {
    LeveledULong authored = Make<LeveledULong>(std::vector<uint64_t>{5, 8}, ADD, 1);
    LeveledULong a = authored.Clone();
    LeveledULong b = authored.Clone();
    a.SetLevel(0);
    b.SetLevel(3);
    EXPECT_EQ(a.Value(), 5u);
    EXPECT_EQ(b.Value(), 10u);
    EXPECT_EQ(authored.Value(), 0u);
    EXPECT_TRUE(a.values.SharesWith(authored.values));
    EXPECT_TRUE(b.values.SharesWith(authored.values));
}

TEST(LeveledValueField, LoadsFromData) {
    auto l = test::LoadField<LeveledInt>(R"({"values": [10, 12], "levelingFunction": "Add", "increase": 5})");
    l.SetLevel(3);
    EXPECT_EQ(l.Value(), 22);

    // The rule may be authored by name or by number, and 0 selects Percent.
    auto byNumber =
        test::LoadField<LeveledULong>(R"({"values": [18446744073709551615], "levelingFunction": 0})");
    EXPECT_EQ(byNumber.levelingFunction, PERCENT);
    EXPECT_EQ(byNumber.increase, 0.3); // not authored: the default
    byNumber.SetLevel(0);
    EXPECT_EQ(byNumber.Value(), 18446744073709551615ull);

    auto f = test::LoadField<LeveledFloat>(R"({"values": [0.5, 2]})");
    EXPECT_EQ(f.MaxLevel(), 2);

    // Data that does not fit the type stops the load with LoadError instead of being rounded or
    // wrapped: a fraction in an int table, a negative in an unsigned one, an unknown rule name.
    EXPECT_THROW(test::LoadField<LeveledInt>(R"({"values": [1.5]})"), LoadError);
    EXPECT_THROW(test::LoadField<LeveledULong>(R"({"values": [-1]})"), LoadError);
    EXPECT_THROW(test::LoadField<LeveledInt>(R"({"values": [1], "levelingFunction": "Double"})"), LoadError);
}

} // namespace
} // namespace mq
