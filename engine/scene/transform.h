/*
 * Holds a node's position, rotation and scale relative to its parent and answers in world space
 * from a cached matrix and rotation. Setters change the local values and invalidate the cache;
 * const getters rebuild it on demand, so a read may write the mutable members here and in the
 * ancestors.
 */
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/rotation.h"

namespace mq {

class Node;

// Placement of a node, with rotations in the convention of engine/core/rotation.h.
// World values are derived from the parent chain and cached until something above changes.
class Transform {
public:
    explicit Transform(Node& node) : m_Node(node) {}

    Node& GetNode() const { return m_Node; }
    Transform* Parent() const;

    glm::vec3 LocalPosition() const { return m_LocalPosition; }
    glm::quat LocalRotation() const { return m_LocalRotation; }
    glm::vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat r);
    void SetLocalScale(glm::vec3 s);
    void SetLocalScale(float s) { SetLocalScale(glm::vec3(s)); }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 EulerAngles() const;
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat r);
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 p, glm::quat r);

    // The local +Z axis in world space; scale plays no part, so the length stays 1.
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    const glm::mat4& LocalToWorld() const;
    // Inverts anew on each call, and needs a chain without a zero scale.
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(glm::vec3 p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1)); }
    glm::vec3 InverseTransformPoint(glm::vec3 p) const { return glm::vec3(WorldToLocal() * glm::vec4(p, 1)); }
    // Directions take the rotation alone; unlike points, they ignore position and scale.
    glm::vec3 TransformDirection(glm::vec3 d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(Rotation()) * d; }

    // Called by the node when its parent changes or something above moved.
    void MarkWorldDirty() const;

private:
    void Refresh() const;

    Node& m_Node;
    glm::vec3 m_LocalPosition{0};
    // glm takes w first here, so this is the identity rotation.
    glm::quat m_LocalRotation{1, 0, 0, 0};
    glm::vec3 m_LocalScale{1};

    // Starts true so that the first read computes the world values. MarkWorldDirty stops at a flag
    // already set, counting on the descendants being dirty as well.
    mutable bool m_Dirty = true;
    mutable glm::mat4 m_LocalToWorld{1};
    mutable glm::quat m_WorldRotation{1, 0, 0, 0};
};

} // namespace mq
