#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// The staff figure at a station's desk or in a staff room: hidden until the station is
// staffed, then shown, and it gestures each time it works. A figure with an animation
// controller gets its triggers ("Interaction", "WaveHands"); one without (the plain block
// figures of the stations) leans forward to work and sways from side to side to wave,
// pivoting about its feet.
class Worker : public Component {
    MQ_COMPONENT(Worker)
public:
    static constexpr float GESTURE_TIME = 0.5f; // seconds of a lean
    static constexpr float WAVE_TIME = 1.0f;    // seconds of a wave: two sways
    float leanAngle = 14;                       // degrees forward at the deepest point of a lean
    float waveAngle = 8;                        // degrees to each side

    Ref<Animator> animator;
    static void Describe(Fields<Worker>& f) {
        f.Add("animator", &Worker::animator)
            .Add("leanAngle", &Worker::leanAngle)
            .Add("waveAngle", &Worker::waveAngle);
    }

    // Shows or hides the figure.
    void Turn(bool on);
    bool IsOn() const;
    // One working gesture ("Interaction").
    void Interact();
    void DoInteractionAnim() { Interact(); }
    // A wave to a visitor ("WaveHands").
    void DoWaving();
    // A gesture is being played.
    bool IsGesturing() const { return m_LeanLeft > 0 || m_WaveLeft > 0; }

    void OnCreate() override;
    void OnTick(float dt) override;

private:
    glm::quat m_RestRotation{1, 0, 0, 0};
    float m_LeanLeft = 0, m_WaveLeft = 0;
};

} // namespace mq
