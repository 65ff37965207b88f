/*
 * Checks when a player counts as moving, how the stick steers it, and how its pile, saved record
 * and screen markers follow its state. Input enters as pointer events on the joystick, the world
 * is then stepped, and the outcome is read from the player and its movement controller. A press or
 * release takes effect through the frames stepped after it, so the number of frames is part of
 * what is tested. Spawning from the pool ties the player to the stick and the marker layer, and
 * returning it undoes both.
 */
#include <string>

#include "character_test_kit.h"
#include "game/items/item_manager.h"
#include "game/items/use_item.h"
#include "stack_test_kit.h"
#include "tests/game/marker_layer_kit.h"

namespace mq {
namespace {

using test::CharacterWorld;
using test::STEP;

// The members build on one another in this order: the player is made in the world, and the stick
// is the world's own joystick.
struct PlayerTest : ::testing::Test {
    CharacterWorld world;
    Player* player = world.MakePlayer();
    Joystick& stick = *world.joystick;

    void SetUp() override {
        world.camera->SetYaw(0); // the stick's right is +x, its up +z
        world.Frames(1);
    }
    // Presses at a fixed point and drags from there by the given screen distance. No frame is
    // stepped here, and the stick stays held until OnPointerUp is called with the same pointer id.
    void Hold(glm::vec2 deflection) {
        stick.OnPointerDown(Joystick::MOUSE_ID, {540, 960});
        stick.OnDrag(Joystick::MOUSE_ID, glm::vec2(540, 960) + deflection);
    }
};

TEST_F(PlayerTest, RightAfterSpawnThePlayerStandsStill) {
    // The starting value lies far before time zero, so a new player is not taken for one that has
    // just stopped.
    EXPECT_EQ(player->LastMoveTime(), -100);
    EXPECT_FALSE(player->IsMoving());
}

TEST_F(PlayerTest, ThePlayerCountsAsMovingForTheStoppingTimeAfterItsLastSteer) {
    // The last steering frame, then a wait: 0.2 s later still moving, a little later not.
    struct Case {
        float wait;
        // The waits of 0.19 and 0.21 s close in on the stopping time of 0.2 s from both sides.
        bool moving;
    } cases[] = {{0.1f, true}, {0.19f, true}, {0.21f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wait);
        Hold({0, 110});
        world.Frames(3);
        stick.OnPointerUp(Joystick::MOUSE_ID, {540, 1070});
        // The release itself must not renew the time, so the value read here has to be the same
        // after the wait.
        const double last = player->LastMoveTime();
        EXPECT_EQ(last, world.scene.Time()) << "the frame's steer sets the time";
        // A single frame of the whole length makes the time since the last steer exactly the wait,
        // with no further steering in between.
        world.scene.StepFrame(c.wait); // one long frame: only releases are reported in it
        EXPECT_EQ(player->IsMoving(), c.moving);
        EXPECT_EQ(player->LastMoveTime(), last);
    }
}

TEST_F(PlayerTest, ReleasingStopsTheClockWhileTheCharacterGlidesToAStop) {
    Hold({-110, 0});
    // One second is enough to reach full speed, so the glide below starts from a known state.
    world.scene.Step(1.0);
    MovementController& controller = *player->Controller();
    EXPECT_GT(controller.SpeedPercent, 0.99f);
    stick.OnPointerUp(Joystick::MOUSE_ID, {430, 960});
    // The release needs a frame to reach the player; the time and place are read after it.
    world.Frames(1);
    const double released = player->LastMoveTime();
    const glm::vec3 at = player->GetTransform().Position();
    world.Frames(24); // 0.2 s
    EXPECT_GT(controller.SpeedPercent, 0.0f);
    EXPECT_LT(controller.SpeedPercent, 0.1f);
    EXPECT_GT(glm::length(player->GetTransform().Position() - at), 0.1f) << "it glided";
    // The body still moves after the release, but gliding does not count as steering. Otherwise
    // the stopping time would begin only when the glide ends.
    EXPECT_EQ(player->LastMoveTime(), released);
    // Six more frames bring the wait to 0.25 s, past the stopping time.
    world.Frames(6);
    EXPECT_FALSE(player->IsMoving());
}

TEST_F(PlayerTest, HoldingTheStickInsideItsDeadZoneCountsAsMoving) {
    // A drag of 20 is too short to give any speed, but the stick still reports a direction. That
    // report is what keeps the player counted as moving, so a payment pad, for example, does not
    // charge somebody turning on the spot.
    Hold({0, 20});
    world.scene.Step(1.0);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_LT(player->Controller()->SpeedPercent, 1e-6f) << "it turns on the spot";
}

TEST_F(PlayerTest, SteeringWalksThePlayerTheWayTheStickPoints) {
    const glm::vec3 start = player->GetTransform().Position();
    Hold({-110, 0}); // left on the screen is -x with this view
    world.scene.Step(2.0);
    const glm::vec3 moved = player->GetTransform().Position() - start;
    // Two seconds at 4 units would be 8; the bound allows 2 units for turning and speeding up.
    EXPECT_LT(moved.x, -6.0f) << "about 4 units a second once up to speed";
    EXPECT_NEAR(moved.z, 0, 0.5f);
}

TEST_F(PlayerTest, WalkingToATargetCountsAsMoving) {
    // The stick is not touched here, so the player counts as moving because of the controller's
    // walk alone.
    player->Controller()->MoveOnTarget({0, 0, 8}, {}, {});
    world.scene.Step(1.0);
    EXPECT_TRUE(player->IsMoving());
}

TEST_F(PlayerTest, AReturnedPlayerNoLongerListensToTheStick) {
    EXPECT_EQ(stick.onJoystick.Count(), 1u);
    // Returning to the pool has to drop both subscriptions. A pooled player that kept them would
    // go on being steered together with the one in play.
    player->OnPoolReturn();
    EXPECT_FALSE(player->GetNode().IsActiveSelf());
    EXPECT_EQ(stick.onJoystick.Count(), 0u);
    EXPECT_EQ(stick.onJoystickUp.Count(), 0u);
    player->OnPoolSpawn();
    // A second spawn without a return in between must not subscribe again, or one steer would be
    // handled twice.
    player->OnPoolSpawn();
    EXPECT_EQ(stick.onJoystick.Count(), 1u) << "listening once, however often it was spawned";
}

TEST_F(PlayerTest, APooledPlayerIsNotSteeredUntilSpawnedAgain) {
    player->OnPoolReturn();
    Hold({0, 110});
    world.Frames(3);
    EXPECT_EQ(player->LastMoveTime(), -100) << "the stick steers, but nobody in the pool hears it";
    // The stick is let go before the spawn, so the next Hold is a new press that the spawned
    // player hears from its beginning.
    stick.OnPointerUp(Joystick::MOUSE_ID, {540, 1070});
    world.Frames(1);

    player->OnPoolSpawn();
    Hold({0, 110});
    world.Frames(3);
    EXPECT_EQ(player->LastMoveTime(), world.scene.Time());
}

struct PlayerPileTest : ::testing::Test {
    test::ItemKit kit;
    CharacterWorld world;
    Player* player = nullptr;
    InventoryController* pile = nullptr;

