#include "engine/scene/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/node.h"

namespace mq {

Transform* Transform::Parent() const {
    Node* p = m_Node.Parent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::MarkWorldDirty() const {
    if (m_Dirty) return; // children of a dirty transform are already dirty
    m_Dirty = true;
    for (size_t i = 0; i < m_Node.ChildCount(); ++i)
        m_Node.Child(i)->GetTransform().MarkWorldDirty();
}

void Transform::SetLocalPosition(glm::vec3 p) {
    m_LocalPosition = p;
    MarkWorldDirty();
}
void Transform::SetLocalRotation(glm::quat r) {
    m_LocalRotation = glm::normalize(r);
    MarkWorldDirty();
}
void Transform::SetLocalScale(glm::vec3 s) {
    m_LocalScale = s;
    MarkWorldDirty();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(m_LocalRotation);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

void Transform::Refresh() const {
    if (!m_Dirty) return;
    glm::mat4 local = glm::translate(glm::mat4(1), m_LocalPosition) * glm::mat4_cast(m_LocalRotation) *
                      glm::scale(glm::mat4(1), m_LocalScale);
    if (Transform* p = Parent()) {
        m_LocalToWorld = p->LocalToWorld() * local;
        m_WorldRotation = glm::normalize(p->Rotation() * m_LocalRotation);
    } else {
        m_LocalToWorld = local;
        m_WorldRotation = m_LocalRotation;
    }
    m_Dirty = false;
}

const glm::mat4& Transform::LocalToWorld() const {
    Refresh();
    return m_LocalToWorld;
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    Refresh();
    return m_WorldRotation;
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}

glm::vec3 Transform::LossyScale() const {
    const glm::mat4& m = LocalToWorld();
    glm::vec3 s(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    // Keep the sign of the local scale so a mirrored node reads as mirrored.
    return s * glm::sign(m_LocalScale + glm::vec3(1e-30f));
}

void Transform::SetPosition(glm::vec3 p) {
    if (Transform* parent = Parent())
        SetLocalPosition(parent->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(glm::quat r) {
    if (Transform* parent = Parent())
        SetLocalRotation(glm::inverse(parent->Rotation()) * r);
    else
        SetLocalRotation(r);
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat r) {
    SetPosition(p);
    SetRotation(r);
}

glm::quat EulerToQuat(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
} // namespace

glm::vec3 QuatToEuler(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about one axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float AngleBetween(glm::quat a, glm::quat b) {
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 0.999999f) return 0;
    return glm::degrees(2.0f * std::acos(glm::min(d, 1.0f)));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= 0) return to;
    float t = glm::min(1.0f, maxDegrees / angle);
    return glm::normalize(glm::slerp(from, to, t));
}

} // namespace mq
