#include "character_test_kit.h"
#include "game/level/game.h"

namespace mq {
namespace {

using test::CharacterWorld;

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraRig, WritesAreClamped) {
    CharacterWorld world;
    CameraManager& rig = *world.camera;
    rig.SetPitch(90);
    EXPECT_EQ(rig.Pitch(), 75);
    rig.SetPitch(0);
    EXPECT_EQ(rig.Pitch(), 25);
    rig.SetYaw(370);
    EXPECT_EQ(rig.Yaw(), 10);
    rig.SetSize(1);
    EXPECT_EQ(rig.Size(), 2);
    rig.SetDistance(500);
    EXPECT_EQ(rig.Distance(), 80);
}

TEST(CameraRig, OrbitsItsAnchorOnThePlayer) {
    CharacterWorld world;
    Node levelNode("Level");
    Game* level = levelNode.AddComponent<Game>();
    Game* live = world.scene.Instantiate(*level);
    Player* player = world.MakePlayer({2, 0, -3});
    live->Characters.emplace_back(player);
    CameraManager& rig = *world.camera;
    rig.SetYaw(0);
    world.Frames(1);
    // Yaw 0, pitch 50, distance 14, offset (0, -0.7): 14 units back along the view (0, -0.643,
    // 0.766) from the anchor, looking down 40 degrees.
    ASSERT_NE(rig.Target(), nullptr);
    EXPECT_EQ(rig.Target()->Name(), CameraManager::TARGET_NAME);
    EXPECT_EQ(rig.Target()->Parent(), &player->GetNode());
    ExpectNear(rig.GetTransform().Position(), glm::vec3(2, 0, -3) + glm::vec3(0, 8.30f, -10.72f));
    ExpectNear(rig.GetTransform().Forward(), {0, -0.643f, 0.766f}, 1e-3f);

    // It sticks to the anchor as the player moves.
    player->GetTransform().SetPosition({5, 0, 1});
    world.Frames(1);
    ExpectNear(rig.GetTransform().Position(), glm::vec3(5, 0, 1) + glm::vec3(0, 8.30f, -10.72f));
}

TEST(CameraRig, ASharpnessEasesAfterTheAnchor) {
    CharacterWorld world;
    CameraManager& rig = *world.camera;
    rig.followSharpness = 8;
    rig.SetYaw(0);
    world.Frames(1);
    const glm::vec3 at = rig.GetTransform().Position();
    rig.Target()->GetTransform().SetPosition({4, 0, 0});
    world.Frames(1);
    const float gap = rig.GetTransform().Position().x - at.x;
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, 4 * 0.1f) << "one frame closes only a part of the way";
    world.scene.Step(2.0);
    EXPECT_NEAR(rig.GetTransform().Position().x, at.x + 4, 1e-3f);
}

} // namespace
} // namespace mq