    void SetUp() override {
        // The pool and the item manager are set up before the player and its pile, which get their
        // items through them.
        world.scene.CreateNode("Pool")->AddComponent<ObjectPool>()->SetUp();
        auto* items = world.scene.CreateNode("Items")->AddComponent<ItemManager>();
        items->items.resize(ITEM_VERSION_COUNT);
        // Index 0 stays empty because it stands for no item; the templates begin at 1.
        for (size_t i = 1; i < ITEM_VERSION_COUNT; ++i)
            items->items[i] = kit.templates[i]->GetComponent<Item>();
        player = world.MakePlayer();
        pile = dynamic_cast<InventoryController*>(player->Inventory.Get());
        // The pile has to be loaded, even if only with its defaults, before a test puts items in
        // it.
        pile->LoadDefault();
        world.Frames(1);
    }
};

TEST_F(PlayerPileTest, AFullPileShowsTheMarkerAndTakingOneHidesIt) {
    const Item& disc = kit.Template(ItemVersion::MovieDisc);
    for (int i = 0; i < 4; ++i)
        pile->Create(disc);
    EXPECT_FALSE(player->IsMaxVisualShown()) << "one place left of 5";
    pile->Create(disc);
    EXPECT_TRUE(player->IsMaxVisualShown());
    // Taking one leaves 4 of 5, and the marker has to go at once, with no frame stepped.
    pile->Take(false);
    EXPECT_FALSE(player->IsMaxVisualShown());
}

TEST_F(PlayerPileTest, TheRecordKeepsThePlaceAndThePile) {
    for (int i = 0; i < 3; ++i)
        pile->Create(kit.Template(ItemVersion::Cola));
    player->GetTransform().SetPosition({2, 0, 3});
    player->GetTransform().SetEulerAngles({0, 90, 0});
    const std::string text = player->SaveToText();
    // The text is compared literally because old saves depend on the field names and on the number
    // 2 for this item version.
    EXPECT_NE(text.find(R"("InventorySave":{"ItemType":2,"Amount":3})"), std::string::npos) << text;

    // The second player starts elsewhere with an empty pile, so the place, the turn and the three
    // items can come only from the record.
    Player* other = world.MakePlayer({-3, 0, -3});
    auto* otherPile = dynamic_cast<InventoryController*>(other->Inventory.Get());
    std::string error;
    ASSERT_TRUE(other->LoadFromText(text, error)) << error;
    EXPECT_EQ(otherPile->ItemCount(), 3);
    EXPECT_EQ(otherPile->Version(), ItemVersion::Cola);
    EXPECT_LT(glm::length(other->GetTransform().Position() - glm::vec3(2, 0, 3)), 1e-5f);
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 90, 1e-3f);
}

// Screen positions are compared within a tenth of a unit, which absorbs rounding in the
// projection.
void ExpectNear(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 0.1f);
    EXPECT_NEAR(a.y, b.y, 0.1f);
}

