// The sandbox level from the game's data, started by the real bootstrap as `--level 1` does.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/nav/nav_world.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/characters/character_animator.h"
#include "game/characters/movement/joystick.h"
#include "game/characters/movement/level_navigation.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/player.h"
#include "game/characters/sandbox/sandbox_pile.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {
namespace {

constexpr int SANDBOX_LEVEL = 1;

// The data library and the preference store are declared before the scene because Platform holds
// plain pointers to them. Members are destroyed in reverse order, so the scene goes first and
// nothing in it outlives what it points to. The log capture is constructed before SetUp runs, so
// errors raised while the level starts are counted too.
struct SandboxTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    Scene scene;
    Game* game = nullptr;
    Player* player = nullptr;

    void SetUp() override {
        scene.SetFixedStep(1.0f / 120.0f);
        // Platform has to be filled before the main scene is instantiated, since the bootstrap
        // reads the data, the store and the level index from there.
        Platform& p = scene.Service<Platform>();
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = SANDBOX_LEVEL;
        p.keepLog = true;
        scene.Instantiate(data.Template("$scenes/Main"));
        game = Game::Instance();
        ASSERT_NE(game, nullptr);
        player = game->GetPlayer();
        ASSERT_NE(player, nullptr);
        // Half a second, 60 fixed steps, lets the level run before a test looks at it.
        scene.Step(0.5);
    }
    glm::vec3 At() const { return player->GetTransform().Position(); }
    // Walks to `target` along the mesh; false if it has not arrived in time.
    bool WalkTo(glm::vec3 target, float seconds, const std::function<void()>& each = {}) {
        bool arrived = false;
        player->Controller()->MoveOnTarget(target, [&] { arrived = true; }, {});
        // The limit is simulated time, not real time: at 1/120 s a frame, 10 seconds allow 1200
        // frames. The loop ends with the frame in which the arrival callback has set the flag.
        for (int frame = 0; frame * scene.FixedStep() < seconds && !arrived; ++frame) {
            scene.StepFrame(scene.FixedStep());
            // The hook runs after the frame, including the one in which the player arrives, so it
            // sees the position just reached.
            if (each) each();
        }
        return arrived;
    }
};

TEST_F(SandboxTest, TheLevelStartsWithThePlayerOnItsMeshAndTheCameraOnThePlayer) {
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    EXPECT_EQ(game->Characters.size(), 1u);
    EXPECT_TRUE(game->GetNode().GetComponent<LevelNavigation>()->IsBuilt());
    EXPECT_NE(scene.Service<NavWorld>().Mesh(), nullptr);
    CameraManager* rig = CameraManager::Instance();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->Target(), nullptr);
    EXPECT_EQ(rig->Target()->Parent(), &player->GetNode());
    const OffsetData offset = rig->CalculateOffset();
    // The camera has to stand at the player's position plus the rig's own offset, within 0.05
    // units, so it is already in place and not still travelling there.
    EXPECT_LT(glm::length(rig->GetTransform().Position() - (At() + offset.Offset)), 0.05f);
}

TEST_F(SandboxTest, TheKeyboardSteersThePlayerAlongTheViewsRight) {
    CameraManager* rig = CameraManager::Instance();
    glm::vec3 right = rig->RotateDirection({1, 0, 0});
    // The camera looks down at an angle or may be turned, so the direction is flattened to the
    // ground and brought back to length 1. The dot product below then gives a distance in world
    // units.
    right = glm::normalize(glm::vec3(right.x, 0, right.z));
    const glm::vec3 start = At();
    InputState& input = scene.Service<InputState>();
    input.SetKey(Key::D, true);
    scene.Step(1.5);
    input.SetKey(Key::D, false);
    // The key is already up, but the player still counts as moving for a short stopping time after
    // the last steer. Half a second later that time is over.
    EXPECT_TRUE(player->IsMoving());
    scene.Step(0.5);
    EXPECT_FALSE(player->IsMoving());
    const glm::vec3 moved = At() - start;
    // Full speed would cover 4 × 1.5 = 6 units, so the bound leaves 1.5 for turning and speeding
    // up.
    EXPECT_GT(glm::dot(moved, right), 4.5f) << "speed 4 for 1.5 s, less the turn and the start";
    // Taking away the part along the view's right leaves the sideways drift, which has to stay
    // small.
    EXPECT_LT(glm::length(moved - right * glm::dot(moved, right)), 0.6f);
}

