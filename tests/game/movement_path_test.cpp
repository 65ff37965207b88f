/*
 * Tests of paths made of straight segments between anchors, of the follower that drives a node
 * along them, and of building a level's nav mesh. Load measures the segments, Set turns a
 * travelled distance into a place and a facing, and the follower keeps that distance while a tween
 * changes it. The path tests share an L-shaped road whose corner is at distance 3 and whose end is
 * at 7. The last test stands alone with its own scene.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/characters/movement/level_navigation.h"
#include "game/characters/movement/path_follower.h"
#include "game/characters/movement/simple_path.h"

namespace mq {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// An L-shaped road: 3 units along +x, then 4 along +z (length 7).
struct PathTest : ::testing::Test {
    Scene scene;
    SimplePath* path = nullptr;
    Node* truck = nullptr;

    void SetUp() override {
        scene.SetFixedStep(1.0f / 120.0f);
        Node* road = scene.CreateNode("Road");
        path = road->AddComponent<SimplePath>();
        for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(3, 0, 0), glm::vec3(3, 0, 4)}) {
            Node* anchor = road->CreateChild("Anchor");
            anchor->GetTransform().SetPosition(p);
            path->anchors.emplace_back(anchor);
        }
        // Comes after the anchors are filled in, since the lengths are measured from them.
        path->Load();
        truck = scene.CreateNode("Truck");
    }
    glm::vec3 Forward() const { return truck->GetTransform().Forward(); }
};

TEST_F(PathTest, LoadMeasuresTheSegments) {
    EXPECT_FLOAT_EQ(path->Length, 7);
    EXPECT_EQ(path->SegmentCount(), 2u);
}

TEST_F(PathTest, PlacesByTravelledDistanceFacingAlongTheSegment) {
    // The sign of direction flips the facing, not the place. Distance 5 is 3 along x and then 2
    // along z, so the truck is at (3, 0, 2), and direction -1 makes it face -z.
    struct Case {
        float traveled, direction;
        glm::vec3 position, forward;
    } cases[] = {
        {0, 1, {0, 0, 0}, {1, 0, 0}},   {2, 1, {2, 0, 0}, {1, 0, 0}},
        {3, 1, {3, 0, 0}, {1, 0, 0}}, // a corner belongs to the segment that ends there
        {5, -1, {3, 0, 2}, {0, 0, -1}}, {7, 1, {3, 0, 4}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traveled);
        path->Set(*truck, c.traveled, c.direction);
        ExpectNear(truck->GetTransform().Position(), c.position);
        ExpectNear(Forward(), c.forward);
    }
    path->Set(*truck, 7.5f, 1);
    ExpectNear(truck->GetTransform().Position(), {3, 0, 4}); // past the end nothing changes
}

// Both anchors share one point, so the segment has no direction to face along. The truck is moved
// there but keeps its turn of 30 degrees.
TEST_F(PathTest, ASegmentOfNoLengthKeepsTheTurn) {
    Node* road = scene.CreateNode("Stub");
    auto* stub = road->AddComponent<SimplePath>();
    for (int i = 0; i < 2; ++i) {
        Node* anchor = road->CreateChild("Anchor");
        anchor->GetTransform().SetPosition({1, 0, 1});
        stub->anchors.emplace_back(anchor);
    }
    stub->Load();
    truck->GetTransform().SetEulerAngles({0, 30, 0});
    stub->Set(*truck, 0, 1);
    ExpectNear(truck->GetTransform().Position(), {1, 0, 1});
    EXPECT_NEAR(truck->GetTransform().EulerAngles().y, 30, 1e-3f);
}

TEST_F(PathTest, APathNeedsTwoAnchors) {
    auto* single = scene.CreateNode("Single")->AddComponent<SimplePath>();
    single->anchors.emplace_back(scene.CreateNode("Only"));
    LogCapture log;
    single->Load();
    EXPECT_TRUE(log.Contains("Path cannot have less than 2 points"));
    EXPECT_FALSE(single->IsLoaded());
    truck->GetTransform().SetPosition({9, 0, 9});
    single->Set(*truck, 0, 1);
    EXPECT_EQ(truck->GetTransform().Position(), glm::vec3(9, 0, 9));
}

TEST_F(PathTest, AFollowerDrivesAtItsSpeedAndKeepsItsDistance) {
    auto* follower = truck->AddComponent<PathFollower>();
    follower->speed = 2;
    Tween drive = follower->MoveOnPathPercent(*path, 0, 1);
    // Length 7 at speed 2 takes 3.5 seconds.
    EXPECT_FLOAT_EQ(drive.Duration(), 3.5f);
    scene.Step(1.0);
    // One step of 1/120 s covers about 0.017 at this speed, so the tolerance allows for being one
    // step out.
    EXPECT_NEAR(follower->TraveledDistance, 2, 0.02f);
    EXPECT_NEAR(follower->Percent(*path), 2.0f / 7, 0.01f);
    ExpectNear(truck->GetTransform().Position(), {follower->TraveledDistance, 0, 0}, 1e-3f);
    scene.Step(3.0);
    EXPECT_FALSE(drive.IsActive());
    EXPECT_FLOAT_EQ(follower->TraveledDistance, 7);
    ExpectNear(Forward(), {0, 0, 1});

    // Backwards, from the end to the corner: it faces the way it goes.
    drive = follower->MoveOnPath(*path, 7, 3);
    scene.Step(1.0);
    ExpectNear(Forward(), {0, 0, -1});
    // On the second segment z is the distance less the first segment's 3; after one second that is
    // about 5 - 3 = 2.
    ExpectNear(truck->GetTransform().Position(), {3, 0, follower->TraveledDistance - 3}, 1e-3f);
}

TEST_F(PathTest, SettingAFollowerClampsWhereItStandsNotWhatItRemembers) {
    auto* follower = truck->AddComponent<PathFollower>();
    follower->SetOnPath(*path, -2);
    EXPECT_EQ(follower->TraveledDistance, -2);
    ExpectNear(truck->GetTransform().Position(), {0, 0, 0});
    follower->SetOnPathPercent(*path, 0.5f);
    // Half of 7 is 3.5, which lies 0.5 past the corner.
    EXPECT_FLOAT_EQ(follower->TraveledDistance, 3.5f);
    ExpectNear(truck->GetTransform().Position(), {3, 0, 0.5f});
}

TEST(LevelNavigation, BuildsTheMeshWithRenderersAsObstacles) {
    Scene scene;
    Node level("Level");
    auto* nav = level.AddComponent<LevelNavigation>();
    nav->geometry.floors.push_back({{-5, -5}, {5, 5}, 0});
    Node* block = level.CreateChild("Block");
    block->GetTransform().SetPosition({0, 0.5f, 0});
    auto* box = block->AddComponent<MeshRenderer>();
    box->size = {2, 1, 2};
    nav->obstacleRenderers.emplace_back(box);
    // The level built above is a template outside the scene. Instantiating it is what builds the
    // mesh, with no separate call to do so.
    LevelNavigation* live = scene.Instantiate(*nav);
    EXPECT_TRUE(live->IsBuilt());
    // The geometry set above lists only a floor, so the one obstacle must come from the renderer.
    const NavGeometry full = live->FullGeometry();
    ASSERT_EQ(full.obstacles.size(), 1u);
    ExpectNear(full.obstacles[0].position, {0, 0.5f, 0});
    ExpectNear(full.obstacles[0].size, {2, 1, 2});
    NavMesh* mesh = scene.Service<NavWorld>().Mesh();
    ASSERT_NE(mesh, nullptr);
    // Sliding into the block stops at its edge.
    glm::vec3 stopped = mesh->MoveAlongSurface({-3, 0, 0}, {0, 0, 0});
    // The block is 2 wide around x = 0, so its near face is at x = -1, while the move was aimed at
    // its centre.
    EXPECT_LT(stopped.x, -1.0f);

    Node bare("Bare");
    LogCapture log;
    LevelNavigation* none = scene.Instantiate(*bare.AddComponent<LevelNavigation>());
    EXPECT_FALSE(none->IsBuilt());
    EXPECT_TRUE(log.Contains("no walkable ground"));
}

} // namespace
} // namespace mq
