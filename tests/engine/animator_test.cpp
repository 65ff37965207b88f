/*
 * Drives an animator through a small walk, wave and idle controller, and checks which clip plays
 * and which events fire. Parameters set on the animator take effect when the scene steps, and the
 * events collect in a list through a subscription. The phases build on each other: the doubled
 * playback speed stays on for the wave.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
// Idle has neither condition nor trigger, so it is what remains when Speed is at most 0.1 and no
// wave was asked for.
AnimatorConfig WalkerController() {
    AnimatorConfig c;
    c.parameters = {{"Speed", AnimParamKind::Float, 0}, {"Idle_Event", AnimParamKind::Trigger, 0}};
    AnimationClipConfig walk;
    walk.name = "Walk";
    walk.length = 1;
    walk.when = {{"Speed", AnimCompare::Greater, 0.1f}};
    walk.events = {{0.25f, "OnFootDown"}, {0.75f, "OnFootDown"}};
    AnimationClipConfig wave;
    wave.name = "Wave";
    wave.length = 0.5f;
    wave.loop = false;
    wave.trigger = "Idle_Event";
    wave.events = {{0.5f, "WaveDone"}};
    AnimationClipConfig idle;
    idle.name = "Idle";
    c.clips = {walk, wave, idle};
    return c;
}
} // namespace

TEST(Animator, ClipsFollowParametersAndFireEventsAsThePlayheadPasses) {
    AnimatorConfig controller = WalkerController();
    Scene scene;
    Animator* anim = scene.CreateNode("figure")->AddComponent<Animator>();
    anim->controller = &controller;
    std::vector<std::string> events;
    anim->onAnimationEvent.Subscribe([&](std::string_view e) { events.emplace_back(e); });
    const int speed = Animator::ParameterId("Speed");
    EXPECT_EQ(Animator::ParameterId("Speed"), speed);

    scene.Step(0.5);
    EXPECT_EQ(anim->CurrentClip()->name, "Idle");
    anim->SetFloat(speed, 1);
    scene.SetFixedStep(0.1f);
    scene.Step(2.0); // two full walk cycles: four steps, including the ones across the wrap
    EXPECT_EQ(anim->CurrentClip()->name, "Walk");
    EXPECT_EQ(events.size(), 4u);

    anim->speed = 2; // playback speed doubles the step rate
    events.clear();
    // One second at double speed is two walk cycles of two steps each, so four events again.
    scene.Step(1.0);
    EXPECT_EQ(events.size(), 4u);

    anim->SetFloat(speed, 0);
    anim->SetTrigger(Animator::ParameterId("Idle_Event"));
    scene.StepFrame(0.1f);
    EXPECT_EQ(anim->CurrentClip()->name, "Wave");
    events.clear();
    // Wave does not loop: its event comes once and Idle takes over, which also shows that the
    // trigger does not start it again.
    scene.Step(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"WaveDone"});
    EXPECT_EQ(anim->CurrentClip()->name, "Idle");
}