TEST(InteractionDisplay, TurningOnShowsProgressClampedAndFloatsOverTheTarget) {
    CharacterWorld world;
    test::MarkerLayerKit markers(world.scene);
    InteractionDisplayConfig config;
    // The split count picks the icon: a count of 2 shows the second entry, and a count of 1 would
    // show the first.
    config.splitIcons = {UiIcon::Lightning, UiIcon::Stack};
    Node* node = markers.layer->CreateChild("Display");
    node->AddComponent<UiRect>();
    node->AddComponent<CanvasConnection>();
    auto* display = node->AddComponent<InteractionDisplay>();
    display->config = &config;
    display->fillImage = node->CreateChild("Fill")->AddComponent<UiImage>();
    display->splitImage = node->CreateChild("Split")->AddComponent<UiImage>();
    Node* target = world.scene.CreateNode("Target");
    target->GetTransform().SetPosition({1, 2.3f, 4});

    struct Case {
        // Progress is held between 0 and 1, so 1.7 shows as 1 and -0.5 as 0, both in the value and
        // in the fill.
        float progress, shown;
    } cases[] = {{1.7f, 1}, {-0.5f, 0}, {0.25f, 0.25f}};
    for (const Case& c : cases) {
        display->Turn(true, c.progress, 2, target);
        EXPECT_EQ(display->Progress(), c.shown);
        EXPECT_EQ(display->fillImage->FillAmount(), c.shown);
    }
    EXPECT_TRUE(display->IsShown());
    EXPECT_EQ(display->splitImage->icon, UiIcon::Stack);
    // The place on the screen is worked out during a frame, so one has to pass after the target is
    // set or moved.
    world.Frames(1);
    ExpectNear(markers.Shown(*node), markers.Expected({1, 2.3f, 4}));
    target->GetTransform().SetPosition({3, 2.3f, 4});
    world.Frames(1);
    ExpectNear(markers.Shown(*node), markers.Expected({3, 2.3f, 4}));

    // Hiding ignores the other arguments: the null target does not replace the old one, and the
    // count of 1 does not change the icon.
    display->Turn(false, 0, 1, nullptr);
    EXPECT_FALSE(display->IsShown());
    EXPECT_EQ(display->Target(), target) << "hiding keeps the target";
    EXPECT_EQ(display->splitImage->icon, UiIcon::Stack);
}

// The player's marker and display as its template has them: screen elements of its own.
TEST(PlayerMarkers, FloatInTheInterfaceWhileThePlayerIsOutAndGoHomeAfter) {
    CharacterWorld world;
    test::MarkerLayerKit markers(world.scene);
    auto tree = world.PlayerTemplate({1, 0, 2});
    Node* maxPoint = tree->CreateChild("MaxPoint");
    maxPoint->GetTransform().SetLocalPosition({0, 2.5f, 0});
    Node* displayNode = tree->CreateChild("InteractionDisplay");
    displayNode->AddComponent<UiRect>();
    displayNode->AddComponent<CanvasConnection>();
    Player* player = tree->GetComponent<Player>();
    player->maxPoint = maxPoint;
    player->InteractionDisplay = displayNode->AddComponent<InteractionDisplay>();
    // The address is taken before the tree is handed over, and it stays good because the scene
    // adopts the same nodes instead of copying them.
    Node* markerNode = &player->maxVisual->GetNode();
    markerNode->AddComponent<UiRect>();
    player = world.scene.Adopt(std::move(tree))->GetComponent<Player>();
    // Spawning is what moves the two elements from the player's tree to the marker layer, where
    // they are drawn as part of the interface, and registers the marker with it.
    player->OnPoolSpawn();

    EXPECT_EQ(markerNode->Parent(), markers.layer);
    EXPECT_EQ(displayNode->Parent(), markers.layer);
    EXPECT_EQ(markers.ui->PlayerMaxVisual, player->maxVisual.Get());
    EXPECT_FALSE(player->IsMaxVisualShown());
    EXPECT_FALSE(player->InteractionDisplay->IsShown());

    markerNode->SetActive(true); // as a full pile shows it
    player->GetTransform().SetPosition({-2, 0, 3});
    world.Frames(1);
    // The marker follows the point above the head: the player's new place plus the point's height
    // of 2.5.
    ExpectNear(markers.Shown(*markerNode), markers.Expected({-2, 2.5f, 3}));

    player->OnPoolReturn();
    // Both elements go back under the player so that they enter the pool with it and the layer
    // keeps nothing of a player who is out of play.
    EXPECT_EQ(markerNode->Parent(), &player->GetNode());
    EXPECT_EQ(displayNode->Parent(), &player->GetNode());
    EXPECT_EQ(markers.ui->PlayerMaxVisual, nullptr);
}

} // namespace
} // namespace mq
