#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/rope/rope_service.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::FRAME;
using test::Limits;
using test::StackWorld;

// A rope that neither falls nor keeps any speed: it only shortens along itself, so a rope
// standing upright stays upright.
PointBodyConfig StillRope() {
    PointBodyConfig config;
    config.Gravity = glm::vec3(0);
    config.Drag = 1;
    config.DragCurve = Curve({{0, 1, 0, 0}});
    return config;
}

// Characters carrying piles on rope bodies, in a level with the rope queue.
struct ThreadedCarriedPile : ::testing::Test {
    PointBodyConfig rope = StillRope();
    StackWorld world;

    // Items handed straight to the inventory, already in place under the body.
    void GiveDirect(InventoryController& inventory, ItemVersion kind, int count) {
        for (int i = 0; i < count; ++i)
            inventory.Give(
                *ObjectPool::SpawnObject(world.kit.Template(kind), &inventory.pointBody->GetNode()));
    }
    glm::vec3 Base(InventoryController& inventory) { return inventory.pointBody->GetTransform().Position(); }
};

TEST_F(ThreadedCarriedPile, ItemsHangAtTheHeightOfTheItemsBelowThemFacingAlongTheRope) {
    world.kit.box.VerticalSize = 0.5f;
    InventoryController* inventory = world.MakeCarrier(5, {1, 0, 2}, true, &rope);
    world.SettledFrames(1);
    GiveDirect(*inventory, ItemVersion::Box, 3);
    // The items below the top one, plus the extra length.
    EXPECT_FLOAT_EQ(inventory->pointBody->Rope().FullLength(), 3.0f);
    world.SettledFrames(6);
    const glm::vec3 base = Base(*inventory);
    ExpectNear(base, {1, 1, 1.7f});
    for (int k = 0; k < 3; ++k) {
        const Transform& t = inventory->Items()[static_cast<size_t>(k)]->GetTransform();
        ExpectNear(t.Position(), base + glm::vec3(0, 0.5f * static_cast<float>(k), 0));
        // Up along the rope, forward across it (the character faces +z).
        ExpectNear(t.Up(), {0, 1, 0});
        ExpectNear(t.Forward(), {1, 0, 0});
    }
}

TEST_F(ThreadedCarriedPile, AnItemInFlightIsLeftAloneAndHangsOnTheRopeOnceLanded) {
    world.kit.box.VerticalSize = 0.5f;
    StorageStackConfig floorConfig;
    floorConfig.Version = ItemVersion::Box;
    floorConfig.StackLimit = Limits({-1});
    ItemStack* floor = world.MakePile(floorConfig, "Floor", {3, 0, 0});
    for (int i = 0; i < 3; ++i)
        floor->CreateObject(world.kit.Template(ItemVersion::Box), nullptr, true);
    InventoryController* inventory = world.MakeCarrier(5, {0, 0, 0}, true, &rope);
    world.SettledFrames(1);
    GiveDirect(*inventory, ItemVersion::Box, 2);
    world.SettledFrames(6);

    floor->Take(*inventory);
    Item* flying = inventory->Items().back().Get();
    const glm::vec3 spot = Base(*inventory) + glm::vec3(0, 1.0f, 0);
    world.SettledFrames(18); // about half of the hop
    ASSERT_TRUE(flying->IsBeingSent());
    EXPECT_GT(glm::length(flying->GetTransform().Position() - spot), 0.3f);
    world.SettledFrames(40);
    ASSERT_FALSE(flying->IsBeingSent());
    ExpectNear(flying->GetTransform().Position(), spot);
}

TEST_F(ThreadedCarriedPile, ABodyOutlivingItsInventoryNoLongerReadsItsItems) {
    InventoryController* inventory = world.MakeCarrier(5, {0, 0, 0}, true, &rope);
    PointBody* body = inventory->pointBody.Get();
    GiveDirect(*inventory, ItemVersion::Box, 3);
    world.Frames(4); // results are on their way
    inventory->GetNode().Destroy();
    world.Frames(10);
    EXPECT_TRUE(body->Rope().IsLoaded());
    EXPECT_TRUE(body->Rope().Buffer(body->Rope().ReadableBuffer()).Offsets.empty());
}

