/*
 * Walks carriers onto a storage pile and checks that its loop moves one matching item per step
 * from the carrier to the pile. A step is 12 frames, with the first item moving on arrival. The
 * loop runs as long as someone stands there, even when nothing can move, and ends once they leave
 * or the pile is disabled.
 */
#include <gtest/gtest.h>

#include "tests/game/stack_variant_test_kit.h"

namespace mq {
namespace {

using test::Limits;
using test::VariantWorld;

struct StorageTest : ::testing::Test {
    VariantWorld world;
    StorageStackConfig config;
    StorageStack* pile = nullptr;

    void MakePile(int limit) {
        config.Version = ItemVersion::MovieDisc;
        config.stackSize = {2, 2};
        config.StackLimit = Limits({limit});
        pile = world.MakeZonedPile<StorageStack>(config, "Stk_Projector");
    }
};

TEST_F(StorageTest, ACarrierDropsOneItemAStepUntilThePileIsFull) {
    MakePile(3);
    InventoryController* walker = world.MakeWalker(10, ItemVersion::MovieDisc, 5);
    int filled = 0;
    pile->onStackFilled.Subscribe([&](ItemStack&, BaseInventory&) { ++filled; });
    VariantWorld::Place(*walker, {0, 0, 0});
    world.Frames(6);
    EXPECT_EQ(pile->ItemCount(), 1) << "the first at once";
    // Four steps where two would fill the pile. The spare ones show that a full pile takes no
    // more, leaving the carrier 5 - 3 = 2 discs, and does not raise the filled event again.
    world.Frames(12 * 4);
    EXPECT_EQ(pile->ItemCount(), 3);
    EXPECT_EQ(walker->ItemCount(), 2);
    EXPECT_EQ(filled, 1);
    EXPECT_TRUE(pile->IsGiveRunning()) << "still someone there with items";
}

TEST_F(StorageTest, AnotherKindMovesNothingAndTheLoopRunsUntilTheCarrierLeaves) {
    MakePile(6);
    InventoryController* walker = world.MakeWalker(10, ItemVersion::Box, 2);
    VariantWorld::Place(*walker, {0, 0, 0});
    // Five steps' worth of frames, so a box that slipped past the kind check would show.
    world.Frames(60);
    EXPECT_TRUE(pile->IsEmpty());
    EXPECT_EQ(walker->ItemCount(), 2);
    EXPECT_TRUE(pile->IsGiveRunning());
    VariantWorld::Place(*walker, test::OUTSIDE);
    world.Frames(30);
    EXPECT_FALSE(pile->IsGiveRunning());
}

TEST_F(StorageTest, AnEmptyHandedVisitorIsNotServedAndASwitchedOffPileEndsItsLoop) {
    MakePile(6);
    InventoryController* empty = world.MakeWalker(10);
    int refused = 0;
    pile->onInventoryIsEmptyError.Subscribe([&](ItemStack&, BaseInventory&) { ++refused; });
    VariantWorld::Place(*empty, {0, 0, 0});
    world.Frames(30);
    EXPECT_EQ(refused, 0) << "the filter leaves empty carriers alone";
    EXPECT_TRUE(pile->IsGiveRunning());
    // The visitor has not moved, so disabling the pile is the one thing that can end the loop
    // here.
    pile->SetEnabled(false);
    world.Frames(30);
    EXPECT_FALSE(pile->IsGiveRunning());
}

} // namespace
} // namespace mq