TEST_F(SandboxTest, AMouseDragOnTheScreenSteersLikeTheKeys) {
    // Pressed anywhere, dragged to the right by more than the stick's reach: full speed along the
    // view's right, as the D key goes.
    CameraManager* rig = CameraManager::Instance();
    glm::vec3 right = rig->RotateDirection({1, 0, 0});
    right = glm::normalize(glm::vec3(right.x, 0, right.z));
    Joystick* stick = Joystick::Instance();
    ASSERT_NE(stick, nullptr);
    const glm::vec3 start = At();
    InputState& input = scene.Service<InputState>();
    const glm::vec2 press(400, 300);
    input.PointerDown(MOUSE_POINTER, press);
    // A frame passes between press and drag so that the stick has taken the press, and shows its
    // base, before the pointer moves.
    scene.StepFrame(scene.FixedStep());
    EXPECT_TRUE(stick->IsDown());
    EXPECT_TRUE(stick->basePoint->GetNode().IsActiveInHierarchy()) << "the stick's base shows";
    input.PointerMove(MOUSE_POINTER, press + glm::vec2(300, 0));
    scene.Step(1.5);
    input.PointerUp(MOUSE_POINTER, press + glm::vec2(300, 0));
    scene.Step(0.5);
    EXPECT_FALSE(stick->basePoint->GetNode().IsActiveInHierarchy());
    const glm::vec3 moved = At() - start;
    EXPECT_GT(glm::dot(moved, right), 4.5f);
    EXPECT_LT(glm::length(moved - right * glm::dot(moved, right)), 0.6f);
}

TEST_F(SandboxTest, ANavigationWalkGoesRoundTheWall) {
    // The wall stands from x -6.5 to -0.5 at z 1.5; the walk crosses from one side to the other.
    ASSERT_TRUE(WalkTo({-3.5f, 0, -0.5f}, 10));
    bool throughWall = false;
    const glm::vec3 beyond(-3.5f, 0, 3.5f);
    ASSERT_TRUE(WalkTo(beyond, 15, [&] {
        glm::vec3 p = At();
        // The band is 0.2 units to either side of the wall's line. At about 4 units a second a
        // frame moves the player some 0.03 units, so a crossing cannot slip between two samples,
        // and the flag stays set once raised.
        throughWall |= p.x > -6.5f && p.x < -0.5f && p.z > 1.3f && p.z < 1.7f;
    }));
    EXPECT_FALSE(throughWall);
    // A vector's dot product with itself is its squared length, so the tolerance is compared with
    // a squared distance and no root is taken.
    EXPECT_LE(glm::dot(At() - beyond, At() - beyond), MovementController::EPSILON_DISTANCE);
}

TEST_F(SandboxTest, StandingInThePilesZoneFillsThePlayersPile) {
    // The player's inventory is held through a more general type; the item count and version
    // checked here need the concrete controller.
    auto* pile = dynamic_cast<InventoryController*>(player->Inventory.Get());
    ASSERT_NE(pile, nullptr);
    scene.Step(3.0); // the pile fills up meanwhile
    ASSERT_TRUE(WalkTo({5, 0, -5}, 15));
    scene.Step(2.0);
    EXPECT_EQ(pile->ItemCount(), 5) << "as many as the boss room's capacity";
    EXPECT_EQ(pile->Version(), ItemVersion::MovieDisc);
    EXPECT_TRUE(player->Animator->IsCarrying());
    EXPECT_TRUE(player->IsMaxVisualShown());
    // Walking away keeps the discs; the zone no longer hands any out.
    ASSERT_TRUE(WalkTo({0, 0, -5}, 10));
    // Leaving the zone has to end the handing out, and the count below shows that the walk itself
    // dropped nothing.
    EXPECT_FALSE(scene.FindObjectOfType<SandboxPile>()->IsHandingOut());
    EXPECT_EQ(pile->ItemCount(), 5);
}

} // namespace
} // namespace mq
