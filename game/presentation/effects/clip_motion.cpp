/*
 * Both motions read an animator every frame, but the hinge's angle is set outright from the clip's
 * phase, while the spin is added to the rotation the node already has.
 */
#include "game/presentation/effects/clip_motion.h"

#include <glm/gtc/quaternion.hpp>

namespace mq {

MQ_REGISTER_COMPONENT(HingeByClip);
MQ_REGISTER_COMPONENT(SpinBySpeed);

namespace {
constexpr float OPENING_SHARE = 0.7f;
} // namespace

float HingeByClip::AngleAt(float phase) const {
    if (phase <= 0 || phase >= 1) return 0;
    // With angle -35, phase 0.35 gives -17.5, phase 0.7 the full -35, and phase 0.85 is already
    // back at -17.5.
    return angle * (phase < OPENING_SHARE ? phase / OPENING_SHARE : (1 - phase) / (1 - OPENING_SHARE));
}

void HingeByClip::OnLateTick(float) {
    if (!animator || !hinge) return;
    const AnimationClipConfig* playing = animator->CurrentClip();
    // Another clip, or none, gives 0, so leaving the clip midway shuts the hinge.
    const float a = playing && playing->name == clip ? AngleAt(animator->Phase()) : 0.0f;
    hinge->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(a), glm::vec3(0, 0, 1)));
}

void SpinBySpeed::OnTick(float dt) {
    if (!animator) return;
    static const int speed = Animator::ParameterId("Speed");
    Transform& t = GetTransform();
    const float turn = glm::radians(animator->GetFloat(speed) * degreesPerSecond * dt);
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(turn, glm::vec3(0, 0, 1)));
}

} // namespace mq
