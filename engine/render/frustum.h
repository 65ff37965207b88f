#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/render/primitive.h"

namespace mq {

// A ball around a shape, for quick visibility tests.
struct Sphere {
    glm::vec3 centre{0};
    float radius = 0;
};

// The ball that holds a primitive placed by `meshToWorld` (scaled, turned, moved).
Sphere BoundingSphere(PrimitiveShape shape, const glm::mat4& meshToWorld);

// What a camera can see: the six planes of its view volume, taken from its clip matrix
// (projection × view).
class Frustum {
public:
    explicit Frustum(const glm::mat4& clipFromWorld);
    // False only when the ball lies wholly outside; a ball touching the edge counts as seen.
    bool Sees(const Sphere& s) const;

private:
    std::array<glm::vec4, 6> m_Planes; // xyz unit normal pointing inwards, w distance
};

} // namespace mq
