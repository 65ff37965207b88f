/*
 * Plays the figure's gestures through the animator when there is one, and otherwise by two
 * countdown timers: Interact and DoWaving fill them, and OnTick runs them down and tilts the
 * figure from its rest rotation.
 */
#include "game/tasks/staff/worker.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/scene/node.h"

namespace mq {

MQ_REGISTER_COMPONENT(Worker);

void Worker::OnCreate() {
    m_RestRotation = GetTransform().LocalRotation();
}

void Worker::Turn(bool on) {
    GetNode().SetActive(on);
}

bool Worker::IsOn() const {
    return GetNode().IsActiveSelf();
}

void Worker::Interact() {
    static const int interaction = Animator::ParameterId("Interaction");
    if (animator)
        animator->SetTrigger(interaction);
    else
        m_LeanLeft = GESTURE_TIME;
}

void Worker::DoWaving() {
    static const int wave = Animator::ParameterId("WaveHands");
    if (animator)
        animator->SetTrigger(wave);
    else
        m_WaveLeft = WAVE_TIME;
}

void Worker::OnTick(float dt) {
    // Checked before the countdown, so the tick that brings the last timer to zero still runs and
    // writes the exact rest rotation.
    if (!IsGesturing()) return;
    m_LeanLeft = std::max(0.0f, m_LeanLeft - dt);
    m_WaveLeft = std::max(0.0f, m_WaveLeft - dt);
    const float pi = glm::pi<float>();
    // Out and back again: a half sine over the lean, a full sine twice over the wave.
    const float lean = leanAngle * std::sin(pi * (1 - m_LeanLeft / GESTURE_TIME));
    // With 0.875 s left the sine is 1 and the figure leans waveAngle to one side; with 0.625 s
    // left it is -1, the other side.
    const float sway = waveAngle * std::sin(4 * pi * (1 - m_WaveLeft / WAVE_TIME));
    const glm::quat pose = glm::angleAxis(glm::radians(m_LeanLeft > 0 ? lean : 0.0f), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(m_WaveLeft > 0 ? sway : 0.0f), glm::vec3(0, 0, 1));
    GetTransform().SetLocalRotation(m_RestRotation * pose);
}

} // namespace mq
