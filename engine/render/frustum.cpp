#include "engine/render/frustum.h"

#include <algorithm>

namespace mq {

Sphere BoundingSphere(PrimitiveShape shape, const glm::mat4& m) {
    Bounds b = PrimitiveBounds(shape);
    glm::vec3 half = b.Size() * 0.5f;
    // The longest of the three scaled axes bounds how far any corner can reach.
    float scale =
        std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    return {glm::vec3(m * glm::vec4(b.Centre(), 1)), glm::length(half) * scale};
}

Frustum::Frustum(const glm::mat4& c) {
    // Rows of the matrix (glm stores columns): each plane is row 3 ± row k.
    auto row = [&](int r) { return glm::vec4(c[0][r], c[1][r], c[2][r], c[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    m_Planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : m_Planes) {
        float len = glm::length(glm::vec3(p));
        p = len > 0 ? p / len : glm::vec4(0, 0, 0, 1); // a degenerate plane rejects nothing
    }
}

bool Frustum::Sees(const Sphere& s) const {
    for (const glm::vec4& p : m_Planes)
        if (glm::dot(glm::vec3(p), s.centre) + p.w < -s.radius) return false;
    return true;
}

} // namespace mq
