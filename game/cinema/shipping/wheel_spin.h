#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// Rolls a vehicle's wheels by the ground it covers: each frame every wheel turns about its own
// x axis by the distance moved along the body's heading over the wheel's radius, so the wheels
// roll backwards while it reverses and stand still while it stands.
class WheelSpin : public Component {
    MQ_COMPONENT(WheelSpin)
public:
    // Moves longer than this in one frame are jumps, not driving.
    static constexpr float MAX_ROLL_STEP = 1.0f;

    std::vector<Ref<Node>> wheels;
    Ref<Node> body; // whose forward is ahead; this object when not set
    float radius = 0.45f;
    static void Describe(Fields<WheelSpin>& f) {
        f.Add("wheels", &WheelSpin::wheels).Add("body", &WheelSpin::body).Add("radius", &WheelSpin::radius);
    }

    // Degrees the wheels have turned in all.
    float Turned() const { return m_Turned; }

    void OnEnable() override;
    void OnLateTick(float dt) override;

private:
    glm::vec3 m_Last{0};
    float m_Turned = 0;
};

} // namespace mq
