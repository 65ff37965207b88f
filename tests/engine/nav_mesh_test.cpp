/*
 * Checks the navigation mesh that NavMesh::Build makes from floors, obstacles and gates: which
 * input it refuses, how points snap to the surface, and how paths, moves and rays behave near
 * obstacles. Two helpers return fresh geometry, and the expected numbers follow from its
 * coordinates and the agent radius. Tests of a successful build assert that the pointer is not
 * null before they query the mesh. Failure tests keep a LogCapture alive across the call and
 * search its text. Two tests write JSON into a temporary folder and read it back through
 * DataLibrary.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/nav/nav_mesh.h"

namespace mq {
namespace {

// Feeds both the mesh config and the expected values, so a wall face at x = 4 puts the edge of the
// surface at 3.7.
constexpr float RADIUS = 0.3f;

// A 10 × 10 m room with a 2 m wide wall block standing in the middle from z = 2 to z = 8.
NavGeometry RoomWithBlock() {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {10, 10}, 0});
    // The position is the centre and the size is the full extent: 5 ± 1 in x and 5 ± 3 in z.
    // InsideBlock repeats these bounds as literals, so change both together.
    g.obstacles.push_back({{5, 0.5f, 5}, {2, 1, 6}, 0});
    g.config.agentRadius = RADIUS;
    return g;
}

// Two 5 m rooms side by side, a wall between them with one doorway (x 4..6) closed by a gate.
NavGeometry TwoRoomsWithGate() {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {10, 10}, 0});
    // The walls span x 0..4 and 6..10 and are 0.4 m thick, leaving exactly the 2 m that the gate
    // fills.
    g.obstacles.push_back({{2, 1, 5}, {4, 2, 0.4f}, 0});
    g.obstacles.push_back({{8, 1, 5}, {4, 2, 0.4f}, 0});
    g.gates.push_back({{5, 1, 5}, {2, 2, 0.4f}, 0});
    g.config.agentRadius = RADIUS;
    return g;
}

bool InsideBlock(glm::vec3 p, float grow) {
    // Height is ignored. A positive grow widens the block on its four sides, and points exactly on
    // the limit count as outside.
    return p.x > 4 - grow && p.x < 6 + grow && p.z > 2 - grow && p.z < 8 + grow;
}

float PathLength(const std::vector<glm::vec3>& points) {
    float length = 0;
    // Starting at 1 gives an empty list or a single point the length 0.
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    return length;
}

TEST(NavMesh, BuildWithoutFloorFailsWithAReason) {
    LogCapture log;
    NavGeometry g;
    g.floors.push_back({{0, 0}, {0, 5}, 0}); // no area
    EXPECT_EQ(NavMesh::Build(g), nullptr);
    EXPECT_TRUE(log.Contains("no walkable floor"));
}

TEST(NavMesh, ObstacleCoveringTheFloorLeavesNothingToWalk) {
    LogCapture log;
    NavGeometry g;
    g.floors.push_back({{0, 0}, {4, 4}, 0});
    // The obstacle spans -0.5..4.5 on both axes, so it covers the 4 m floor even before the agent
    // radius is taken into account.
    g.obstacles.push_back({{2, 0.5f, 2}, {5, 1, 5}, 0});
    EXPECT_EQ(NavMesh::Build(g), nullptr);
    EXPECT_TRUE(log.Contains("nothing is left to walk on"));
}

TEST(NavMesh, NearestPointSnapsOntoTheWalkableSurface) {
    auto mesh = NavMesh::Build(RoomWithBlock());
    ASSERT_NE(mesh, nullptr);
    // Horizontal positions may be off by one and a half cells, while heights are compared to
    // within 1e-4.
    const float tol = mesh->Config().cellSize * 1.5f;
    struct Case {
        const char* what;
        glm::vec3 query;
        glm::vec3 expected;
    };
    // With radius 0.3, x = 4.2 lies 0.2 m inside the left face and snaps back to 3.7. Past the
    // corner, both coordinates are pulled in, from 12 to 9.7.
    const Case cases[] = {
        {"on the floor", {2, 0, 3}, {2, 0, 3}},
        {"above the floor", {7.5f, 3, 9}, {7.5f, 0, 9}},
        {"inside the block, near its left face", {4.2f, 0, 5}, {4 - RADIUS, 0, 5}},
        {"beyond the room's edge", {-3, 0, 5}, {RADIUS, 0, 5}},
        {"beyond a corner", {12, 0, 12}, {10 - RADIUS, 0, 10 - RADIUS}},
    };
    for (const Case& c : cases) {
        glm::vec3 out;
        ASSERT_TRUE(mesh->NearestPoint(c.query, out)) << c.what;
        EXPECT_NEAR(out.x, c.expected.x, tol) << c.what;
        EXPECT_NEAR(out.z, c.expected.z, tol) << c.what;
        EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << c.what;
        // A snapped point has to be accepted as lying on the mesh, so callers can feed it into
        // further queries.
        EXPECT_TRUE(mesh->IsOnMesh(out)) << c.what;
    }
    EXPECT_TRUE(mesh->IsOnMesh({2, 0, 3}));
    EXPECT_FALSE(mesh->IsOnMesh({5, 0, 5}));
    EXPECT_FALSE(mesh->IsOnMesh({2, 1.5f, 3})) << "far above the floor";
}

TEST(NavMesh, SurfaceHeightFollowsEachFloor) {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {5, 5}, 0});
    g.floors.push_back({{5, 0}, {10, 5}, 0.25f});
    // This floor is 15 m away in z and about 3 m higher, so nothing connects it to the other two.
    g.floors.push_back({{0, 20}, {5, 25}, 3.1f});
    auto mesh = NavMesh::Build(g);
    ASSERT_NE(mesh, nullptr);
    const glm::vec3 points[] = {{2, 0, 2}, {8, 0.25f, 2}, {2.5f, 3.1f, 22}};
    for (glm::vec3 p : points) {
        glm::vec3 out;
        ASSERT_TRUE(mesh->NearestPoint(p, out));
        EXPECT_NEAR(out.y, p.y, 1e-4f) << p.x << ", " << p.z;
    }
    // The 0.25 m step is within the climb, so the two low floors join.
    std::vector<glm::vec3> path;
    bool complete = false;
    EXPECT_TRUE(mesh->FindPath({2, 0, 2}, {8, 0.25f, 2}, path, &complete));
    EXPECT_TRUE(complete);
    // FindPath may either fail or return a partial path here; only a complete one is wrong. The
    // flag is still true from the call before, so a successful return must have cleared it.
    EXPECT_FALSE(mesh->FindPath({2, 0, 2}, {2.5f, 3.1f, 22}, path, &complete) && complete)
        << "the high floor is an island";
}

TEST(NavMesh, PathGoesAroundTheBlock) {
    auto mesh = NavMesh::Build(RoomWithBlock());
    ASSERT_NE(mesh, nullptr);
    std::vector<glm::vec3> path;
    bool complete = false;
    ASSERT_TRUE(mesh->FindPath({2, 0, 5}, {8, 0, 5}, path, &complete));
    EXPECT_TRUE(complete);
    // The straight line at z = 5 runs through the block, so a valid route needs at least one
    // turning point between start and end.
    ASSERT_GE(path.size(), 3u);
    EXPECT_NEAR(path.front().x, 2, 1e-3f);
    EXPECT_NEAR(path.back().x, 8, 1e-3f);
    // Around either end of the block: at least 2 × sqrt(2² + 3.3²) long.
    EXPECT_GT(PathLength(path), 7.7f);
    for (size_t i = 1; i < path.size(); ++i)
        for (int s = 0; s <= 20; ++s) {
            // Each segment is sampled at 21 points, both ends included. Points less than 0.15 m
            // from the block fail, which leaves 0.15 m of slack below the full radius.
            glm::vec3 p = glm::mix(path[i - 1], path[i], s / 20.0f);
            EXPECT_FALSE(InsideBlock(p, RADIUS - 0.15f)) << "segment " << i << " passes through the block";
        }
}

TEST(NavMesh, ClosedGateBlocksAndOpenGateLetsThrough) {
    auto mesh = NavMesh::Build(TwoRoomsWithGate());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GateCount(), 1);
    EXPECT_FALSE(mesh->IsGateOpen(0));
    const glm::vec3 a(5, 0, 2), b(5, 0, 8);
    std::vector<glm::vec3> path;
    // Starts as true so that the false expected below must come from FindPath. Its return value is
    // not checked, since a partial path is acceptable while the gate is closed.
    bool complete = true;
    mesh->FindPath(a, b, path, &complete);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(mesh->IsOnMesh({5, 0, 5})) << "the doorway is no part of the surface while closed";

    uint32_t revision = mesh->Revision();
    mesh->SetGateOpen(0, true);
    // Opening a gate must raise the revision, which lets a holder of an older number notice that
    // the surface changed.
    EXPECT_GT(mesh->Revision(), revision);
    ASSERT_TRUE(mesh->FindPath(a, b, path, &complete));
    EXPECT_TRUE(complete);
    // Both points have x = 5, in the middle of the doorway, so the shortest route is the straight
    // 6 m from z = 2 to z = 8.
    EXPECT_NEAR(PathLength(path), 6.0f, 0.05f) << "straight through the door";
    EXPECT_TRUE(mesh->IsOnMesh({5, 0, 5}));

    // Closing again must undo the opening, so the gate is not a one-way switch.
    mesh->SetGateOpen(0, false);
    mesh->FindPath(a, b, path, &complete);
    EXPECT_FALSE(complete);
}

TEST(NavMesh, UnknownGateIsReported) {
    auto mesh = NavMesh::Build(TwoRoomsWithGate());
    ASSERT_NE(mesh, nullptr);
    LogCapture log;
    // The geometry has a single gate, so 0 is the only valid index. An unknown one is logged and
    // then reads as closed.
    mesh->SetGateOpen(3, true);
    EXPECT_TRUE(log.Contains("no gate 3"));
    EXPECT_FALSE(mesh->IsGateOpen(3));
}

TEST(NavMesh, RotatedObstacleIsCutAtItsYaw) {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {10, 10}, 0});
    // A long thin bar turned 90°: it now runs along x, across the middle of the room.
    g.obstacles.push_back({{5, 0.5f, 5}, {0.4f, 1, 8}, 90});
    auto mesh = NavMesh::Build(g);
    ASSERT_NE(mesh, nullptr);
    // The turned bar covers x 1..9 and z 4.8..5.2. Had the yaw been ignored, it would cover z 1..9
    // at x = 5, and all four expectations would flip.
    EXPECT_FALSE(mesh->IsOnMesh({3, 0, 5}));
    EXPECT_FALSE(mesh->IsOnMesh({7, 0, 5}));
    EXPECT_TRUE(mesh->IsOnMesh({5, 0, 2}));
    EXPECT_TRUE(mesh->IsOnMesh({5, 0, 8}));
}

TEST(NavMesh, MovesAndRaysStopAtTheBlock) {
    auto mesh = NavMesh::Build(RoomWithBlock());
    ASSERT_NE(mesh, nullptr);
    glm::vec3 end = mesh->MoveAlongSurface({2, 0, 5}, {8, 0, 5});
    EXPECT_NEAR(end.x, 4 - RADIUS, 0.15f);
    // The move is perpendicular to the face, so there is no sideways part to slide along and z
    // stays at 5.
    EXPECT_NEAR(end.z, 5, 1e-3f);

    NavHit hit;
    EXPECT_TRUE(mesh->Raycast({2, 0, 5}, {8, 0, 5}, &hit));
    EXPECT_NEAR(hit.point.x, 4 - RADIUS, 0.15f);
    EXPECT_LT(hit.normal.x, -0.9f) << "the face looks back at the start";
    // The block's edge at z = 2 moves out to 1.7 with the radius, so a ray at z = 1 passes.
    EXPECT_FALSE(mesh->Raycast({2, 0, 1}, {8, 0, 1}, &hit)) << "below the block the way is clear";
    // A ray that meets nothing still fills the hit, with fraction 1 and the end point. The same
    // variable held the earlier hit, so stale values would show up here.
    EXPECT_FLOAT_EQ(hit.fraction, 1.0f);
    EXPECT_NEAR(hit.point.x, 8, 1e-3f);
}

TEST(NavMesh, LevelGeometryLoadsFromData) {
    auto root = std::filesystem::temp_directory_path() /
                ("marquee_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "levels");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the library reads it.
    std::ofstream(root / "levels" / "Walkable.json") << R"({
        "floors": [{"min": [0, 0], "max": [10, 10], "height": 0}],
        "obstacles": [{"position": [5, 0.5, 5], "size": [2, 1, 6], "yaw": 0}],
        "gates": [{"position": [1, 1, 9], "size": [1, 2, 1]}],
        "config": {"agentRadius": 0.4, "cellSize": 0.1}
    })";
    DataLibrary lib(root);
    NavGeometry g;
    lib.ReadFile("levels/Walkable", g);
    // Removed before the assertions, because a failing ASSERT leaves the test at once and would
    // skip the cleanup.
    std::filesystem::remove_all(root);
    ASSERT_EQ(g.floors.size(), 1u);
    EXPECT_FLOAT_EQ(g.obstacles.at(0).size.z, 6);
    EXPECT_FLOAT_EQ(g.gates.at(0).yaw, 0) << "left out, so as constructed";
    EXPECT_FLOAT_EQ(g.config.agentRadius, 0.4f);
    auto mesh = NavMesh::Build(g);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GateCount(), 1);
    glm::vec3 out;
    // The query lies inside the block, 0.5 m from its left face, and must come out at 4 - 0.4 =
    // 3.6.
    ASSERT_TRUE(mesh->NearestPoint({4.5f, 0, 5}, out));
    EXPECT_NEAR(out.x, 4 - 0.4f, 0.15f) << "the authored radius keeps agents off the block";
}

TEST(NavMesh, UnusableCoordinatesAreRefusedBeforeTheBuild) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; INF is a
        // constexpr and can be read without a capture.
        void (*spoil)(NavGeometry& g);
        const char* place;
    };
    const Case cases[] = {
        {"floor far away", [](NavGeometry& g) { g.floors[0].min.x = -1e30f; }, "floors/0/min"},
        {"floor at infinity", [](NavGeometry& g) { g.floors[0].max.y = INF; }, "floors/0/max"},
        {"floor height not a number", [](NavGeometry& g) { g.floors[0].height = std::nanf(""); },
         "floors/0/height"},
        {"obstacle far away", [](NavGeometry& g) { g.obstacles[0].position.y = 2e5f; },
         "obstacles/0/position"},
        {"obstacle of endless size", [](NavGeometry& g) { g.obstacles[0].size.x = INF; }, "obstacles/0/size"},
        {"gate turned by infinity",
         [](NavGeometry& g) {
             // The base room has no gates, so this one gets index 0 in the expected place.
             g.gates.push_back({{1, 1, 1}, {1, 1, 1}, -INF});
         },
         "gates/0/yaw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Geometry is rebuilt for each case, so the spoiled field is its only defect.
        NavGeometry g = RoomWithBlock();
        c.spoil(g);
        LogCapture log;
        EXPECT_EQ(NavMesh::Build(g), nullptr);
        EXPECT_TRUE(log.Contains(c.place)) << log.Text();
    }
}

TEST(NavMesh, UnusableCoordinatesInDataNameTheFileAndField) {
    auto root = std::filesystem::temp_directory_path() /
                ("marquee_nav_bad_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "levels");
    struct Case {
        const char* floors;
        const char* expect;
    };
    // The three cases stop at different checks: -1e308 does not fit a float, -200000 fits but
    // exceeds the 100000 m limit, and 3e38 is just below the largest float and yet far too high.
    const Case cases[] = {
        {R"([{"min": [-1e308, 0], "max": [10, 10]}])",
         "at floors/0/min/0: expected a number within the range"},
        {R"([{"min": [0, 0], "max": [10, 10]}, {"min": [0, -200000], "max": [1, 1]}])",
         "at floors/1/min: expected a finite number within 100000 m"},
        {R"([{"min": [0, 0], "max": [10, 10], "height": 3e38}])",
         "at floors/0/height: expected a finite number"},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "levels" / "Bad.json") << R"({"floors": )" << c.floors << "}";
        DataLibrary lib(root);
        NavGeometry g;
        // Stays empty if nothing is thrown, and the search below then fails the case.
        std::string error;
        try {
            lib.ReadFile("levels/Bad", g);
        } catch (const LoadError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("Bad.json: " + std::string(c.expect)), std::string::npos)
            << c.floors << ": " << error;
    }
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace mq
