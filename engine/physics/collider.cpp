#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/trigger_world.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(Collider);

void Collider::Describe(Fields<Collider>& f) {
    f.Add("shape", &Collider::shape);
    f.Add("center", &Collider::center);
    f.Add("size", &Collider::size);
    f.Add("radius", &Collider::radius);
    f.Add("height", &Collider::height);
    f.Add("axis", &Collider::axis);
    f.Add("isTrigger", &Collider::isTrigger);
}

Collider::~Collider() {
    if (m_World) m_World->Forget(*this);
}

// The node's scale stretches the shape: a box along each of its axes, a sphere by the
// largest scale (so it never shrinks out of what it covers), a capsule's length by the
// scale along its axis and its radius by the largest of the other two.
WorldShape Collider::ComputeWorldShape() const {
    const Transform& t = GetTransform();
    const glm::mat4& m = t.LocalToWorld();
    glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1));
    glm::mat3 axes = glm::mat3_cast(t.Rotation());
    switch (shape) {
    case ColliderShape::Sphere:
        return WorldShape::Sphere(c, std::abs(radius) * std::max({scale.x, scale.y, scale.z}));
    case ColliderShape::Capsule: {
        int k = static_cast<int>(axis);
        float across = std::max(scale[(k + 1) % 3], scale[(k + 2) % 3]);
        float r = std::abs(radius) * across;
        float reach = std::max(0.0f, 0.5f * std::abs(height) * scale[k] - r);
        return WorldShape::Capsule(c - axes[k] * reach, c + axes[k] * reach, r);
    }
    case ColliderShape::Box:
    default:
        return WorldShape::Box(c, axes, 0.5f * glm::abs(size) * scale);
    }
}

void Collider::OnEnable() {
    if (Scene* scene = GetScene()) scene->Service<TriggerWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (m_World) m_World->Remove(*this);
}

void Collider::OnDestroy() {
    if (m_World) m_World->Remove(*this);
}

} // namespace mq
