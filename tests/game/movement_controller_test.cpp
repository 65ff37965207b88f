/*
 * Tests of walking to a target with done and cancel callbacks, of direct steering, and of the
 * stats that drive the nav agent. The fixture puts a character of speed 3 at (-5, 0, 0) and runs
 * one frame before a test starts, because the controller has no stats until then. Callbacks made
 * by Note append their names to one list, so comparing the whole list checks which calls came, how
 * often and in what order. The last two tests build their own world with a player.
 */
#include <cmath>
#include <string>
#include <vector>

#include "character_test_kit.h"
#include "engine/core/log.h"

namespace mq {
namespace {

using test::CharacterWorld;
using test::Squared;
using test::STEP;

struct MovementTest : ::testing::Test {
    CharacterWorld world{false};
    test::PlainCharacter* walker = nullptr;
    MovementController* controller = nullptr;
    std::vector<std::string> calls;

    void SetUp() override {
        walker = world.MakeCharacter({-5, 0, 0}, 3);
        controller = walker->Controller();
        world.Frames(1); // the first frame gives the controller its stats
    }
    MovementController::Callback Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    glm::vec3 Position() const { return walker->GetTransform().Position(); }
};

TEST_F(MovementTest, ArrivalIsThreeDimensionalSquaredDistanceAtMostEpsilon) {
    // The target floats above the walker, so only the height separates them. The first check
    // is made at once, inside MoveOnTarget: 0.22 (0.0484) counts as arrived, 0.23 (0.0529) not.
    struct Case {
        float height;
        bool arrives;
    } cases[] = {{0.0f, true}, {0.22f, true}, {0.23f, false}, {0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        calls.clear();
        const glm::vec3 below = Position();
        controller->MoveOnTarget(below + glm::vec3(0, c.height, 0), Note("done"), Note("cancel"));
        EXPECT_EQ(calls, c.arrives ? std::vector<std::string>{"done"} : std::vector<std::string>{});
        EXPECT_EQ(controller->MovingOnTarget(), !c.arrives);
        // Ends the walks that did not arrive, so the next case starts with no target. The cancel
        // this adds to the list is cleared before the next comparison.
        controller->TryKillMovement();
    }
    // Standing under a point it cannot reach, the walker keeps checking and never arrives.
    calls.clear();
    controller->MoveOnTarget(Position() + glm::vec3(0, 0.3f, 0), Note("done"), {});
    world.scene.Step(1.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(controller->MovingOnTarget());
}

// The straight line to the target would cross the block: at x = 3 it passes z = 0.5 × 8 / 13,
// about 0.31, which lies between -1 and 1. Staying out of that area therefore shows a detour.
TEST_F(MovementTest, WalksToTheTargetAroundTheBlockAndCompletesOnce) {
    const glm::vec3 target(8, 0, 0.5f);
    controller->MoveOnTarget(target, Note("done"), Note("cancel"));
    bool enteredBlock = false;
    bool arrived = world.RunUntil(15, [&] {
        glm::vec3 p = Position();
        // Gathered with |= so that one moment inside the block is remembered to the end of the
        // walk.
        enteredBlock |= p.x > 2 && p.x < 4 && p.z > -1 && p.z < 1;
        return !calls.empty();
    });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(enteredBlock);
    EXPECT_LE(Squared(Position(), target), MovementController::EPSILON_DISTANCE);
    EXPECT_FALSE(controller->MovingOnTarget());
    world.scene.Step(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

TEST_F(MovementTest, ReplacingATargetMidWayDropsTheOldCallbacks) {
    controller->MoveOnTarget({-5, 0, 8}, Note("old done"), Note("old cancel"));
    world.scene.Step(0.5);
    ASSERT_TRUE(controller->MovingOnTarget());
    const glm::vec3 second(-8, 0, -6);
    controller->MoveOnTarget(second, Note("new done"), Note("new cancel"));
    // The whole list is compared, so this also shows that the first walk's cancel was not run.
    EXPECT_EQ(calls, std::vector<std::string>{"new cancel"}) << "the new cancel call comes at once";
    EXPECT_TRUE(controller->MovingOnTarget()) << "the walk goes on";
    ASSERT_TRUE(world.RunUntil(15, [&] { return calls.size() > 1; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"new cancel", "new done"}));
    EXPECT_LE(Squared(Position(), second), MovementController::EPSILON_DISTANCE);
}

TEST_F(MovementTest, KillingCancelsOnceAndForgetsTheCallbacks) {
    controller->TryKillMovement();
    EXPECT_TRUE(calls.empty()) << "nothing to cancel";

    controller->MoveOnTarget({-5, 0, 8}, Note("done"), Note("cancel"));
    world.scene.Step(0.3);
    controller->TryKillMovement();
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(controller->MovingOnTarget());
    const glm::vec3 stopped = Position();
    world.scene.Step(1.0);
    // By now the callbacks must be forgotten; a kept one would add a second cancel here.
    controller->TryKillMovement();
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    // The bound is a squared distance, so the walker may drift less than 0.1 while it comes to
    // rest. Walking on at speed 3 would cover far more in that second.
    EXPECT_LT(Squared(Position(), stopped), 0.01f) << "the agent stopped";
}

// The next walk is started from inside the cancel callback. If the controller cleared its
// callbacks after running cancel, it would wipe the ones just set and "next done" would never
// come.
TEST_F(MovementTest, ACancelThatStartsTheNextWalkKeepsItsCallbacks) {
    controller->MoveOnTarget({-5, 0, 8}, Note("done"), [this] {
        calls.push_back("cancel");
        controller->MoveOnTarget({-2, 0, -3}, Note("next done"), {});
    });
    world.scene.Step(0.3);
    controller->TryKillMovement();
    ASSERT_TRUE(world.RunUntil(10, [&] { return calls.size() > 1; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel", "next done"}));
}

TEST_F(MovementTest, SteeringEasesTheSpeedFractionAtItsRates) {
    // One frame of 1/120 s: acceleration 15 closes 12.5 % of the gap, deceleration 22 about 18 %.
    struct Case {
        // With a gap of 1, speeding up gives 15 / 120 = 0.125 and slowing down gives 1 - 22 / 120,
        // about 0.817. With no gap the value stays put.
        float from, to, expected;
    } cases[] = {
        {0, 1, 15 * STEP},
        {1, 0, 1 - 22 * STEP},
        {0.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        controller->SpeedPercent = c.from;
        world.scene.StepFrame(STEP);
        controller->Move({0, 0, 1}, c.to);
        EXPECT_FLOAT_EQ(controller->SpeedPercent, c.expected);
    }
}

TEST_F(MovementTest, SteeringTurnsAtTheTurnRateAndWalksWhereItFaces) {
    // Facing +z, asked to go +x: one frame turns 720 × 1/120 = 6 degrees and steps along the
    // new heading, not along the asked direction.
    controller->SpeedPercent = 1;
    const glm::vec3 before = Position();
    world.scene.StepFrame(STEP);
    controller->Move({1, 0, 0}, 1);
    const glm::vec3 forward = walker->GetTransform().Forward();
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 6.0f, 1e-3f);
    const glm::vec3 step = Position() - before;
    // One frame at full speed 3 covers 3 / 120 = 0.025. A step along the asked +x would give a dot
    // product of only cos 84°, about 0.10, with the new heading.
    EXPECT_NEAR(glm::length(step), 3 * STEP, 1e-4f);
    EXPECT_NEAR(glm::dot(glm::normalize(step), forward), 1.0f, 1e-4f);
}

TEST_F(MovementTest, SteeringCancelsATargetMovement) {
    controller->MoveOnTarget({-5, 0, 8}, Note("done"), Note("cancel"));
    world.scene.StepFrame(STEP);
    controller->Move({0, 0, 1}, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(controller->MovingOnTarget());
}

TEST_F(MovementTest, VelocityIsTheAgentsWhileWalkingToATargetElseTheSteeredSpeed) {
    controller->SpeedPercent = 0.5f;
    EXPECT_FLOAT_EQ(controller->Velocity(), 1.5f);
    controller->MoveOnTarget({-5, 0, 8}, {}, {});
    world.scene.Step(1.0);
    EXPECT_NEAR(controller->Velocity(), glm::length(controller->GetAgent()->Velocity()), 1e-5f);
    // The fraction of 0.5 set above would give 1.5, so a value near 3 shows that the agent is the
    // source.
    EXPECT_NEAR(controller->Velocity(), 3.0f, 0.05f) << "at its full speed by now";
}

TEST(MovementStats, FirstFrameSetsTheAgentAndUpgradesTakeEffectAtOnce) {
    CharacterWorld world(false);
    Player* player = world.MakePlayer();
    NavAgent* agent = player->Controller()->GetAgent();
    EXPECT_FALSE(agent->IsEnabled()) << "off until the first frame";
    world.Frames(1);
    EXPECT_TRUE(agent->IsEnabled());
    EXPECT_FLOAT_EQ(agent->speed, 4);
    EXPECT_FLOAT_EQ(agent->acceleration, world.playerConfig.Acceleration);
    EXPECT_FLOAT_EQ(agent->angularSpeed, world.playerConfig.TurnSpeed);
    // No frame runs between the upgrade and the check, so the new speed must reach the agent
    // during the upgrade itself.
    world.boss->PlayerSpeed.Upgrade();
    EXPECT_FLOAT_EQ(agent->speed, world.boss->PlayerSpeed.value);
    // Without this, an upgrade that left the value at 4 would pass the check above.
    EXPECT_GT(agent->speed, 4);
}

TEST(MovementStats, AControllerFollowsOnlyTheSpeedValueItWasGivenLast) {
    CharacterWorld world(false);
    test::PlainCharacter* walker = world.MakeCharacter({-5, 0, 0}, 3);
    world.Frames(1);
    MovementController& controller = *walker->Controller();
    UpgradeInfo& playerSpeed = world.boss->PlayerSpeed;
    const size_t before = playerSpeed.onUpgrade.Count();
    Player* player = world.MakePlayer();
    world.Frames(1);
    EXPECT_EQ(playerSpeed.onUpgrade.Count(), before + 1);

    // Handed to the player: the player's upgrades move the agent, the walker's value is let go.
    controller.SetStats(*player, 1, 1, 1);
    playerSpeed.Upgrade();
    EXPECT_FLOAT_EQ(controller.GetAgent()->speed, playerSpeed.value);
    // Taking new stats must also drop the listener on the old speed, or the walker's own upgrades
    // would still change this agent.
    EXPECT_TRUE(walker->speed.onUpgrade.Empty());

    // A controller that is gone leaves nothing behind on the manager's value.
    world.scene.DestroyNow(walker->GetNode());
    world.scene.DestroyNow(player->GetNode());
    // Two controllers were listening by now, the player's own and the walker's, and both must have
    // left. The upgrade that follows would otherwise call into a destroyed controller.
    EXPECT_EQ(playerSpeed.onUpgrade.Count(), before);
    playerSpeed.Upgrade();
}

} // namespace
} // namespace mq
