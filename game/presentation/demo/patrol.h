#pragma once
#include "engine/scene/component.h"

namespace mq {

// Demo: hops its node between its start and `offset` and back, forever, with a looping
// tween sequence (a jump out, a pause, a turn, a jump back).
class Patrol : public Component {
    MQ_COMPONENT(Patrol)
public:
    glm::vec3 offset{4, 0, 0};
    float hopHeight = 1;
    float hopTime = 0.8f;
    static void Describe(Fields<Patrol>& f) {
        f.Add("offset", &Patrol::offset)
            .Add("hopHeight", &Patrol::hopHeight)
            .Add("hopTime", &Patrol::hopTime);
    }
    void OnStart() override;
    int Rounds() const { return m_Rounds; }

private:
    int m_Rounds = 0;
};

} // namespace mq
