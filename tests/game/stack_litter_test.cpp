/*
 * Tests litter that lies on separate spots and is picked up by carriers with room for trash. The
 * fixture builds three spots and a trigger zone, and gives each spot one material for a lying item
 * and one for a carried item, so the look shows whether an item was put down or taken up. Pieces
 * leave either through the zone, as a carrier stands in it, or through SendAll(), which a test
 * starts itself.
 */
#include <memory>

#include <gtest/gtest.h>

#include "game/items/stack/point_stack.h"
#include "tests/game/stack_variant_test_kit.h"

namespace mq {
namespace {

using test::VariantWorld;

struct LitterTest : ::testing::Test {
    VariantWorld world;
    // Two separate objects, told apart by their pointers, so their contents do not matter.
    std::shared_ptr<Material> carried = std::make_shared<Material>();
    std::shared_ptr<Material> lying = std::make_shared<Material>();
    PointStack* litter = nullptr;

    void SetUp() override {
        auto tree = std::make_unique<Node>("Garbage");
        auto* stack = tree->AddComponent<PointStack>();
        for (int i = 0; i < 3; ++i) {
            Node* spot = tree->CreateChild("Spot");
            spot->GetTransform().SetLocalPosition({0.4f * static_cast<float>(i), 0, 0});
            auto* point = spot->AddComponent<StackPoint>();
            point->m_Default = carried;
            point->m_DefaultOutline = lying;
            stack->points.emplace_back(point);
        }
        Node* zone = tree->CreateChild("Zone");
        auto* volume = zone->AddComponent<Collider>();
        volume->isTrigger = true;
        volume->size = glm::vec3(2);
        stack->trigger = zone->AddComponent<InvTrigger>();
        litter = world.scene.Adopt(std::move(tree))->GetComponent<PointStack>();
        // Trash with a look of its own, to see the spots' materials come and go.
        world.kit.templates[static_cast<size_t>(ItemVersion::Trash)]->AddComponent<MeshRenderer>();
        world.Frames(1);
    }
    const Item& Trash() const { return world.kit.Template(ItemVersion::Trash); }
};

TEST_F(LitterTest, SpotsFillAtRandomUntilNoneIsFree) {
    EXPECT_TRUE(litter->IsEmpty());
    // The spot is chosen at random, so the test checks that each of three calls finds one and not
    // which one it finds.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(litter->CreateItem(Trash()));
    EXPECT_FALSE(litter->CreateItem(Trash())) << "every spot taken";
    int lyingLook = 0;
    for (const Ref<StackPoint>& point : litter->points) {
        // Asserted because the next line reads the held item.
        ASSERT_TRUE(point->IsFull());
        lyingLook += point->HeldItem()->GetNode().GetComponent<MeshRenderer>()->material == lying;
    }
    EXPECT_EQ(lyingLook, 3);
}

TEST_F(LitterTest, SomeoneWithRoomForTrashPicksItUpOneAStepWithTheCarriedLook) {
    litter->CreateItem(Trash());
    litter->CreateItem(Trash());
    InventoryController* cleaner = world.MakeWalker(5);
    InventoryController* discs = world.MakeWalker(5, ItemVersion::MovieDisc, 1);
    VariantWorld::Place(*discs, {0, 0, 0});
    // Thirty frames are two and a half steps, time enough for a wrong pickup to show.
    world.Frames(30);
    EXPECT_EQ(discs->ItemCount(), 1) << "a disc carrier takes no trash";
    VariantWorld::Place(*cleaner, {0.3f, 0, 0});
    // Half a step brings the first piece, and the whole step of 12 frames after it the second.
    world.Frames(6);
    EXPECT_EQ(cleaner->ItemCount(), 1);
    world.Frames(12);
    EXPECT_EQ(cleaner->ItemCount(), 2);
    EXPECT_TRUE(litter->IsEmpty());
    EXPECT_EQ(cleaner->Version(), ItemVersion::Trash);
    world.Land();
    for (const Ref<Item>& item : cleaner->Items())
        EXPECT_EQ(item->GetNode().GetComponent<MeshRenderer>()->material, carried);
}

TEST_F(LitterTest, SendAllHandsEverythingOverOrCompletesAtOnceForAFullCleaner) {
    for (int i = 0; i < 3; ++i)
        litter->CreateItem(Trash());
    InventoryController* full = world.MakeWalker(2, ItemVersion::Trash, 2);
    bool done = false;
    world.runner->StartRoutine(litter->SendAll(*full, [&] { done = true; }));
    // No frame has run since the start, so the callback came from inside StartRoutine(). The
    // litter stays where it was.
    EXPECT_TRUE(done);
    EXPECT_FALSE(litter->IsEmpty());

    InventoryController* cleaner = world.MakeWalker(5);
    // Cleared again, or the first run's result would pass for the second's.
    done = false;
    world.runner->StartRoutine(litter->SendAll(*cleaner, [&] { done = true; }));
    EXPECT_EQ(cleaner->ItemCount(), 1) << "the first at once";
    // The first piece went at the start and two more need a step each; the third step and two
    // spare frames leave time for the loop to finish.
    world.Frames(12 * 3 + 2);
    EXPECT_EQ(cleaner->ItemCount(), 3);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace mq
