/*
 * Tests a factory pile that makes items on a timer and hands them to carriers in its zone.
 * MakePile() fills the config, builds the pile from it and stocks it; a test then places walkers
 * and advances the world by whole frames, with 12 frames to a step of 0.1 s. Taking and production
 * are both checked against the room that is left.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/stack_variant_test_kit.h"

namespace mq {
namespace {

using test::FRAME;
using test::Limits;
using test::VariantWorld;

struct FactoryTest : ::testing::Test {
    VariantWorld world;
    FactoryStackConfig config;
    FactoryStack* pile = nullptr;

    void MakePile(int limit, int discs) {
        config.Version = ItemVersion::MovieDisc;
        config.stackSize = {2, 1};
        config.StackLimit = Limits({limit});
        // The kit's template is const while the field takes a mutable one, hence the cast.
        config.productTemplate = const_cast<Item*>(&world.kit.Template(ItemVersion::MovieDisc));
        LeveledFloat production;
        // Half a second at level 0 and a quarter at level 1.
        production.values = SharedArray<float>(std::vector<float>{0.5f, 0.25f});
        config.ProductionTime = production;
        pile = world.MakeZonedPile<FactoryStack>(config, "Stk_Camera_1");
        for (int i = 0; i < discs; ++i)
            pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, false);
    }
};

TEST_F(FactoryTest, ItsSlotsAreAsFarApartAsTheProductIsWide) {
    world.kit.disc.XSize = 0.5f;
    world.kit.disc.ZSize = 0.3f;
    MakePile(10, 0);
    EXPECT_FLOAT_EQ(config.XSpacing(), 0.5f);
    EXPECT_FLOAT_EQ(config.ZSpacing(), 0.3f);
    EXPECT_EQ(pile->SlotCount(), 2u);
    EXPECT_FLOAT_EQ(pile->ProductionTime.Value(), 0.5f) << "the config's time at level 0";
    pile->ProductionTime.SetLevel(1);
    // The config's own object still reads 0, while the pile's copy gave 0.5 before its level was
    // raised.
    EXPECT_FLOAT_EQ(config.ProductionTime.Value(), 0.0f) << "the pile's copy is its own";
}

TEST_F(FactoryTest, WhoeverStepsInWithRoomTakesOneItemAStep) {
    MakePile(10, 6);
    InventoryController* walker = world.MakeWalker(4);
    world.Frames(2);
    EXPECT_FALSE(pile->IsTakeRunning());
    VariantWorld::Place(*walker, {0, 0, 0});
    std::vector<int> counts; // half way through each 0.1 s step
    // Six frames are half a step, so each reading falls midway between two takes and a rounding of
    // frame times cannot shift the counts.
    world.Frames(6);
    for (int step = 0; step < 6; ++step) {
        counts.push_back(walker->ItemCount());
        world.Frames(12);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 4, 4}))
        << "the first at once, then one a step, up to room";
    EXPECT_EQ(pile->ItemCount(), 2);
    EXPECT_TRUE(pile->IsTakeRunning()) << "a full carrier keeps the loop going";
    VariantWorld::Place(*walker, test::OUTSIDE);
    world.Frames(30);
    EXPECT_FALSE(pile->IsTakeRunning());
}

TEST_F(FactoryTest, AFullPlayerKeepsTheLoopGoingAndALaterWorkerIsServedAtTheNextStep) {
    MakePile(10, 6);
    InventoryController* full = world.MakeWalker(2, ItemVersion::MovieDisc, 2);
    InventoryController* worker = world.MakeWalker(5);
    VariantWorld::Place(*full, {0, 0, 0});
    // Three whole steps pass and the stock stays at 6, since the only carrier has no room.
    world.Frames(36);
    EXPECT_EQ(pile->ItemCount(), 6);
    ASSERT_TRUE(pile->IsTakeRunning());
    VariantWorld::Place(*worker, {0.5f, 0, 0});
    // Thirteen frames are one more than a step, so the running loop must come round at least once.
    world.Frames(13);
    EXPECT_EQ(worker->ItemCount(), 1) << "served by the running loop";
    EXPECT_EQ(full->ItemCount(), 2);
}

TEST_F(FactoryTest, ProductionMakesOneItemPerProductionTimeWhileThereIsRoom) {
    MakePile(3, 0);
    std::vector<double> made;
    pile->onCreate.Subscribe([&](Item& item) {
        EXPECT_EQ(item.ItemVersion(), ItemVersion::MovieDisc);
        made.push_back(world.scene.Time());
    });
    const double start = world.scene.Time();
    pile->StartProduction();
    pile->StartProduction(); // once only
    EXPECT_TRUE(pile->ProductionIsActive);
    // 300 frames are 2.5 s, time for five items at 0.5 s each, so the count of three shows the
    // limit at work.
    world.Frames(300);
    ASSERT_EQ(made.size(), 3u) << "nothing is made while the pile is full";
    // Items are due at 0.5, 1.0 and 1.5 s; the tolerance of 0.6 frame allows for rounding but not
    // for a whole frame's slip.
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_NEAR(made[i] - start, 0.5 * static_cast<double>(i + 1), FRAME * 0.6) << i;
    pile->RemoveObject();
    pile->ProductionTime.SetLevel(1);
    // 62 frames are just over half a second, long enough for the old production time as well as
    // the new one.
    world.Frames(62);
    EXPECT_EQ(pile->ItemCount(), 3) << "room again: production goes on";
}

} // namespace
} // namespace mq
