/*
 * Drives the crowd simulation directly on a mesh, without a scene or nodes. An agent joins at a
 * position and is known by the returned id; setting a target snaps it to the mesh, and the
 * following updates search the path and move the agent. The tests step updates until a condition
 * holds, then check rest positions, closed gates, teleports, growth past the first capacity and
 * the reuse of ids.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/nav/nav_crowd.h"

namespace mq {
namespace {

constexpr float DT = 1.0f / 120.0f;

// A 10 × 10 m room with a block from x 4..6, z 2..8, and a second room beyond a wall at z = 12
// reached through a gate at x 4..6.
NavGeometry Level() {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {10, 16}, 0});
    g.obstacles.push_back({{5, 0.5f, 5}, {2, 1, 6}, 0});
    g.obstacles.push_back({{2, 1, 12}, {4, 2, 0.4f}, 0});
    g.obstacles.push_back({{8, 1, 12}, {4, 2, 0.4f}, 0});
    // Spans x 4..6 and so fills the gap between the two wall pieces. It starts closed, which the
    // gate test relies on.
    g.gates.push_back({{5, 1, 12}, {2, 2, 0.4f}, 0});
    return g;
}

class NavCrowdTest : public ::testing::Test {
protected:
    void SetUp() override {
        mesh = NavMesh::Build(Level());
        ASSERT_NE(mesh, nullptr);
        // Room for four agents to begin with; the growth test joins nine.
        crowd = std::make_unique<NavCrowd>(*mesh, 4);
    }

    // Steps until `done` or the time is up; returns the seconds taken (-1 on time out).
    float Run(float seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
        for (int frame = 0; frame * DT < seconds; ++frame) {
            crowd->Update(DT);
            if (each) each();
            if (done()) return (frame + 1) * DT;
        }
        return -1;
    }

    std::unique_ptr<NavMesh> mesh;
    // Declared after the mesh it works on, so it is destroyed first.
    std::unique_ptr<NavCrowd> crowd;
};

TEST_F(NavCrowdTest, WalksAroundTheBlockAndRestsExactlyOnTheTarget) {
    int id = crowd->Join({2, 0, 5}, {});
    ASSERT_GE(id, 0);
    const glm::vec3 target(8, 0, 5);
    ASSERT_TRUE(crowd->SetTarget(id, target));
    EXPECT_TRUE(crowd->PathPending(id)) << "searched in the next update";
    float remainingAtStart = -1;
    int arrivals = 0;
    float took = Run(
        20, [&] { return !crowd->HasTarget(id); },
        [&] {
            glm::vec3 p = crowd->Position(id);
            // Sampled after the first update, because the path has not been searched before that.
            if (remainingAtStart < 0) remainingAtStart = crowd->RemainingDistance(id);
            ASSERT_TRUE(mesh->IsOnMesh(p, 0.05f)) << p.x << ", " << p.z;
            EXPECT_FALSE(p.x > 4 && p.x < 6 && p.z > 2 && p.z < 8) << "inside the block";
            // Adds 1 for each update that reports an arrival, so the total also shows a signal
            // given twice.
            arrivals += crowd->HasArrived(id);
        });
    ASSERT_GT(took, 0) << "never arrived";
    EXPECT_EQ(arrivals, 1);
    // Even cutting the block's corners, the way round is about 3.6 + 2 + 3.6 = 9.2 m.
    EXPECT_GT(remainingAtStart, 7.5f) << "the way round is longer than the 6 m straight line";
    glm::vec3 d = crowd->Position(id) - target;
    EXPECT_LT(glm::dot(d, d), 1e-6f);
    EXPECT_EQ(crowd->Velocity(id), glm::vec3(0));
    EXPECT_EQ(crowd->RemainingDistance(id), 0);
    // At rest it stays put.
    Run(0.5f, [] { return false; });
    d = crowd->Position(id) - target;
    EXPECT_LT(glm::dot(d, d), 1e-6f);
}

TEST_F(NavCrowdTest, TargetOffTheMeshIsSnappedAndReached) {
    struct Case {
        const char* what;
        glm::vec3 target;
    };
    const Case cases[] = {
        {"inside the block", {4.3f, 0, 5}},
        {"outside the room", {-2, 0, 1}},
        {"above the floor", {8, 2, 1}},
    };
    for (const Case& c : cases) {
        int id = crowd->Join({1, 0, 1}, {});
        ASSERT_TRUE(crowd->SetTarget(id, c.target)) << c.what;
        glm::vec3 snapped = crowd->Target(id);
        EXPECT_TRUE(mesh->IsOnMesh(snapped)) << c.what;
        ASSERT_GT(Run(20, [&] { return crowd->HasArrived(id); }), 0) << c.what;
        glm::vec3 d = crowd->Position(id) - snapped;
        EXPECT_LT(glm::dot(d, d), 1e-6f) << c.what;
        // Leaves before the next case joins, so each walk has the crowd to itself.
        crowd->Leave(id);
    }
}

TEST_F(NavCrowdTest, ClosedGateStopsTheWalkUntilItOpens) {
    int id = crowd->Join({5, 0, 9}, {});
    const glm::vec3 target(5, 0, 15);
    ASSERT_TRUE(crowd->SetTarget(id, target));
    // Waits the full four seconds, long enough to reach the gate and be held there with its target
    // kept.
    Run(4, [] { return false; });
    EXPECT_TRUE(crowd->HasTarget(id));
    EXPECT_TRUE(crowd->PathPartial(id));
    EXPECT_LT(crowd->Position(id).z, 12) << "waits on this side of the gate";

    // Gate 0 is the only one in Level(). The target is not set again, so the crowd itself has to
    // take up the change.
    const_cast<NavMesh&>(crowd->Mesh()).SetGateOpen(0, true);
    ASSERT_GT(Run(10, [&] { return crowd->HasArrived(id); }), 0) << "the path is searched again";
    EXPECT_NEAR(crowd->Position(id).z, 15, 1e-3f);
}

TEST_F(NavCrowdTest, ClearTargetStopsAtOnce) {
    int id = crowd->Join({1, 0, 1}, {});
    crowd->SetTarget(id, {9, 0, 1});
    Run(0.5f, [] { return false; });
    // Makes sure the agent is really moving; otherwise the stop below would prove nothing.
    ASSERT_GT(glm::length(crowd->Velocity(id)), 1.0f);
    glm::vec3 at = crowd->Position(id);
    crowd->ClearTarget(id);
    EXPECT_FALSE(crowd->HasTarget(id));
    Run(0.5f, [] { return false; });
    EXPECT_LT(glm::distance(crowd->Position(id), at), 1e-4f);
    EXPECT_EQ(crowd->Velocity(id), glm::vec3(0));
}

TEST_F(NavCrowdTest, TeleportKeepsTheTarget) {
    int id = crowd->Join({1, 0, 1}, {});
    crowd->SetTarget(id, {9, 0, 9});
    Run(0.3f, [] { return false; });
    crowd->Teleport(id, {8, 0, 9});
    // The new position can be read at once, before another update.
    EXPECT_NEAR(crowd->Position(id).x, 8, 1e-4f);
    float took = Run(5, [&] { return crowd->HasArrived(id); });
    ASSERT_GT(took, 0);
    EXPECT_LT(took, 1.5f) << "walked from the new place, 1 m away";
}

TEST_F(NavCrowdTest, GrowsPastItsCapacityKeepingEveryAgent) {
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) {
        int id = crowd->Join({1 + i * 0.9f, 0, 1}, {});
        ASSERT_GE(id, 0);
        // Each agent keeps to its own column, from x = 1 to x = 8.2, so a mix-up of agents during
        // growth shows in the final positions.
        crowd->SetTarget(id, {1 + i * 0.9f, 0, 10});
        ids.push_back(id);
        if (i == 2) crowd->Update(DT); // some already walking when it grows
    }
    EXPECT_EQ(crowd->Count(), 9);
    int arrived = 0;
    Run(
        10, [&] { return arrived == 9; },
        [&] {
            for (int id : ids)
                arrived += crowd->HasArrived(id);
        });
    EXPECT_EQ(arrived, 9);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NEAR(crowd->Position(ids[i]).x, 1 + i * 0.9f, 1e-3f);
}

TEST_F(NavCrowdTest, WithoutAvoidanceAnotherAgentOnTheTargetDoesNotKeepItAway) {
    // Has no target, so it stands exactly where the walker wants to stop.
    int resting = crowd->Join({8, 0, 1}, {});
    int walker = crowd->Join({1, 0, 1}, {});
    crowd->SetTarget(walker, {8, 0, 1});
    ASSERT_GT(Run(10, [&] { return crowd->HasArrived(walker); }), 0);
    EXPECT_NEAR(crowd->Position(resting).x, 8, 1e-4f) << "the one at rest was not pushed";
}

TEST_F(NavCrowdTest, LeftIdsAreReusedAndUnknownIdsAreHarmless) {
    int a = crowd->Join({1, 0, 1}, {});
    crowd->Leave(a);
    EXPECT_FALSE(crowd->Contains(a));
    EXPECT_EQ(crowd->Count(), 0);
    int b = crowd->Join({2, 0, 1}, {});
    // The freed id is handed out again, so an id kept after Leave may come to name another agent.
    EXPECT_EQ(b, a);
    EXPECT_FALSE(crowd->SetTarget(42, {1, 0, 1}));
    crowd->Leave(42);
    crowd->Teleport(-1, {1, 0, 1});
    // An unknown id reads as the origin, which by itself cannot be told from a real agent standing
    // there.
    EXPECT_EQ(crowd->Position(42), glm::vec3(0));
    // The calls with unknown ids left the one real agent in place.
    EXPECT_EQ(crowd->Count(), 1);
}

} // namespace
} // namespace mq
