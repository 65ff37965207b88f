#pragma once
#include "engine/scene/component.h"

namespace mq {

// Demo: walks its node round a circle, one step per frame, from a routine.
class Orbiter : public Component {
    MQ_COMPONENT(Orbiter)
public:
    float radius = 2;
    float degreesPerSecond = 45;
    float pauseEvery = 4;  // seconds of motion between rests
    float pauseLength = 1; // seconds of rest
    static void Describe(Fields<Orbiter>& f) {
        f.Add("radius", &Orbiter::radius)
            .Add("degreesPerSecond", &Orbiter::degreesPerSecond)
            .Add("pauseEvery", &Orbiter::pauseEvery)
            .Add("pauseLength", &Orbiter::pauseLength);
    }

    void OnStart() override;
    int Laps() const { return m_Laps; }

private:
    Routine OrbitLoop();
    glm::vec3 m_Centre{0};
    float m_Angle = 0;
    int m_Laps = 0;
};

} // namespace mq
