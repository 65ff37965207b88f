/*
 * Steps a cash pile frame by frame and checks how it pays bundles out to a standing player and how
 * it is filled up to a sum of money. Placing the player at the origin starts the pay-out loop and
 * moving them to OUTSIDE lets it end, so the pay-out tests place someone, step frames and count
 * what is left. A loop step lasts 12 frames of 1/120 s, or 0.1 s, and counts are read between
 * steps. Money is read after Land, which gives the flights time to finish.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/stack_variant_test_kit.h"

namespace mq {
namespace {

using test::FRAME;
using test::Limits;
using test::VariantWorld;

struct CashPileTest : ::testing::Test {
    VariantWorld world;
    ResourceStackConfig config;
    ResourceStack* pile = nullptr;
    Player* player = nullptr;

    void SetUp() override {
        config.stackSize = {3, 3};
        // A limit of -1 means no capacity, so Stock can add 100 bundles to a 3 by 3 grid.
        config.StackLimit = Limits({-1});
        // The downcast holds because the kit puts a ResourceItem on its cash template; Cash()
        // merely returns it as a const Item.
        config.bundleTemplate = static_cast<ResourceItem*>(const_cast<Item*>(&world.kit.Cash()));
        pile = world.MakeZonedPile<ResourceStack>(config, "Stk_StartCash");
        player = world.MakePayee();
    }
    void Stock(int bundles) {
        for (int i = 0; i < bundles; ++i)
            pile->CreateObject(world.kit.Cash(), nullptr, false);
    }
    // The pile's count half way through each pay-out step, from the step the player arrives.
    std::vector<int> CountsWhileStanding(int steps) {
        std::vector<int> counts;
        VariantWorld::Place(*player, {0, 0, 0});
        // Six frames are half a step, which keeps each sample well away from the frame in which a
        // burst leaves.
        world.Frames(6);
        for (int i = 0; i < steps; ++i) {
            if (i > 0) world.Frames(12);
            counts.push_back(pile->ItemCount());
        }
        return counts;
    }
};

TEST_F(CashPileTest, AHundredBundlesArePaidInSixDoublingBurstsAndCreditedOnLanding) {
    Stock(100);
    const uint64_t before = world.Cash();
    VariantWorld::Place(*player, {0, 0, 0});
    world.Frames(1);
    EXPECT_EQ(pile->ItemCount(), 98) << "the first burst of two at once";
    EXPECT_EQ(world.Cash(), before) << "nothing is credited before it lands";
    world.Frames(5);
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        counts.push_back(pile->ItemCount());
        world.Frames(12);
    }
    // Bursts double until the stock runs short: 100 - 2 - 4 - 8 - 16 - 32 leaves 38, and the sixth
    // burst takes those 38 instead of 64.
    EXPECT_EQ(counts, (std::vector<int>{98, 94, 86, 70, 38, 0})); // 2, 4, 8, 16, 32, 38
    world.Land();
    EXPECT_EQ(world.Cash(), before + 100);
    EXPECT_EQ(ObjectPool::IdleCount(world.kit.cash.PoolName), 100u) << "every bundle went back to its pool";
}

TEST_F(CashPileTest, TheIncomeMultipliesEachBundleTruncated) {
    struct Case {
        float income;
        uint64_t gained;
    };
    // The product is cut to a whole number for each bundle, not for the sum: at 2.9 a bundle worth
    // 1 gives 2, so ten give 20 rather than 29.
    for (const Case c : {Case{3, 30}, Case{2.9f, 20}, Case{1, 10}}) {
        world.boss->PlayerIncome.value = c.income;
        Stock(10);
        const uint64_t before = world.Cash();
        VariantWorld::Place(*player, {0, 0, 0});
        world.Frames(60);
        // Leaving lets the loop end, so the next case stocks a pile nobody is standing at and
        // starts again from a burst of two.
        VariantWorld::Place(*player, test::OUTSIDE);
        world.Land();
        EXPECT_EQ(world.Cash() - before, c.gained) << c.income;
    }
}

TEST_F(CashPileTest, BurstsStartFromTwoAgainAfterThePlayerLeftAndAfterThePileWasFoundEmpty) {
    Stock(20);
    EXPECT_EQ(CountsWhileStanding(2), (std::vector<int>{18, 14}));
    VariantWorld::Place(*player, test::OUTSIDE);
    world.Frames(30);
    EXPECT_FALSE(pile->IsGiveRunning());
    EXPECT_EQ(CountsWhileStanding(2), (std::vector<int>{12, 8})) << "a new loop: 2, then 4";
    // Standing on: the pile runs dry, is found empty, and a refill pays out from two again.
    world.Frames(36);
    // Of the three steps just run, the first takes the last 8 bundles and the other two find
    // nothing, which resets the burst size without ending the loop.
    EXPECT_TRUE(pile->IsEmpty());
    ASSERT_TRUE(pile->IsGiveRunning());
    Stock(20);
    world.Frames(12);
    EXPECT_EQ(pile->ItemCount(), 18);
}

TEST_F(CashPileTest, NobodyButThePlayerIsPaid) {
    Stock(6);
    LogCapture log;
    InventoryController* worker = world.MakeWalker(10);
    VariantWorld::Place(*worker, {0, 0, 0});
    world.Frames(30);
    EXPECT_EQ(pile->ItemCount(), 6);
    EXPECT_TRUE(log.Contains("Can't send resources to anyone but player"));
    // The refusal does not end the loop, which goes on while the worker stands there.
    EXPECT_TRUE(pile->IsGiveRunning());
}

TEST_F(CashPileTest, FillingPlacesOneTwoFourBundlesAStepAndCompletesOneStepAfterTheLast) {
    world.kit.cash.ItemPrice = 3;
    std::vector<int> counts;
    double completedAt = -1;
    const double start = world.scene.Time();
    world.runner->StartRoutine(
        pile->TakeLoop(nullptr, 10, [&] { completedAt = world.scene.Time() - start; }));
    // StartRoutine runs the loop up to its first wait, so one bundle is there before any frame has
    // passed.
    counts.push_back(pile->ItemCount());
    for (int i = 0; i < 3; ++i) {
        world.Frames(12);
        counts.push_back(pile->ItemCount());
    }
    // One and two bundles are worth 9, short of 10, so the third step places one of its possible
    // four and stops at 12. The callback comes a step later, at 0.3 s.
    EXPECT_EQ(counts, (std::vector<int>{1, 3, 4, 4})) << "worth 12 for 10 asked";
    EXPECT_NEAR(completedAt, 0.3, FRAME * 0.6);
}

TEST_F(CashPileTest, FillingNothingCompletesAtOnceAndWorthlessBundlesAreRefused) {
    bool done = false;
    world.runner->StartRoutine(pile->TakeLoop(nullptr, 0, [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_TRUE(pile->IsEmpty());

    // At a price of 0 no number of bundles would ever add up to 5, so the loop has to complete
    // without placing any and log the pile's id.
    world.kit.cash.ItemPrice = 0;
    LogCapture log;
    done = false;
    world.runner->StartRoutine(pile->TakeLoop(nullptr, 5, [&] { done = true; }));
    world.Frames(12);
    EXPECT_TRUE(done) << "it gives up rather than filling forever";
    EXPECT_TRUE(pile->IsEmpty());
    EXPECT_TRUE(log.Contains("Stk_StartCash")) << log.Text();
}

} // namespace
} // namespace mq
