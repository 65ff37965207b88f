/*
 * Turns wheels from the change in position between late ticks, with OnEnable setting the first
 * point so that movement made while disabled is not counted.
 */
#include "game/cinema/shipping/wheel_spin.h"

#include <glm/gtc/quaternion.hpp>

namespace mq {

MQ_REGISTER_COMPONENT(WheelSpin);

void WheelSpin::OnEnable() {
    m_Last = GetTransform().Position();
}

void WheelSpin::OnLateTick(float) {
    const glm::vec3 now = GetTransform().Position();
    const glm::vec3 moved = now - m_Last;
    // Stored before the early return, so a jump is dropped instead of being measured again next
    // frame.
    m_Last = now;
    // A jump (placed on the road, taken from the pool) is not driven.
    if (radius <= 0 || glm::dot(moved, moved) > MAX_ROLL_STEP * MAX_ROLL_STEP) return;
    const Node& heading = body ? *body : GetNode();
    const float ahead = glm::dot(moved, heading.GetTransform().Forward());
    if (ahead == 0) return;
    // Moving 0.09 ahead on a 0.45 radius gives 0.2 radians, about 11.5 degrees.
    const float degrees = glm::degrees(ahead / radius);
    m_Turned += degrees;
    for (const Ref<Node>& wheel : wheels) {
        if (!wheel) continue;
        Transform& t = wheel->GetTransform();
        t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(ahead / radius, glm::vec3(1, 0, 0)));
    }
}

} // namespace mq
