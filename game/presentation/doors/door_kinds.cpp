/*
 * Implements three kinds of leaf that differ only in what they tween: local position, scale or
 * rotation. Opening and closing share one order: stop the running motion, measure the travel left
 * from the present pose, scale the time by it, then start a tween and keep it through Play so that
 * the next call can stop it.
 */
#include "game/presentation/doors/door_kinds.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"
#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(MovingDoor);
MQ_REGISTER_COMPONENT(ScalingDoor);
MQ_REGISTER_COMPONENT(RotatingDoor);

// With time 0.5, 1 unit left of 4 takes 0.125. The first check avoids dividing by zero when the
// open and closed poses coincide, and the clamp keeps a leaf beyond its usual range from taking
// longer than `time`.
float DoorTravelTime(float time, float left, float whole) {
    if (whole <= 0) return 0;
    return time * std::clamp(left / whole, 0.0f, 1.0f);
}

namespace {
TweenSystem& Tweens(const Component& c) {
    return c.GetScene()->Service<TweenSystem>();
}
} // namespace

void MovingDoor::SetToDefault(bool isOpen) {
    // A motion left running would overwrite the pose set here on its next step.
    Clear();
    GetTransform().SetLocalPosition(isOpen ? openedPosition : closedPosition);
}

Tween MovingDoor::Open(glm::vec3, float time, Ease ease) {
    // Stopping comes before measuring, so the distance is taken from the pose the new tween really
    // starts at.
    Clear();
    const float left = glm::distance(GetTransform().LocalPosition(), openedPosition);
    const float duration = DoorTravelTime(time, left, glm::distance(closedPosition, openedPosition));
    return Play(Tweens(*this).Move(GetNode(), openedPosition, duration, Space::Local).SetEase(ease));
}

Tween MovingDoor::Close(float time, Ease ease) {
    Clear();
    const float left = glm::distance(GetTransform().LocalPosition(), closedPosition);
    const float duration = DoorTravelTime(time, left, glm::distance(closedPosition, openedPosition));
    return Play(Tweens(*this).Move(GetNode(), closedPosition, duration, Space::Local).SetEase(ease));
}

void ScalingDoor::SetToDefault(bool isOpen) {
    Clear();
    GetTransform().SetLocalScale(isOpen ? openScale : closeScale);
}

Tween ScalingDoor::Open(glm::vec3, float time, Ease ease) {
    Clear();
    const float left = glm::distance(GetTransform().LocalScale(), openScale);
    const float duration = DoorTravelTime(time, left, glm::distance(closeScale, openScale));
    return Play(Tweens(*this).Scale(GetNode(), openScale, duration).SetEase(ease));
}

Tween ScalingDoor::Close(float time, Ease ease) {
    Clear();
    const float left = glm::distance(GetTransform().LocalScale(), closeScale);
    const float duration = DoorTravelTime(time, left, glm::distance(closeScale, openScale));
    return Play(Tweens(*this).Scale(GetNode(), closeScale, duration).SetEase(ease));
}

void RotatingDoor::SetToDefault(bool isOpen) {
    Clear();
    GetTransform().SetLocalEulerAngles(isOpen ? openRotation0 : closeRotation);
}

Tween RotatingDoor::Open(glm::vec3 targetPos, float time, Ease ease) {
    Clear();
    const Transform& t = GetTransform();
    // A positive dot product means the character is on the side the leaf's forward axis points to,
    // which picks openRotation0; the other side, or exactly level with the leaf, picks
    // openRotation1. Forward is read from the leaf as it stands now, part-way swing included.
    const bool inFront = glm::dot(targetPos - t.Position(), t.Forward()) > 0;
    const glm::quat target = EulerToQuat(inFront ? openRotation0 : openRotation1);
    // The whole is the swing from closed to the chosen side. With sides at 90 and -90 degrees, a
    // leaf stopped at -45 and sent to 90 has 135 left of 90, so it takes the full time.
    const float duration = DoorTravelTime(time, AngleBetween(t.LocalRotation(), target),
                                          AngleBetween(EulerToQuat(closeRotation), target));
    return Play(Tweens(*this).Rotate(GetNode(), target, duration, Space::Local).SetEase(ease));
}

Tween RotatingDoor::Close(float time, Ease ease) {
    Clear();
    const glm::quat closed = EulerToQuat(closeRotation);
    // The whole is measured to openRotation0 whichever side the leaf opened to. With sides at 90
    // and -90, closing from -45 takes half the time.
    const float duration = DoorTravelTime(time, AngleBetween(GetTransform().LocalRotation(), closed),
                                          AngleBetween(closed, EulerToQuat(openRotation0)));
    return Play(Tweens(*this).Rotate(GetNode(), closed, duration, Space::Local).SetEase(ease));
}

} // namespace mq
