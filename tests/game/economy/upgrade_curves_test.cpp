/*
 * These tests pin how a level becomes a price and a value, through curves or through an arithmetic
 * rule, and what paying, cloning and loading do to the result. Setting a level recomputes the
 * derived fields, so a test sets up the curves or the rule first, then calls SetLevel and reads
 * the numbers. Upgrading goes one level up; UpgradeInfo then notifies its subscribers, while the
 * ValueCurve test expects silence. Clones carry the subscribers they had at cloning time but keep
 * their own level. The last test builds the same types from JSON and checks which malformed fields
 * are refused.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/economy/resource_balances.h"
#include "game/economy/upgrade_info.h"
#include "game/economy/value_curve.h"
#include "game/economy/value_incremental.h"
#include "tests/engine/reflect/test_load_context.h"

namespace mq {
namespace {

constexpr auto CASH = ResourceType::Cash;

// Covers levels 0 and 1. A later level keeps the value of the last key, so Line(0, 100) still
// gives 100 at level 2.
Curve Line(float from, float to) {
    return Curve({{0, from, 0, 0}, {1, to, 0, 0}});
}

UpgradeInfo MakeInfo() {
    UpgradeInfo info;
    // The fractional price shows the truncation: level 0 costs 10, not 11.
    info.priceCurve = Line(10.9f, 20.0f);
    info.valueCurve = Curve({{0, 1.5f, 0, 0}, {1, 3.0f, 0, 0}, {2, 4.0f, 0, 0}});
    info.maxLevel = 2;
    info.SetLevel(0);
    return info;
}

TEST(UpgradeInfo, ReadsPriceAndValueOffTheCurves) {
    struct Case {
        // The conversion to an unsigned price has to hold at both ends: -3 becomes 0 instead of
        // wrapping, and 1e30 becomes the largest uint64_t. 16777216 is 2^24, up to which a float
        // holds each whole number exactly.
        Curve price;
        int level;
        uint64_t expected;
    } cases[] = {
        {Line(10.9f, 20.0f), 0, 10}, // truncated
        {Line(10.9f, 20.0f), 1, 20},
        {Line(10.9f, 20.0f), 5, 20}, // held past the last key, no clamp to maxLevel needed
        {Line(-3.0f, 0.0f), 0, 0},
        {Line(1e30f, 1e30f), 0, std::numeric_limits<uint64_t>::max()},
        {Line(16777216.0f, 0.0f), 0, 16777216},
    };
    for (const auto& c : cases) {
        UpgradeInfo info;
        info.priceCurve = c.price;
        info.SetLevel(c.level);
        EXPECT_EQ(info.level, c.level);
        EXPECT_EQ(info.price, c.expected) << c.level;
    }
    UpgradeInfo info = MakeInfo();
    EXPECT_EQ(info.value, 1.5f);
    info.SetLevel(2);
    EXPECT_EQ(info.value, 4.0f);
}

TEST(UpgradeInfo, UpgradeAndPayWithExactlyThePrice) {
    ResourceBalances balances;
    // Exactly the first price, so the payment must accept a balance equal to the price and leave
    // 0.
    balances.LoadDefault({{CASH, 10}}, {});
    UpgradeInfo info = MakeInfo();
    int raised = 0;
    // The checks run inside the event, which proves that level, price and value have all moved
    // before subscribers hear of it.
    info.onUpgrade.Subscribe([&] {
        ++raised;
        EXPECT_EQ(info.level, 1);
        EXPECT_EQ(info.price, 20u);
        EXPECT_EQ(info.value, 3.0f);
    });
    EXPECT_TRUE(info.UpgradeAndPay(balances));
    EXPECT_EQ(balances.Amount(CASH), 0u);
    EXPECT_EQ(raised, 1);

    EXPECT_FALSE(info.UpgradeAndPay(balances)); // 20 due, none left
    EXPECT_EQ(info.level, 1);
    EXPECT_EQ(info.price, 20u);
    EXPECT_EQ(raised, 1);
}

TEST(UpgradeInfo, ClonesAreIndependentButShareCurves) {
    UpgradeInfo authored = MakeInfo();
    int early = 0, late = 0;
    // Subscribed before the cloning, so both clones carry this handler as well; the one added
    // after the cloning stays with the original.
    authored.onUpgrade.Subscribe([&] { ++early; });
    UpgradeInfo a = authored.Clone();
    UpgradeInfo b = authored.Clone();
    authored.onUpgrade.Subscribe([&] { ++late; });

    a.SetLevel(1);
    b.SetLevel(2);
    EXPECT_EQ(a.level, 1);
    EXPECT_EQ(a.price, 20u);
    EXPECT_EQ(a.value, 3.0f);
    EXPECT_EQ(b.level, 2);
    EXPECT_EQ(b.value, 4.0f);
    EXPECT_EQ(authored.level, 0);
    EXPECT_EQ(authored.price, 10u);
    // Equal data pointers mean the clone refers to the same key storage and has not copied the
    // keys.
    EXPECT_EQ(a.priceCurve.Keys().data(), authored.priceCurve.Keys().data());

    a.Upgrade();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    int own = 0;
    a.onUpgrade.Subscribe([&] { ++own; });
    // Raises the original's own list: early goes from 1 to 2 and late to 1, while the handler
    // added to clone a stays at 0.
    authored.Upgrade();
    EXPECT_EQ(own, 0);
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}

TEST(ValueCurve, KeepsSevenSignificantDigits) {
    // The value is rounded to seven digits before it is read as text or as a whole number.
    // 123456789 becomes 123456800 in both, and 1234567.8 rounds up to 1234568 where plain
    // truncation would give 1234567. 10.9 already fits, so its whole part is 10.
    struct Case {
        Curve curve;
        int level;
        const char* value;
        uint64_t whole;
    } cases[] = {
        {Line(0.0f, 123456789.0f), 1, "123456800", 123456800},
        {Line(10.9f, 20.0f), 0, "10.9", 10},
        {Line(1234567.8f, 0.0f), 0, "1234568", 1234568},
        {Line(0.0f, 100.0f), 2, "100", 100},
    };
    for (const auto& c : cases) {
        ValueCurve v;
        v.valueCurve = c.curve;
        v.SetLevel(c.level);
        EXPECT_EQ(v.level, c.level);
        EXPECT_EQ(v.value.ToString(), c.value);
        EXPECT_EQ(v.value.TruncateToUInt64(), c.whole);
    }
}

TEST(ValueCurve, UpgradeRaisesNothingAndClonesAreIndependent) {
    ValueCurve authored;
    authored.valueCurve = Line(50.0f, 150.0f);
    int raised = 0;
    authored.onUpgrade.Subscribe([&] { ++raised; });
    ValueCurve copy = authored.Clone();
    copy.Upgrade();
    EXPECT_EQ(copy.level, 1);
    EXPECT_EQ(copy.value.ToString(), "150");
    EXPECT_EQ(authored.level, 0);
    // SetLevel was not called on the original, so its value is still zero although its curve
    // starts at 50.
    EXPECT_TRUE(authored.value.IsZero());
    EXPECT_EQ(raised, 0);
    // The clone does hold the handler, so the zero count above comes from Upgrade not raising the
    // event and not from a lost subscription.
    EXPECT_EQ(copy.onUpgrade.Count(), 1u);
}

TEST(ValueIncremental, RulesInSinglePrecision) {
    // At level 2, 10 percent of the base gives 10 + 2 × 1 = 12, while 10 percent of the current
    // value compounds to 10 × 1.1 × 1.1 = 12.1. Divide applies once per level: 10 / 2 / 2 / 2 =
    // 1.25. Level 0 leaves the base as it is.
    struct Case {
        IncrementType type;
        float base, amount;
        int level;
        double expected;
    } cases[] = {
        {IncrementType::BasePercentage, 10, 10, 2, 12.0},
        {IncrementType::CurrentPercentage, 10, 10, 2, static_cast<double>(12.1f)},
        {IncrementType::Add, 10, 10, 2, 30.0},
        {IncrementType::Divide, 10, 2, 3, 1.25},
        {IncrementType::BasePercentage, 10, 10, 0, 10.0},
        {IncrementType::CurrentPercentage, 8, 50, 0, 8.0},
        {IncrementType::Add, 5, -1.5f, 2, 2.0},
        {IncrementType::Divide, 3, 1, 9, 3.0},
        // 0.1 is not exact in float: the value is the single-precision result widened.
        {IncrementType::Add, 0.1f, 0.2f, 1, static_cast<double>(0.1f + 0.2f)},
    };
    for (const auto& c : cases) {
        ValueIncremental v;
        v.incrementType = c.type;
        v.baseValue = c.base;
        v.amount = c.amount;
        v.SetLevel(c.level);
        EXPECT_EQ(v.level, c.level);
        EXPECT_EQ(v.value, c.expected) << static_cast<int>(c.type) << " level " << c.level;
    }

    ValueIncremental zero;
    zero.incrementType = IncrementType::Divide;
    zero.baseValue = 1;
    zero.amount = 0;
    zero.SetLevel(1);
    EXPECT_TRUE(std::isinf(zero.value)); // authored data must not divide by zero
}

TEST(ValueIncremental, AnUnknownRuleOnlyStoresTheLevel) {
    ValueIncremental v;
    v.baseValue = 10;
    v.amount = 1;
    v.incrementType = IncrementType::Add;
    // Gives a known value of 10 + 1 = 11 under a valid rule, which must survive the upgrade under
    // the unknown one.
    v.SetLevel(1);
    v.incrementType = static_cast<IncrementType>(9);
    int raised = 0;
    v.onUpgrade.Subscribe([&] { ++raised; });
    v.Upgrade();
    EXPECT_EQ(v.level, 2);
    EXPECT_EQ(v.value, 11.0);
    EXPECT_EQ(raised, 0);
}

TEST(ValueIncremental, IncrementTypeCheckResetsAnAmountTooLargeForTheBase) {
    // The amount is reset to 0 when amount × maxLevel exceeds the base: 3 × 4 = 12 is over 10,
    // while 2 × 5 and 2.5 × 4 reach exactly 10 and are kept.
    struct Case {
        float base, amount;
        int maxLevel;
        float after;
    } cases[] = {{10, 3, 4, 0}, {10, 2, 5, 2}, {10, 2.5f, 4, 2.5f}, {-1, 0, 3, 0}};
    for (const auto& c : cases) {
        ValueIncremental v;
        v.baseValue = c.base;
        v.amount = c.amount;
        v.maxLevel = c.maxLevel;
        v.OnIncrementTypeChange();
        EXPECT_EQ(v.amount, c.after) << c.base << " " << c.amount << " " << c.maxLevel;
    }
}

TEST(UpgradeCurveFields, LoadFromData) {
    auto info = test::LoadField<UpgradeInfo>(
        R"({"priceCurve": {"keys": [[0, 10.9, 0, 0], [1, 20, 0, 0]]}, "valueCurve": {"keys": [[0, 2, 0, 0]]}, "maxLevel": 5, "type": "Cash"})");
    info.SetLevel(0);
    EXPECT_EQ(info.price, 10u);
    EXPECT_EQ(info.value, 2.0f);
    EXPECT_EQ(info.maxLevel, 5);

    auto price =
        test::LoadField<ValueCurve>(R"({"valueCurve": {"keys": [[0, 123456789, 0, 0]]}, "maxLevel": 3})");
    price.SetLevel(0);
    EXPECT_EQ(price.value.ToString(), "123456800");

    // The resource type is given as a number here and by name in the first field; both forms load.
    auto time = test::LoadField<ValueIncremental>(
        R"({"baseValue": 10, "incrementType": "Divide", "amount": 2, "maxLevel": 4, "type": 0})");
    time.SetLevel(3);
    EXPECT_EQ(time.value, 1.25);

    EXPECT_THROW(test::LoadField<ValueIncremental>(R"({"incrementType": "Multiply"})"), LoadError);
    // A curve must be an object with a "keys" list; the bare list of keys is refused with a
    // LoadError.
    EXPECT_THROW(test::LoadField<UpgradeInfo>(R"({"priceCurve": [[0, 1, 0, 0]]})"), LoadError);
}

} // namespace
} // namespace mq
