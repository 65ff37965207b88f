/*
 * Turns a distance along a SimplePath into a placement of the follower's own node, either once or
 * on every step of a tween between two distances. The percent forms scale by path.Length, with 1
 * as the whole path, and hand over to the distance forms. TraveledDistance keeps the raw value,
 * and only the distance given to the path is clamped. The path has to be loaded beforehand, since
 * its Length is 0 until then.
 */
#include "game/characters/movement/path_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "game/characters/movement/simple_path.h"

namespace mq {

MQ_REGISTER_COMPONENT(PathFollower);

float PathFollower::Percent(const SimplePath& path) const {
    return path.Length > 0 ? TraveledDistance / path.Length : 0.0f;
}

void PathFollower::SetOnPathPercent(const SimplePath& path, float percent) {
    SetOnPath(path, path.Length * percent);
}

void PathFollower::SetOnPath(const SimplePath& path, float amount) {
    TraveledDistance = amount;
    path.Set(GetNode(), std::clamp(amount, 0.0f, path.Length), 1);
}

Tween PathFollower::MoveOnPathPercent(const SimplePath& path, float start, float end) {
    return MoveOnPath(path, path.Length * start, path.Length * end);
}

Tween PathFollower::MoveOnPath(const SimplePath& path, float start, float end) {
    // Equal start and end count as forwards. Going from 30 to 10 at speed 10 gives -1 here and a
    // duration of 2 seconds.
    const float direction = end - start >= 0 ? 1.0f : -1.0f;
    TraveledDistance = start;
    path.Set(GetNode(), std::clamp(start, 0.0f, path.Length), direction);
    float duration = 0;
    if (speed > 0)
        duration = std::abs(end - start) / speed;
    else
        Log::Error("PathFollower {} has speed {}; it jumps to the end", GetNode().Name(), speed);
    // Checked handles: the animation outlives neither the follower nor the path.
    Ref<PathFollower> self = this;
    Ref<const SimplePath> road = &path;
    m_Current = GetScene()->Service<TweenSystem>().Value<float>(
        this, start, end, duration, [self, road, direction](float v) {
            PathFollower* follower = self.Get();
            const SimplePath* p = road.Get();
            // Once either object is gone, the remaining steps of the tween do nothing.
            if (!follower || !p) return;
            follower->TraveledDistance = v;
            p->Set(follower->GetNode(), std::clamp(v, 0.0f, p->Length), direction);
        });
    m_Current.SetEase(Ease::Linear);
    return m_Current;
}

} // namespace mq
