#pragma once
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace mq {

// One leaf of a door group: it knows how to stand open or shut and how to swing, slide or
// grow between the two. Opening and closing each stop the leaf's running motion first, and
// take the given time scaled by the part of the travel still left, so a leaf that is reopened
// half-way there takes half the time.
class Door : public Component {
public:
    // Stands open or shut at once.
    virtual void SetToDefault(bool isOpen) = 0;
    // Opens, away from `targetPos` (the character that walks in) where the leaf swings.
    virtual Tween Open(glm::vec3 targetPos, float time, Ease ease) = 0;
    virtual Tween Close(float time, Ease ease) = 0;
    // Stops the running motion where it is.
    virtual void Clear() { Base_Tween.Kill(); }

    void OnDestroy() override { Clear(); }

protected:
    // Replaces the running motion with `motion`.
    Tween Play(Tween motion) {
        Base_Tween = motion;
        return motion;
    }

    Tween Base_Tween;
};

// The time for a part of a door's travel: `time` × left ÷ whole, at most `time`; nothing
// left, or no travel at all, takes no time.
float DoorTravelTime(float time, float left, float whole);

} // namespace mq
