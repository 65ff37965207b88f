#pragma once
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace mq {

class SimplePath;

// Moves its own object along a SimplePath by travelled distance, at `speed` units per second.
class PathFollower : public Component {
    MQ_COMPONENT(PathFollower)
public:
    float speed = 10;
    static void Describe(Fields<PathFollower>& f) { f.Add("speed", &PathFollower::speed); }

    float TraveledDistance = 0;

    float Percent(const SimplePath& path) const;
    void SetOnPathPercent(const SimplePath& path, float percent);
    // Remembers `amount` and places the object there, clamped to the path, facing forwards.
    void SetOnPath(const SimplePath& path, float amount);
    Tween MoveOnPathPercent(const SimplePath& path, float start, float end);
    // Places the object at `start`, then returns a linear animation of the travelled distance
    // to `end` that keeps the object on the path, facing the way it goes.
    Tween MoveOnPath(const SimplePath& path, float start, float end);

private:
    Tween m_Current;
};

} // namespace mq
