// Doorways that open for whoever walks up and close behind the last one, and locked ones.
#include <cmath>
#include <string>

#include "character_test_kit.h"
#include "engine/input/input_state.h"
#include "engine/nav/nav_gate.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_system.h"
#include "game/presentation/doors/door_group.h"
#include "game/presentation/doors/door_kinds.h"

namespace mq {
namespace {

using test::CharacterWorld;
using test::PlainCharacter;

// A doorway at (0, 0, 5) in a wall across the floor, with a zone 3 deep on both sides of it
// and one sliding leaf that moves 2 units sideways to open.
struct DoorTest : ::testing::Test {
    CharacterWorld world;
    // Members are initialised in declaration order, so world has to stay above doorway, whose
    // initialiser already creates a node in its scene.
    Node* doorway = world.scene.CreateNode("Doorway");
    DoorGroup* group = nullptr;
    MovingDoor* leaf = nullptr;
    Node* obstacle = nullptr;

    void SetUp() override {
        doorway->GetTransform().SetPosition({0, 0, 5});
        Node* zone = doorway->CreateChild("Zone");
        Collider* volume = zone->AddComponent<Collider>();
        volume->isTrigger = true;
        // Centred on the doorway at z 5, a depth of 6 covers z 2 to 8 and a width of 3 covers x
        // -1.5 to 1.5. The tests rely on this: z 3, 4 and 7 are inside, z -5 is outside.
        volume->size = {3, 2, 6};
        group = doorway->AddComponent<DoorGroup>();
        group->trigger = zone->AddComponent<CharacterTrigger>();
        group->isLocked = false;
        leaf = doorway->CreateChild("Leaf")->AddComponent<MovingDoor>();
        leaf->closedPosition = {0, 1, 0};
        leaf->openedPosition = {2, 1, 0};
        obstacle = doorway->CreateChild("Obstacle");
        obstacle->GetTransform().SetLocalPosition({0, 1, 0});
        // The gate is 2 wide, as wide as the gap, and as thick as the wall, so while it is active
        // the wall has no opening left in it.
        obstacle->AddComponent<NavGate>()->size = {2, 2, 0.4f};
        group->entranceObstacle = obstacle;
        // The wall across the floor, with the doorway's gap at x -1..1.
        NavGeometry level;
        level.floors.push_back({{-10, -10}, {10, 10}, 0});
        // Each wall piece is 9 wide: centred at x -5.5 it runs from -10 to -1, and its twin at 5.5
        // runs from 1 to 10, which leaves the gap between them.
        level.obstacles.push_back({{-5.5f, 1, 5}, {9, 2, 0.4f}, 0});
        level.obstacles.push_back({{5.5f, 1, 5}, {9, 2, 0.4f}, 0});
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a floor
        // that was not built.
        ASSERT_TRUE(world.scene.Service<NavWorld>().Build(level));
    }
    // Returns the node, not the character, because the tests move a walker by setting its position
    // directly; it does not have to find a path through the doorway.
    Node* Walker(glm::vec3 at) {
        PlainCharacter* c = world.MakeCharacter(at);
        c->GetNode().AddComponent<Collider>()->size = glm::vec3(0.5f);
        return &c->GetNode();
    }
    float LeafX() const { return leaf->GetTransform().LocalPosition().x; }
};

// Two walkers overlap in the zone, so the group has to keep track of who is left inside and not
// close on the first exit.
TEST_F(DoorTest, TheDoorsOpenForTheFirstAndCloseAfterTheLast) {
    Node* first = Walker({0, 0, -5});
    Node* second = Walker({-5, 0, -5});
    world.Frames(2);
    EXPECT_FALSE(group->IsOpen());
    EXPECT_EQ(LeafX(), 0);

    first->GetTransform().SetPosition({0, 0, 3});
    world.scene.Step(0.6);
    EXPECT_TRUE(group->IsOpen());
    EXPECT_NEAR(LeafX(), 2, 1e-4f);
    // z 7 is beyond the doorway but still inside the zone, so the second walker comes in while the
    // first is there.
    second->GetTransform().SetPosition({0.5f, 0, 7});
    world.Frames(2);

    first->GetTransform().SetPosition({0, 0, -5});
    world.scene.Step(0.6);
    EXPECT_TRUE(group->IsOpen()) << "someone is still in the doorway";
    EXPECT_NEAR(LeafX(), 2, 1e-4f);

    second->GetTransform().SetPosition({-5, 0, -5});
    world.Frames(2);
    // The group counts as shut as soon as the zone is empty, while the leaf still has to slide
    // back; that is why its position is checked only after a further 0.6 s.
    EXPECT_FALSE(group->IsOpen());
    world.scene.Step(0.6);
    EXPECT_NEAR(LeafX(), 0, 1e-4f);
}

TEST_F(DoorTest, ALockedGroupStaysShutUntilUnlocked) {
    group->isLocked = true;
    Node* walker = Walker({0, 0, 3});
    world.scene.Step(1.0);
    EXPECT_FALSE(group->IsOpen());
    EXPECT_EQ(LeafX(), 0);
    EXPECT_TRUE(obstacle->IsActiveInHierarchy());

    // Unlocking takes the obstacle away at once but does not open the doors. Opening hangs on
    // somebody entering, so the walker who has stood inside since the start must go out and come
    // back in.
    group->UnlockDoors();
    EXPECT_FALSE(obstacle->IsActiveInHierarchy());
    world.scene.Step(1.0);
    EXPECT_FALSE(group->IsOpen()) << "opened by the next one to come in, not by the one inside";
    walker->GetTransform().SetPosition({0, 0, -5});
    world.Frames(2);
    walker->GetTransform().SetPosition({0, 0, 4});
    world.scene.Step(0.6);
    EXPECT_TRUE(group->IsOpen());
    EXPECT_NEAR(LeafX(), 2, 1e-4f);
}

TEST_F(DoorTest, ALockedDoorwayBarsThePlayerAndAnUnlockedOneLetsItThrough) {
    group->isLocked = true;
    Player* player = world.MakePlayer({0, 0, 0});
    world.camera->SetYaw(0); // W walks +z
    world.scene.Service<InputState>().SetKey(Key::W, true);
    world.scene.Step(3.0);
    // The obstacle's near face is at z 4.8, half its 0.4 thickness before the doorway's centre, so
    // a player held up by it cannot reach 4.9.
    EXPECT_LT(player->GetTransform().Position().z, 4.9f) << "stopped at the locked doorway";
    EXPECT_FALSE(group->IsOpen());

    group->UnlockDoors();
    // The W key is still held down from before, so the player simply walks on once the obstacle is
    // gone.
    world.scene.Step(3.0);
    EXPECT_GT(player->GetTransform().Position().z, 6) << "through the doorway";
}

TEST(Doors, ALeafReopenedHalfWayTakesHalfTheTime) {
    CharacterWorld world;
    Node* node = world.scene.CreateNode("Leaves");
    auto* sliding = node->CreateChild("Sliding")->AddComponent<MovingDoor>();
    sliding->openedPosition = {2, 0, 0};
    auto* growing = node->CreateChild("Growing")->AddComponent<ScalingDoor>();
    growing->openScale = {1, 0.1f, 1};
    auto* swinging = node->CreateChild("Swinging")->AddComponent<RotatingDoor>();
    swinging->openRotation0 = {0, 90, 0};
    swinging->openRotation1 = {0, -90, 0};
    // The three leaves have different types, so the list names Door* explicitly; a plain braced
    // list of them would not compile.
    for (Door* door : std::initializer_list<Door*>{sliding, growing, swinging}) {
        SCOPED_TRACE(door->GetNode().Name());
        door->SetToDefault(true);
        EXPECT_NEAR(door->Close(1, Ease::Linear).Duration(), 1, 1e-4f);
        world.scene.Step(0.5);
        // With linear easing, half the time is half the way: closing for 0.5 s of 1 s leaves half
        // the travel to undo, and the tween back is given 0.5 s. The tolerance is wider here
        // because the leaf's place depends on the stepping.
        EXPECT_NEAR(door->Open({1, 0, 5}, 1, Ease::Linear).Duration(), 0.5f, 0.02f);
        world.scene.Step(1.0);
        // No travel is left, so the duration shrinks to zero instead of taking the full second
        // again. The same holds for closing a shut leaf below.
        EXPECT_NEAR(door->Open({1, 0, 5}, 1, Ease::Linear).Duration(), 0, 1e-4f) << "open already";
        door->SetToDefault(false);
        EXPECT_NEAR(door->Close(1, Ease::Linear).Duration(), 0, 1e-4f) << "shut already";
    }
}

// The position passed to Open picks the rotation: from z 3 the leaf takes openRotation0, from z -3
// openRotation1. The second is authored as -90 but reads back as 270.
TEST(Doors, ASwingingLeafSwingsAwayFromWhoeverOpensIt) {
    struct Case {
        const char* side;
        glm::vec3 from;
        float yaw;
    } cases[] = {{"in front", {0, 0, 3}, 90}, {"behind", {0, 0, -3}, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // A new world for each side means the leaf starts shut both times, not from where the last
        // case left it.
        CharacterWorld world;
        auto* door = world.scene.CreateNode("Swinging")->AddComponent<RotatingDoor>();
        door->openRotation0 = {0, 90, 0};
        door->openRotation1 = {0, -90, 0};
        world.Frames(1);
        door->Open(c.from, 0.5f, Ease::Linear);
        world.scene.Step(0.6);
        EXPECT_NEAR(door->GetTransform().LocalEulerAngles().y, c.yaw, 0.01f);
    }
}

} // namespace
} // namespace mq
