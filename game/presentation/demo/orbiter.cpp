/*
 * Moves the node around its starting local position from a routine, advancing the angle by frame
 * time so that speed does not depend on frame rate, and resting at intervals.
 */
#include "game/presentation/demo/orbiter.h"

#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(Orbiter);

void Orbiter::OnStart() {
    m_Centre = GetTransform().LocalPosition();
    StartRoutine(OrbitLoop());
}

Routine Orbiter::OrbitLoop() {
    float moved = 0;
    while (true) {
        co_await WaitNextFrame{};
        float dt = GetScene()->DeltaTime();
        m_Angle += degreesPerSecond * dt;
        if (m_Angle >= 360) {
            // Subtracting 360 instead of resetting to 0 keeps the overshoot: 361 degrees carries
            // on from 1.
            m_Angle -= 360;
            ++m_Laps;
        }
        float r = glm::radians(m_Angle);
        GetTransform().SetLocalPosition(m_Centre + glm::vec3(std::sin(r), 0, std::cos(r)) * radius);
        GetTransform().SetLocalEulerAngles({0, m_Angle + 90, 0});
        // Only time in motion is added up, so the rests do not shorten the next stretch.
        moved += dt;
        if (pauseEvery > 0 && moved >= pauseEvery) {
            moved = 0;
            co_await WaitSeconds{pauseLength};
        }
    }
}

} // namespace mq
