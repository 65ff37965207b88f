/*
 * Walks one agent through a small level by stepping a scene at 120 frames a second, and checks
 * where its node ends up. The fixture builds the navigation mesh, places the node and adds the
 * agent; a test then sets a destination and steps frames until a condition holds. Agent and
 * transform share the position: the agent writes it while walking, and a position set from outside
 * is taken up as the new start. Further tests cover turning and speed limits, placed parents,
 * gates, disabled agents and rebuilt meshes.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_gate.h"
#include "engine/nav/nav_world.h"

namespace mq {
namespace {

constexpr float DT = 1.0f / 120.0f;
// Being squared, 0.05 allows a distance of about 0.22 m.
constexpr float ARRIVED = 0.05f; // the game's arrival test on the squared distance

// A 10 × 16 m floor: a block at x 4..6, z 2..8, and a wall at z = 12 with a doorway at x 4..6.
NavGeometry Level() {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {10, 16}, 0});
    // Obstacles are given as centre and full size: 5 ± 1 gives x 4..6 and 5 ± 3 gives z 2..8.
    g.obstacles.push_back({{5, 0.5f, 5}, {2, 1, 6}, 0});
    // The two wall pieces cover x 0..4 and x 6..10, which leaves the doorway between them.
    g.obstacles.push_back({{2, 1, 12}, {4, 2, 0.4f}, 0});
    g.obstacles.push_back({{8, 1, 12}, {4, 2, 0.4f}, 0});
    return g;
}

float Squared(glm::vec3 a, glm::vec3 b) {
    return glm::dot(a - b, a - b);
}

// GoogleTest makes a new fixture for each test, so no walk carries over to the next. The raw
// pointers refer to things that belong to `scene`.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = &scene.Service<NavWorld>();
        ASSERT_TRUE(world->Build(Level()));
        node = scene.CreateNode("Walker");
        node->GetTransform().SetPosition({1, 0, 1});
        agent = node->AddComponent<NavAgent>();
        scene.StepFrame(DT);
    }

    // Steps frames until `done` or the time is up; the seconds taken, or -1.
    float Run(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        // Time is counted in simulated frames, not by the clock. The check comes after the step,
        // so the earliest success returns DT rather than 0, and callers can test for a result
        // above 0.
        for (int frame = 0; frame * DT < seconds; ++frame) {
            scene.StepFrame(DT);
            // Runs before `done`, so the per-frame checks see the final frame too.
            if (each) each();
            if (done()) return (frame + 1) * DT;
        }
        return -1;
    }
    float WalkTo(glm::vec3 target, float seconds = 20) {
        if (!agent->SetDestination(target)) return -1;
        // Being near is not enough, since the agent may still be walking its last 0.22 m; the path
        // has to be finished as well.
        return Run(seconds, [&] { return Squared(Position(), target) <= ARRIVED && !agent->HasPath(); });
    }
    glm::vec3 Position() const { return node->GetTransform().Position(); }

    Scene scene;
    NavWorld* world = nullptr;
    Node* node = nullptr;
    NavAgent* agent = nullptr;
};

TEST_F(NavAgentTest, WalksAroundTheBlockFacingItsWayAndStopsOnTheTarget) {
    node->GetTransform().SetPosition({2, 0, 5});
    agent->angularSpeed = 720; // as the characters turn
    const glm::vec3 target(8, 0, 5);
    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_TRUE(agent->PathPending());
    int facingFrames = 0, walkingFrames = 0;
    // Right after SetDestination the path is only pending, so both flags must be clear before the
    // walk counts as over.
    float took = Run(
        20, [&] { return !agent->HasPath() && !agent->PathPending(); },
        [&] {
            glm::vec3 p = Position();
            EXPECT_FALSE(p.x > 4 && p.x < 6 && p.z > 2 && p.z < 8) << "inside the block";
            glm::vec3 v = agent->Velocity();
            // Slow frames at the start and end are left out, as facing is only judged at walking
            // speed.
            if (glm::length(v) > 1.0f) {
                ++walkingFrames;
                // A dot product above 0.9 means within about 26 degrees of the way it walks; the
                // comparison adds 1 or 0.
                facingFrames += glm::dot(node->GetTransform().Forward(), glm::normalize(v)) > 0.9f;
            }
        });
    ASSERT_GT(took, 0) << "never arrived";
    // A squared distance of 1e-6 is 1 mm, far tighter than ARRIVED.
    EXPECT_LT(Squared(Position(), target), 1e-6f);
    EXPECT_EQ(agent->Velocity(), glm::vec3(0));
    EXPECT_EQ(agent->RemainingDistance(), 0);
    EXPECT_GT(walkingFrames * DT, 0.8f) << "most of the way at walking speed";
    EXPECT_GT(facingFrames, walkingFrames * 9 / 10) << "turns at its angular speed towards its way";
}

TEST_F(NavAgentTest, WalksInWorldSpaceUnderAPlacedParent) {
    struct Case {
        const char* what;
        glm::vec3 position, euler, scale;
    };
    const Case cases[] = {
        {"moved", {2, 0, 3}, {0, 0, 0}, {1, 1, 1}},
        {"moved and turned", {2, 0, 3}, {0, 90, 0}, {1, 1, 1}},
        {"turned and scaled", {-1, 0, 1}, {0, 135, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        Node* parent = scene.CreateNode("CustomerParent");
        parent->GetTransform().SetPosition(c.position);
        parent->GetTransform().SetLocalEulerAngles(c.euler);
        parent->GetTransform().SetLocalScale(c.scale);
        node->SetParent(parent);
        // Set in world space after parenting, so each case walks the same line from x 1 to x 9
        // whatever the parent's placement.
        node->GetTransform().SetPosition({1, 0, 10});
        agent->angularSpeed = 720;
        const glm::vec3 target(9, 0, 10);
        ASSERT_TRUE(agent->SetDestination(target)) << c.what;
        bool facing = false;
        float took = Run(
            10, [&] { return !agent->HasPath() && !agent->PathPending(); },
            [&] {
                // Overwritten on each fast frame, so what counts is the facing on the last of them
                // and not the turn at the start.
                if (glm::length(agent->Velocity()) > 2)
                    facing = glm::dot(node->GetTransform().Forward(), glm::vec3(1, 0, 0)) > 0.99f;
            });
        ASSERT_GT(took, 0) << c.what;
        EXPECT_LT(Squared(Position(), target), 1e-6f) << c.what;
        EXPECT_TRUE(facing) << c.what << ": faced its way in the world";
        // Detached before the parent is destroyed, because the next case uses the same walker
        // again.
        node->SetParent(nullptr);
        parent->Destroy();
    }
}

TEST_F(NavAgentTest, TurnsNoFasterThanItsAngularSpeed) {
    for (float angularSpeed : {90.0f, 360.0f}) {
        node->GetTransform().SetPositionAndRotation({1, 0, 10}, glm::quat(1, 0, 0, 0)); // facing +z
        agent->angularSpeed = angularSpeed;
        ASSERT_TRUE(agent->SetDestination({9, 0, 10})); // due +x, a quarter turn right
        auto heading = [&] {
            glm::vec3 f = node->GetTransform().Forward();
            // With x first, the angle is 0 facing +z and grows to 90 facing +x.
            return glm::degrees(std::atan2(f.x, f.z));
        };
        float last = heading();
        float took = Run(
            3, [&] { return heading() > 89.9f; },
            [&] {
                float now = heading();
                // One frame may turn by at most 90 / 120 = 0.75 degrees in the first case and 360
                // / 120 = 3 in the second.
                EXPECT_LE(now - last, angularSpeed * DT + 1e-3f) << angularSpeed;
                EXPECT_GE(now, last - 1e-3f) << "turns the short way, right";
                last = now;
            });
        ASSERT_GT(took, 0) << angularSpeed;
        // A quarter turn takes at least 1 s at 90 degrees a second and 0.25 s at 360.
        EXPECT_GE(took, 90 / angularSpeed - 1e-3f);
        EXPECT_NEAR(node->GetTransform().Up().y, 1, 1e-5f) << "stays upright";
        // Run stopped at the heading, not at the target, so the path is dropped before the next
        // case places the node again.
        agent->ResetPath();
    }
}

TEST_F(NavAgentTest, DestinationOffTheMeshIsSnappedToTheNearestPoint) {
    const glm::vec3 inBlock(4.5f, 0, 5);
    ASSERT_TRUE(agent->SetDestination(inBlock));
    glm::vec3 snapped = agent->Destination();
    EXPECT_TRUE(world->Mesh()->IsOnMesh(snapped));
    // The block's near face is at x = 4 and the mesh keeps 0.3 m away from it, so the nearest
    // point is at about x = 3.7.
    EXPECT_NEAR(snapped.x, 4 - 0.3f, 0.15f);
    ASSERT_GT(Run(20, [&] { return !agent->HasPath() && !agent->PathPending(); }), 0);
    EXPECT_LT(Squared(Position(), snapped), 1e-6f);
}

TEST_F(NavAgentTest, NeverLeavesTheMesh) {
    // The fixed seed gives the same targets on each run, so a failing walk can be repeated.
    Random random(7);
    for (int walk = 0; walk < 12; ++walk) {
        // Anywhere around the level, on the floor or well off it.
        glm::vec3 target(random.Range(-3.0f, 13.0f), random.Range(-1.0f, 2.0f), random.Range(-3.0f, 19.0f));
        ASSERT_TRUE(agent->SetDestination(target));
        // The condition stays false, so each walk gets its full three seconds; one that is still
        // under way is replaced by the next destination.
        Run(
            3, [] { return false; },
            [&] { ASSERT_TRUE(world->Mesh()->IsOnMesh(Position(), 0.02f)) << "walk " << walk; });
        // Offsets reach up to 30 m, more than the floor's 16 m length, so many of them push hard
        // against an edge.
        agent->Move(glm::vec3(random.Range(-30.0f, 30.0f), 0, random.Range(-30.0f, 30.0f)));
        ASSERT_TRUE(world->Mesh()->IsOnMesh(Position(), 0.02f)) << "move after walk " << walk;
    }
}

TEST_F(NavAgentTest, MoveSlidesAlongTheSurface) {
    struct Case {
        const char* what;
        glm::vec3 from, offset, expected;
    };
    // A blocked move ends at the edge of the mesh: 2 + 3 would be x = 5 inside the block but stops
    // near 3.7, and 1 - 5 stops near 0.3.
    const Case cases[] = {
        {"a short step", {1, 0, 1}, {0.5f, 0, 0.25f}, {1.5f, 0, 1.25f}},
        {"into the block", {2, 0, 5}, {3, 0, 0}, {4 - 0.3f, 0, 5}},
        {"out of the room", {1, 0, 1}, {-5, 0, 0}, {0.3f, 0, 1}},
        {"up is ignored", {1, 0, 1}, {0, 3, 0}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        node->GetTransform().SetPosition(c.from);
        agent->Move(c.offset);
        EXPECT_NEAR(Position().x, c.expected.x, 0.12f) << c.what;
        EXPECT_NEAR(Position().y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(Position().z, c.expected.z, 0.12f) << c.what;
    }
    // Move shifts the agent without walking it, so the velocity stays zero.
    EXPECT_EQ(agent->Velocity(), glm::vec3(0));
}

TEST_F(NavAgentTest, PlacementWhileAtRestSticks) {
    ASSERT_GT(WalkTo({3, 0, 1}), 0);
    // A tween seats the walker on a chair that stands off the mesh, turned to face the screen.
    const glm::vec3 chair(5, 0.45f, 5);
    node->GetTransform().SetPositionAndRotation(chair, EulerToQuat({0, 180, 0}));
    Run(1, [] { return false; });
    // Compared exactly: an agent at rest must not pull the node back to the mesh, not even by a
    // little.
    EXPECT_EQ(Position(), chair);
    EXPECT_LT(AngleBetween(node->GetTransform().Rotation(), EulerToQuat({0, 180, 0})), 1e-3f);
    // Getting up, it walks on from beside the chair.
    const glm::vec3 target(5, 0, 1);
    ASSERT_TRUE(agent->SetDestination(target));
    scene.StepFrame(DT);
    glm::vec3 nearChair;
    world->Mesh()->NearestPoint(chair, nearChair);
    // One frame is enough to bring it back to the mesh, at the point nearest the chair and not
    // where its last walk ended.
    EXPECT_LT(glm::distance(Position(), nearChair), 0.1f);
    ASSERT_GT(Run(10, [&] { return Squared(Position(), target) <= ARRIVED; }), 0);
}

TEST_F(NavAgentTest, PositionSetWhileDisabledIsTakenUpOnEnable) {
    agent->SetEnabled(false);
    node->GetTransform().SetPosition({8, 0, 9});
    agent->SetEnabled(true);
    // Collected over all frames, so even a single frame back near the old place is caught.
    bool nearOldPlace = false;
    ASSERT_TRUE(agent->SetDestination({9, 0, 9}));
    float took = Run(
        10,
        [&] {
            return Squared(Position(), {9, 0, 9}) <= ARRIVED;
        },
        [&] { nearOldPlace |= glm::distance(Position(), glm::vec3(1, 0, 1)) < 3; });
    ASSERT_GT(took, 0);
    // From the new place the target is 1 m away; from the old one it would be over 11 m, which
    // takes about 3 s at 3.5 m/s.
    EXPECT_LT(took, 1.5f);
    EXPECT_FALSE(nearOldPlace);
}

TEST_F(NavAgentTest, NodeMovedDuringAWalkWalksOnFromThere) {
    const glm::vec3 target(9, 0, 1);
    ASSERT_TRUE(agent->SetDestination(target));
    Run(0.2f, [] { return false; });
    node->GetTransform().SetPosition({8, 0, 1});
    float took = Run(5, [&] { return Squared(Position(), target) <= ARRIVED; });
    ASSERT_GT(took, 0);
    // Only the last metre is left after the jump; the full 8 m would take over 2 s.
    EXPECT_LT(took, 1.2f);
}

TEST_F(NavAgentTest, DisablingStopsTheWalkAndADisabledAgentRefusesToMove) {
    ASSERT_TRUE(agent->SetDestination({9, 0, 1}));
    Run(0.3f, [] { return false; });
    agent->SetEnabled(false);
    glm::vec3 at = Position();
    EXPECT_FALSE(agent->HasPath());
    // Starts after the agent is disabled, so the two warnings counted below come from the refused
    // SetDestination and the refused Move.
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination({1, 0, 9}));
    agent->Move({1, 0, 0});
    Run(0.5f, [] { return false; });
    EXPECT_EQ(Position(), at);
    EXPECT_TRUE(log.Contains("needs the agent enabled"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(NavAgentTest, SpeedChangesTakeHoldDuringAWalk) {
    // High enough that each new speed is reached well within the time the test waits.
    agent->acceleration = 50;
    ASSERT_TRUE(agent->SetDestination({9, 0, 15}));
    Run(1, [] { return false; });
    EXPECT_NEAR(glm::length(agent->Velocity()), 3.5f, 0.2f);
    agent->speed = 1.0f;
    Run(0.5f, [] { return false; });
    EXPECT_NEAR(glm::length(agent->Velocity()), 1.0f, 0.05f);
}

TEST_F(NavAgentTest, GateNodeBlocksWhileActive) {
    Node* door = scene.CreateNode("EntranceObstacle");
    door->GetTransform().SetPosition({5, 1, 12});
    door->AddComponent<NavGate>()->size = {2, 2, 0.4f};
    // The mesh from SetUp knows nothing of the gate, so it is built again with the gate's node in
    // the scene.
    ASSERT_TRUE(world->Build(Level()));
    node->GetTransform().SetPosition({5, 0, 9});
    const glm::vec3 target(5, 0, 15);
    ASSERT_TRUE(agent->SetDestination(target));
    Run(3, [] { return false; });
    EXPECT_TRUE(agent->PathPartial());
    EXPECT_LT(Position().z, 12);

    // No new destination is set: the agent has to notice the opened gate and find the rest of the
    // way itself.
    door->SetActive(false); // unlocked
    ASSERT_GT(Run(6, [&] { return Squared(Position(), target) <= ARRIVED; }), 0);
}

TEST_F(NavAgentTest, RebuildingTheMeshKeepsWalksGoing) {
    const glm::vec3 target(9, 0, 15);
    ASSERT_TRUE(agent->SetDestination(target));
    Run(0.5f, [] { return false; });
    ASSERT_TRUE(world->Build(Level()));
    // The old path belonged to the replaced mesh, so the agent may already have a new one or still
    // be waiting for it.
    EXPECT_TRUE(agent->HasPath() || agent->PathPending());
    ASSERT_GT(Run(20, [&] { return Squared(Position(), target) <= ARRIVED; }), 0);

    LogCapture log;
    // Geometry without floors fails to build and leaves no mesh behind, so the next destination is
    // refused.
    EXPECT_FALSE(world->Build(NavGeometry{}));
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_TRUE(log.Contains("without a navigation mesh"));
}

} // namespace
} // namespace mq
