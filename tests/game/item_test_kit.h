#pragma once
// Small pieces the item tests share: an item whose definition is set in code, and a node
// that walks at a fixed velocity.
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/items/item.h"

namespace mq::testing {

class TestItem : public Item {
    MQ_COMPONENT(TestItem)
public:
    ItemConfig config;
    static void Describe(Fields<TestItem>& f) {
        f.Add("config", &TestItem::config);
        DescribeItem(f);
    }
    const ItemConfig* ConfigRecord() const override { return &config; }
};

class Walker : public Component {
    MQ_COMPONENT(Walker)
public:
    glm::vec3 velocity{0};
    glm::vec3 spin{0}; // Euler degrees per second
    void OnTick(float dt) override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + velocity * dt);
        if (spin != glm::vec3(0)) t.SetLocalRotation(t.LocalRotation() * EulerToQuat(spin * dt));
    }
};

inline constexpr float FRAME = 1.0f / 120.0f;

inline void Frames(Scene& scene, int count) {
    for (int i = 0; i < count; ++i)
        scene.StepFrame(FRAME);
}

// Frames a flight of `duration` seconds takes, plus one spare frame for rounding.
inline int FlightFrames(float duration) {
    return static_cast<int>(duration / FRAME + 0.5f) + 1;
}

} // namespace mq::testing
