// The clapperboard's stick and the fan's blades follow their animators.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/presentation/effects/clip_motion.h"

namespace mq {
namespace {

// The stick is fully open at phase 0.7 and moves evenly on both sides of it: 0.35 is half of the
// opening, so -35 * 0.5 = -17.5, and 0.85 is half of the closing, which gives -17.5 again. Phases
// outside 0 to 1 must read as closed.
TEST(ClipMotion, TheStickOpensOverMostOfTheClipAndClapsShutAtItsEnd) {
    HingeByClip hinge;
    hinge.angle = -35;
    struct Case {
        float phase, angle;
    };
    for (const Case& c : {Case{0, 0}, Case{0.35f, -17.5f}, Case{0.7f, -35}, Case{0.85f, -17.5f}, Case{1, 0},
                          Case{-1, 0}, Case{2, 0}})
        EXPECT_NEAR(hinge.AngleAt(c.phase), c.angle, 1e-4f) << c.phase;
}

TEST(ClipMotion, TheFanTurnsAtItsAnimatorsSpeed) {
    Scene scene;
    AnimatorConfig clips;
    clips.parameters.push_back({"Speed", AnimParamKind::Float, 0});
    Node* fan = scene.CreateNode("Fan");
    auto* animator = fan->AddComponent<Animator>();
    animator->controller = &clips;
    auto* spin = fan->AddComponent<SpinBySpeed>();
    spin->animator = animator;
    spin->degreesPerSecond = 36;
    // The blades turn by parameter times factor: 10 * 36 = 360 degrees a second, so 30 frames of
    // 1/120 s make a quarter turn.
    animator->SetFloat(Animator::ParameterId("Speed"), 10);
    for (int i = 0; i < 30; ++i)
        scene.StepFrame(1.0f / 120.0f); // a quarter of a second at 360 degrees a second
    const glm::vec3 blade = fan->GetTransform().LocalRotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(blade.x, 0, 0.02f);
    // The absolute value accepts a quarter turn either way, as only the speed is under test.
    EXPECT_NEAR(std::abs(blade.y), 1, 0.02f);
}

} // namespace
} // namespace mq
