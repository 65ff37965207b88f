#pragma once
#include <glm/glm.hpp>

#include "game/presentation/doors/door.h"

namespace mq {

// A leaf that slides between two local positions.
class MovingDoor : public Door {
    MQ_COMPONENT(MovingDoor)
public:
    glm::vec3 closedPosition{0};
    glm::vec3 openedPosition{0};
    static void Describe(Fields<MovingDoor>& f) {
        f.Add("closedPosition", &MovingDoor::closedPosition)
            .Add("openedPosition", &MovingDoor::openedPosition);
    }

    void SetToDefault(bool isOpen) override;
    Tween Open(glm::vec3 targetPos, float time, Ease ease) override;
    Tween Close(float time, Ease ease) override;
};

// A leaf that grows or shrinks between two local scales (a shutter that rolls up).
class ScalingDoor : public Door {
    MQ_COMPONENT(ScalingDoor)
public:
    glm::vec3 openScale{1};
    glm::vec3 closeScale{1};
    static void Describe(Fields<ScalingDoor>& f) {
        f.Add("openScale", &ScalingDoor::openScale).Add("closeScale", &ScalingDoor::closeScale);
    }

    void SetToDefault(bool isOpen) override;
    Tween Open(glm::vec3 targetPos, float time, Ease ease) override;
    Tween Close(float time, Ease ease) override;
};

// A leaf on hinges (local Euler angles in degrees). It swings away from whoever opens it: to
// openRotation0 for someone on its forward side, else to openRotation1.
class RotatingDoor : public Door {
    MQ_COMPONENT(RotatingDoor)
public:
    glm::vec3 openRotation0{0};
    glm::vec3 openRotation1{0};
    glm::vec3 closeRotation{0};
    static void Describe(Fields<RotatingDoor>& f) {
        f.Add("openRotation0", &RotatingDoor::openRotation0)
            .Add("openRotation1", &RotatingDoor::openRotation1)
            .Add("closeRotation", &RotatingDoor::closeRotation);
    }

    void SetToDefault(bool isOpen) override;
    Tween Open(glm::vec3 targetPos, float time, Ease ease) override;
    Tween Close(float time, Ease ease) override;
};

} // namespace mq
