#pragma once
#include <string>

#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// Swings a hinge open and snaps it shut while an animator plays one clip: a clapperboard's
// stick, opened over most of the clip and clapped down at its end.
class HingeByClip : public Component {
    MQ_COMPONENT(HingeByClip)
public:
    Ref<Animator> animator;
    std::string clip;
    Ref<Node> hinge;
    float angle = -35; // degrees about the hinge's z axis when fully open
    static void Describe(Fields<HingeByClip>& f) {
        f.Add("animator", &HingeByClip::animator)
            .Add("clip", &HingeByClip::clip)
            .Add("hinge", &HingeByClip::hinge)
            .Add("angle", &HingeByClip::angle);
    }

    // The hinge's angle at `phase` (0 to 1) of the clip.
    float AngleAt(float phase) const;
    void OnLateTick(float dt) override;
};

// Turns its node about its z axis at the animator's "Speed" times degreesPerSecond: a fan.
class SpinBySpeed : public Component {
    MQ_COMPONENT(SpinBySpeed)
public:
    Ref<Animator> animator;
    float degreesPerSecond = 36;
    static void Describe(Fields<SpinBySpeed>& f) {
        f.Add("animator", &SpinBySpeed::animator).Add("degreesPerSecond", &SpinBySpeed::degreesPerSecond);
    }
    void OnTick(float dt) override;
};

} // namespace mq
