// Upgrades paid from the scene's resource manager, as the buttons and staff rooms pay them.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/economy/priced_amount.h"
#include "game/economy/resource_manager.h"
#include "game/economy/upgrade_info.h"

namespace mq {
namespace {

constexpr auto CASH = ResourceType::Cash;

// Both kinds cost 10 at level 0 and 20 at level 1; their value goes from 1 to 2.
UpgradeInfo MakeInfo() {
    UpgradeInfo info;
    info.priceCurve = Curve({{0, 10, 0, 0}, {1, 20, 0, 0}});
    info.valueCurve = Curve({{0, 1, 0, 0}, {1, 2, 0, 0}});
    info.SetLevel(0);
    return info;
}
PricedInt MakePriced() {
    PricedInt p;
    // The prices and values sit in tables indexed by level here, where MakeInfo uses curves. The
    // numbers match, so one set of expectations serves both kinds.
    p.price->values = {10, 20};
    p.value->values = {1, 2};
    p.SetLevel(0);
    return p;
}
struct Seen {
    int level;
    uint64_t price;
    float value;
    bool operator==(const Seen&) const = default;
};
Seen Now(const UpgradeInfo& u) {
    return {u.level, u.price, u.value};
}
Seen Now(const PricedInt& p) {
    return {p.Level, p.Price(), static_cast<float>(p.Value())};
}

struct ScenePaymentTest : ::testing::Test {
    Scene scene;
    // Declared after scene because its initialiser creates a node in that scene. Swapping the two
    // would use a scene that is not yet constructed.
    ResourceManager* rm = scene.CreateNode("Resources")->AddComponent<ResourceManager>();

    // The upgrade is taken by value, so each call starts again at level 0. UpgradeAndPay gets no
    // balance to pay from and has to find the manager through the scene.
    template <class U>
    void PayWith(U upgrade, uint64_t cash, bool paid) {
        rm->startingResources = {{CASH, cash}};
        rm->LoadDefault();
        std::vector<Seen> raised;
        // Now picks the overload for either kind and records the state at the moment of the event,
        // so a raise before the price or value has moved would show up in the list.
        upgrade.onUpgrade.Subscribe([&] { raised.push_back(Now(upgrade)); });
        uint64_t taken = 0;
        Subscription taking = rm->onResourceTaken().Subscribe([&](ResourceType, uint64_t a) { taken += a; });

        EXPECT_EQ(upgrade.UpgradeAndPay(), paid);
        taking.Reset();
        if (paid) {
            EXPECT_EQ(taken, 10u) << "the price before the level rises";
            // Reached only with at least 10 in cash, so the unsigned subtraction cannot wrap: 25
            // leaves 15 and 10 leaves 0.
            EXPECT_EQ(rm->Amount(CASH), cash - 10);
            EXPECT_EQ(raised, (std::vector<Seen>{{1, 20, 2.0f}})) << "raised once, after everything moved";
        } else {
            EXPECT_EQ(taken, 0u);
            EXPECT_EQ(rm->Amount(CASH), cash);
            EXPECT_TRUE(raised.empty());
            EXPECT_EQ(Now(upgrade), (Seen{0, 10, 1.0f}));
        }
    }
};

TEST_F(ScenePaymentTest, PaysThePriceOfTheCurrentLevelOrChangesNothing) {
    struct Case {
        uint64_t cash;
        bool paid;
    } cases[] = {{9, false}, {10, true}, {25, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        PayWith(MakeInfo(), c.cash, c.paid);
        PayWith(MakePriced(), c.cash, c.paid);
        // The calls above may have spent the cash. With 10 the balance is 0 by now, and the
        // validity check would fail without this reload of the starting resources.
        rm->LoadDefault();
        EXPECT_EQ(MakePriced().IsValidToUpgrade(), c.paid);
    }
}

TEST(ScenePayment, WithoutAResourceManagerNothingIsPaid) {
    Scene scene;
    UpgradeInfo info = MakeInfo();
    PricedInt priced = MakePriced();
    LogCapture log;
    EXPECT_FALSE(info.UpgradeAndPay());
    EXPECT_FALSE(priced.UpgradeAndPay());
    EXPECT_FALSE(priced.IsValidToUpgrade());
    EXPECT_EQ(info.level, 0);
    EXPECT_EQ(priced.Level, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("No resource manager in the scene"));
}

} // namespace
} // namespace mq
