#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/physics/shapes.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

class TriggerWorld;

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };
enum class ColliderAxis : uint8_t { X, Y, Z };

template <>
struct EnumNames<ColliderShape> {
    static constexpr std::string_view NAMES[] = {"Box", "Sphere", "Capsule"};
};
template <>
struct EnumNames<ColliderAxis> {
    static constexpr std::string_view NAMES[] = {"X", "Y", "Z"};
};

// A collision shape on a node, placed by the node's world transform (scale included).
// A collider is either a trigger volume, which reports the bodies that come inside it, or a
// body, which is what volumes detect. Only volume–body pairs are ever tested.
//
// The collider takes part while it is enabled and its node is active. Switching a volume off
// forgets its occupants without exits; switching it on again reports the bodies already
// inside as fresh enters at the next physics step. Switching a body off (disabling it,
// deactivating its node, returning it to a pool, destroying it) raises an exit at once on
// every volume it was in.
class Collider : public Component {
    MQ_COMPONENT(Collider)

public:
    // Authored. Sizes are in the node's local space.
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0};                 // offset of the shape's centre from the node
    glm::vec3 size{1};                   // box: full extents
    float radius = 0.5f;                 // sphere and capsule
    float height = 2.0f;                 // capsule: end to end, caps included
    ColliderAxis axis = ColliderAxis::Y; // capsule: the axis it lies along
    bool isTrigger = false;              // a change applies at the next physics step

    static void Describe(Fields<Collider>& f);

    // Raised on a volume, with the other collider, after the overlap pass of a physics step
    // (or at once, for a body that is switched off outside the step).
    Event<Collider&> onEnter;
    Event<Collider&> onExit;

    // The shape in world space as the trigger world sees it now.
    WorldShape ComputeWorldShape() const;

    // Whether it takes part in its scene's trigger world now.
    bool IsRegistered() const { return m_World != nullptr; }

    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TriggerWorld;
    TriggerWorld* m_World = nullptr; // set while it takes part
    SlotId m_Entry;                  // in the world's entries
};

} // namespace mq
