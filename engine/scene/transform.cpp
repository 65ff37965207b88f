/*
 * Stores a node's placement relative to its parent and derives the world placement lazily. The
 * local setters mark the node and its descendants dirty, and the next world read goes through
 * Refresh, which brings the parent chain up to date before combining. World setters convert into
 * the parent's space and then call the local setters, so invalidation has a single path.
 */
#include "engine/scene/transform.h"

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
    // mat4_cast expects a unit quaternion; another length would distort the matrix.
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
    // Reading the parent refreshes it first, so a clean transform has clean ancestors; the early
    // return in MarkWorldDirty relies on this.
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
    // A column's length is the scale along that axis: a root with local scale (-2, 1, 1) gives
    // lengths (2, 1, 1), and the sign step makes that (-2, 1, 1).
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
    // Solves parent * local = r for local, so the inverse goes on the left.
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

} // namespace mq
