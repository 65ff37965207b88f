/*
 * Checks amounts that have a price and a value, both following one level. Upgrade raises the
 * level, moves price and value to it and then raises onUpgrade; UpgradeAndPay does so only after
 * taking the current price from the balances. Clones keep a level of their own but point at the
 * same price and value objects, so upgrading one copy changes what the others read.
 */
#include "game/economy/priced_amount.h"

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/resource_balances.h"
#include "tests/engine/reflect/test_load_context.h"

namespace mq {
namespace {

constexpr auto CASH = ResourceType::Cash;

// The value table keeps the default rule, while the price is set to Add. Setting level 0 at the
// end is what makes Price() read 10 and Value() read 1.
PricedInt MakePricedInt() {
    PricedInt p;
    p.price->values = {10, 20};
    p.price->levelingFunction = LevelingFunctionType::Add;
    p.price->increase = 5;
    p.value->values = {1, 2};
    p.SetLevel(0);
    return p;
}

// Balances with the given cash and no limit, loaded and ready to pay from.
struct WithCash : ResourceBalances {
    explicit WithCash(uint64_t cash) { LoadDefault({{CASH, cash}}, {}); }
};

TEST(PricedAmount, UpgradeMovesPriceAndValueThenRaisesOnce) {
    PricedInt p = MakePricedInt();
    EXPECT_EQ(p.Price(), 10u);
    EXPECT_EQ(p.Value(), 1);
    // What the handler sees: level, price and value at the time of each raise.
    std::vector<std::tuple<int, uint64_t, int>> seen;
    // Reading through p inside the handler is what proves the order: an event raised before the
    // move would record the old price 10 and value 1.
    p.onUpgrade.Subscribe([&] { seen.emplace_back(p.Level, p.Price(), p.Value()); });
    p.Upgrade();
    // Past the tables: the price extends by Add 5, the value by Percent 0.3 (2.6 truncated).
    p.Upgrade();
    EXPECT_EQ(seen, (std::vector<std::tuple<int, uint64_t, int>>{{1, 20, 2}, {2, 25, 2}}));
}

TEST(PricedAmount, UpgradeAndPayTakesThePriceOfTheCurrentLevel) {
    WithCash poor(9);
    PricedInt p = MakePricedInt();
    int raised = 0;
    p.onUpgrade.Subscribe([&] { ++raised; });
    EXPECT_FALSE(p.IsValidToUpgrade(poor));
    // One short of the price of 10: a refused upgrade must leave level, balance and subscribers
    // untouched.
    EXPECT_FALSE(p.UpgradeAndPay(poor));
    EXPECT_EQ(p.Level, 0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(poor.Amount(CASH), 9u);

    WithCash rich(30);
    EXPECT_TRUE(p.IsValidToUpgrade(rich));
    // The price is read before the level goes up: 30 - 10 leaves 20, which is just enough for the
    // next price of 20.
    EXPECT_TRUE(p.UpgradeAndPay(rich));
    EXPECT_EQ(rich.Amount(CASH), 20u);
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(p.UpgradeAndPay(rich)); // the level-1 price, 20
    EXPECT_EQ(rich.Amount(CASH), 0u);
}

TEST(PricedAmount, ClonesShareThePriceAndValueObjects) {
    PricedInt source = MakePricedInt();
    int sourceHandler = 0, lateHandler = 0;
    source.onUpgrade.Subscribe([&] { ++sourceHandler; });
    PricedInt clone = source.Clone();
    source.onUpgrade.Subscribe([&] { ++lateHandler; });

    EXPECT_EQ(clone.price, source.price);
    EXPECT_EQ(clone.value, source.value);
    // This moves the shared objects to level 1, so source now reads price 20 and value 2 although
    // its own Level is still 0.
    clone.Upgrade();
    EXPECT_EQ(clone.Level, 1);
    EXPECT_EQ(source.Level, 0);     // the level is the clone's own ...
    EXPECT_EQ(source.Price(), 20u); // ... the price and value objects are not
    EXPECT_EQ(source.Value(), 2);
    EXPECT_EQ(sourceHandler, 1); // subscribers present at the copy came along
    EXPECT_EQ(lateHandler, 0);

    // The qualified name calls the base class's own Clone, whose result has the shared price but
    // no value part.
    PricedAmount base = source.PricedAmount::Clone();
    EXPECT_EQ(base.price, source.price);
}

TEST(PricedAmount, EachKindSetsItsValue) {
    PricedULong u;
    u.value->values = {18446744073709551615ull};
    PricedFloat f;
    f.value->values = {0.5f};
    PricedDouble d;
    d.value->values = {0.25};
    for (PricedAmount* p : std::initializer_list<PricedAmount*>{&u, &f, &d}) {
        p->price->values = {3};
        // The call goes through a base pointer, so SetLevel has to reach the value that only the
        // derived type holds; the checks after the loop would fail if just the price moved.
        p->SetLevel(0);
        EXPECT_EQ(p->Price(), 3u);
    }
    EXPECT_EQ(u.Value(), 18446744073709551615ull);
    EXPECT_EQ(f.Value(), 0.5f);
    EXPECT_EQ(d.Value(), 0.25);
}

TEST(PricedAmountField, LoadsFromData) {
    auto p = test::LoadField<PricedFloat>(
        R"({"price": {"values": [100], "increase": 0.15}, "Type": "Cash", "value": {"values": [1.5], "levelingFunction": "Add", "increase": 0.5}})");
    // Two steps past one-entry tables: the price is 100 * 1.15 * 1.15 = 132.25, cut to 132, under
    // the default Percent rule, and the value is 1.5 + 2 * 0.5 = 2.5.
    p.SetLevel(2);
    EXPECT_EQ(p.Price(), 132u);
    EXPECT_EQ(p.Value(), 2.5f);
    EXPECT_EQ(p.Type, CASH);
    EXPECT_THROW(test::LoadField<PricedInt>(R"({"Type": "Gold"})"), LoadError);
}

} // namespace
} // namespace mq
