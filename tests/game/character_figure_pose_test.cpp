/*
 * Loads character templates from the game's data and checks how a figure's limbs, hips and head
 * follow its animator. The fixture spawns the player and runs two frames; the tests then walk,
 * carry, sit or trigger an idle variation and read the pose back from the node transforms. Limb
 * directions are turned into the character's own space and reduced to a swing angle, so the
 * results do not depend on where the player faces. The last test inspects the templates and the
 * walking clip directly, without a scene.
 */
#include <algorithm>
#include <cmath>

#include "character_test_kit.h"
#include "engine/library/library.h"
#include "game/characters/figure_pose.h"
#include "game/rope/point_queue.h"

namespace mq {
namespace {

using test::CharacterWorld;

// The player's template from the game's data, posed by what its animator says.
struct FigurePoseTest : ::testing::Test {
    // Declared before world, so it is destroyed after it and the templates outlive the scene's
    // instances.
    DataLibrary data{DataLibrary::DefaultRoot()};
    CharacterWorld world;
    Player* player = nullptr;
    FigurePose* pose = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        world.scene.CreateNode("Rope")->AddComponent<PointQueue>();
        const Node& templ = data.Template("$characters/Player");
        player = world.scene.Instantiate(templ)->GetComponent<Player>();
        // The player is instantiated directly and not through the object pool, so the spawn hook
        // has to be called by hand.
        player->OnPoolSpawn();
        pose = player->GetNode().GetComponentInChildren<FigurePose>();
        ASSERT_NE(pose, nullptr);
        anim = pose->anim.Get();
        ASSERT_NE(anim, nullptr);
        world.Frames(2);
    }
    // Which way a limb hangs, in the character's own space.
    glm::vec3 Hanging(const Ref<Node>& limb) const {
        // A limb at rest points down its own -y axis. The limb's rotation takes that into world
        // space and the inverse of the player's rotation then removes the facing. The local name
        // hides the fixture's world.
        glm::vec3 world = limb->GetTransform().Rotation() * glm::vec3(0, -1, 0);
        return glm::inverse(player->GetTransform().Rotation()) * world;
    }
    // Degrees a limb swings forwards (negative: backwards).
    float Swing(const Ref<Node>& limb) const {
        glm::vec3 h = Hanging(limb);
        // Straight down, (0, -1, 0), gives atan2(0, 1) = 0; straight forward, (0, 0, 1), gives 90,
        // and straight back gives -90. Sideways lean does not show in this angle.
        return glm::degrees(std::atan2(h.z, -h.y));
    }
};

TEST_F(FigurePoseTest, StandingStillTheLimbsHangStraight) {
    for (const Ref<Node>* limb : {&pose->leftArm, &pose->rightArm, &pose->leftLeg, &pose->rightLeg})
        EXPECT_NEAR(glm::length(Hanging(*limb) - glm::vec3(0, -1, 0)), 0, 1e-3f);
}

TEST_F(FigurePoseTest, WalkingSwingsLegsAndArmsOppositeEachOtherWithTheClip) {
    float leftMost = 0, leftLeast = 0, worstMirror = 0, armAgainstLeg = 0;
    // Used as a sampling loop: the condition returns false throughout, so the run lasts the full
    // 1.5 s and the extremes are gathered on the way.
    world.RunUntil(1.5f, [&] {
        player->Controller()->SpeedPercent = 1;
        if (world.scene.Time() < 0.5) return false; // the walk gets going
        const float left = Swing(pose->leftLeg);
        leftMost = std::max(leftMost, left);
        leftLeast = std::min(leftLeast, left);
        // Mirrored legs cancel out: 25 and -25 add up to 0, so the sum is the error in degrees.
        worstMirror = std::max(worstMirror, std::abs(left + Swing(pose->rightLeg)));
        // The arm has its own amplitude, so its angle is scaled to the leg's first. If legSwing
        // were twice armSwing, an arm at -15 would count as -30 and cancel a leg at 30.
        armAgainstLeg =
            std::max(armAgainstLeg, std::abs(left + Swing(pose->leftArm) * pose->legSwing / pose->armSwing));
        return false;
    });
    ASSERT_EQ(anim->CurrentClip()->name, pose->walkClip);
    // These two bounds give the mirror checks their meaning, because limbs that did not move at
    // all would pass those with an error of 0.
    EXPECT_GT(leftMost, 20);
    EXPECT_LT(leftLeast, -20);
    EXPECT_LT(worstMirror, 1.0f) << "the right leg mirrors the left";
    EXPECT_LT(armAgainstLeg, 1.0f) << "each arm swings against its leg";
}

TEST_F(FigurePoseTest, CarryingReachesForThePinnedGrips) {
    Node* left = world.scene.CreateNode("LeftGrip");
    Node* right = world.scene.CreateNode("RightGrip");
    // The grips are free nodes in the scene, not children of the player, so the arms have to aim
    // at them in world space.
    left->GetTransform().SetPosition({-0.23f, 0.95f, 0.45f});
    right->GetTransform().SetPosition({0.23f, 0.95f, 0.45f});
    player->ToggleCarry(true, left, right);
    world.scene.Step(1.0);
    EXPECT_TRUE(anim->GetBool(CharacterAnimParams::Get().IsCarrying));
    for (auto [arm, grip] : {std::pair{&pose->leftArm, left}, std::pair{&pose->rightArm, right}}) {
        glm::vec3 shoulder = (*arm)->GetTransform().Position();
        glm::vec3 toGrip = glm::normalize(grip->GetTransform().Position() - shoulder);
        glm::vec3 hanging = (*arm)->GetTransform().Rotation() * glm::vec3(0, -1, 0);
        // A dot product above 0.999 means within about 2.6 degrees. The direction is tested, not
        // whether the hand gets as far as the grip.
        EXPECT_GT(glm::dot(hanging, toGrip), 0.999f) << (*arm)->Name();
    }
    // Without grips the arms are simply held forward.
    player->ToggleCarry(true, nullptr, nullptr);
    // Gives the arms time to leave the pinned direction and settle at carryPitch.
    world.scene.Step(1.0);
    EXPECT_NEAR(Swing(pose->leftArm), pose->carryPitch, 0.5f);
}

TEST_F(FigurePoseTest, SittingLowersTheHipsAndBendsTheLegs) {
    // Read before sitting down, as both the lowered height and the return are measured against it.
    const float standing = pose->hips->GetTransform().LocalPosition().y;
    player->Animator->DoSit(true);
    world.scene.Step(1.0);
    EXPECT_NEAR(pose->hips->GetTransform().LocalPosition().y, standing - pose->sitDrop, 1e-3f);
    // An angle of 90 means the leg points straight forward, level with the ground.
    EXPECT_NEAR(Swing(pose->leftLeg), 90, 0.5f);
    EXPECT_NEAR(Swing(pose->rightLeg), 90, 0.5f);
    player->Animator->DoSit(false);
    world.scene.Step(1.0);
    EXPECT_NEAR(pose->hips->GetTransform().LocalPosition().y, standing, 1e-3f);
}

TEST_F(FigurePoseTest, AnIdleVariationLooksAround) {
    const CharacterAnimParams& p = CharacterAnimParams::Get();
    // Variation and speed are set by hand along with the trigger, so the test need not wait for
    // the character to start one itself.
    anim->SetInt(p.IdleEventId, 0);
    anim->SetFloat(p.IdleEventSpeed, 1);
    anim->SetTrigger(p.IdleEvent);
    float widest = 0;
    world.RunUntil(2.5f, [&] {
        glm::vec3 f = pose->head->GetTransform().LocalRotation() * glm::vec3(0, 0, 1);
        // The yaw of the head's forward axis relative to its parent: 0 looks ahead, and the
        // absolute value accepts a turn to either side.
        widest = std::max(widest, std::abs(glm::degrees(std::atan2(f.x, f.z))));
        return false;
    });
    EXPECT_GT(widest, 30);
}

TEST(CharacterTemplates, TheWorkerFigureAndTheStickAreComplete) {
    DataLibrary data(DataLibrary::DefaultRoot());
    const Node& worker = data.Template("$characters/Worker");
    const FigurePose* pose = worker.GetComponentInChildren<FigurePose>(true);
    ASSERT_NE(pose, nullptr);
    // A missing link would show up here as an empty reference, before a scene tries to pose the
    // figure.
    for (const Ref<Node>* limb :
         {&pose->hips, &pose->head, &pose->leftArm, &pose->rightArm, &pose->leftLeg, &pose->rightLeg})
        EXPECT_TRUE(*limb);
    EXPECT_NE(worker.GetComponent<MovementController>(), nullptr);
    EXPECT_NE(worker.GetComponent<InventoryController>(), nullptr);

    const Node& stick = data.Template("$characters/Joystick");
    const Joystick* joystick = stick.GetComponent<Joystick>();
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->basePoint && joystick->pointer);
    EXPECT_TRUE(stick.GetComponent<UiPointerReceiver>()->fullScreen);

    // The walking clip steps twice a stride.
    const auto& clips = data.Record<AnimatorConfig>("$configs/CharacterAnimator").clips;
    auto walk = std::find_if(clips.begin(), clips.end(), [](const auto& c) { return c.name == "Walk"; });
    ASSERT_NE(walk, clips.end());
    // The iterator is safe to follow after the assertion above. Two foot-down events make one step
    // for each foot per pass of the clip.
    EXPECT_EQ(std::count_if(walk->events.begin(), walk->events.end(),
                            [](const auto& e) { return e.name == CharacterAnimator::FOOT_DOWN_EVENT; }),
              2);
}

} // namespace
} // namespace mq