// A level torn down in one piece, with the rope queue in the tree before or after the
// characters and their piles: whichever goes first, nothing is read after it is gone.
TEST(ThreadedCarriedPileTeardown, TheQueueMayGoBeforeOrAfterThePilesInTheSameTree) {
    for (const bool queueFirst : {true, false}) {
        SCOPED_TRACE(queueFirst ? "queue first" : "queue last");
        PointBodyConfig rope = StillRope();
        StackWorld world(false);
        Node* level = world.scene.CreateNode("Sandbox");
        Node* managers = queueFirst ? level->CreateChild("Managers") : nullptr;
        Node* characters = level->CreateChild("Characters");
        world.level->InventoryParent = level->CreateChild("Inventories");
        if (!queueFirst) managers = level->CreateChild("Managers");
        world.queue = managers->AddComponent<PointQueue>();

        std::vector<InventoryController*> carriers;
        for (int i = 0; i < 3; ++i) {
            carriers.push_back(world.MakeCarrier(5, {2.0f * i, 0, 0}, true, &rope));
            carriers.back()->GetNode().SetParent(characters, true);
        }
        world.SettledFrames(2);
        for (InventoryController* carrier : carriers)
            world.Fill(*carrier, ItemVersion::Box, 2);
        world.Frames(3); // requests pending and out with the workers
        ASSERT_EQ(world.queue->Lanes()->SubmissionCount(0) + world.queue->Lanes()->SubmissionCount(1), 3);
        ASSERT_EQ(carriers[0]->pointBody->GetNode().Parent(), world.level->InventoryParent.Get());

        LogCapture log;
        level->Destroy();
        world.Frames(1);
        EXPECT_EQ(world.scene.FindRoot("Sandbox"), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    }
}

// Several characters walk about while items go back and forth between a floor pile and their
// carried piles; the workers simulate every rope meanwhile. Nothing is waited for.
TEST_F(ThreadedCarriedPile, WalkingCharactersTradeItemsWhileTheWorkersRun) {
    StorageStackConfig floorConfig;
    floorConfig.Version = ItemVersion::MovieDisc;
    floorConfig.stackSize = {3, 3};
    floorConfig.StackLimit = Limits({-1});
    ItemStack* floor = world.MakePile(floorConfig, "Floor", {0, 0, 5});
    for (int i = 0; i < 40; ++i)
        floor->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true);
    std::vector<InventoryController*> carriers;
    for (int i = 0; i < 6; ++i)
        carriers.push_back(world.MakeCarrier(8, {2.0f * i, 0, 0}, true, &rope));
    world.scene.Service<RopeService>().SetLeaderSpeed([] { return 4.0f; });

    for (int frame = 0; frame < 600; ++frame) {
        for (size_t i = 0; i < carriers.size(); ++i) {
            const float a = 0.02f * static_cast<float>(frame) + static_cast<float>(i);
            Transform& t = carriers[i]->GetTransform();
            t.SetPosition({2.0f * static_cast<float>(i) + std::cos(a), 0, std::sin(a)});
            t.SetRotation(EulerToQuat({0, glm::degrees(a), 0}));
        }
        InventoryController& who = *carriers[static_cast<size_t>(frame) % carriers.size()];
        if (frame % 7 == 0) floor->Take(who);
        if (frame % 23 == 0) floor->Give(who);
        world.scene.StepFrame(FRAME);
    }
    world.queue->Lanes()->WaitForAllLanes();
    int carried = 0;
    for (InventoryController* inventory : carriers) {
        carried += inventory->ItemCount();
        for (const Ref<Item>& item : inventory->Items()) {
            const glm::vec3 p = item->GetTransform().Position();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
    EXPECT_GT(carried, 0);
    EXPECT_EQ(carried + floor->ItemCount(), 40);
}

} // namespace
} // namespace mq
