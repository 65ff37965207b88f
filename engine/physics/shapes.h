#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace mq {

// Axis-aligned bounds in world space.
struct Aabb {
    glm::vec3 min{0};
    glm::vec3 max{0};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

// A collider placed in the world. Boxes are oriented boxes; spheres and capsules are both
// "rounded segments": every point within `radius` of the segment from `a` to `b` (a sphere
// is a segment of length zero).
struct WorldShape {
    enum class Kind : uint8_t { Box, Rounded };
    Kind kind = Kind::Box;

    // Box: centre, unit axes (columns) and half extents along them.
    glm::vec3 center{0};
    glm::mat3 axes{1};
    glm::vec3 half{0};

    // Rounded: segment and radius.
    glm::vec3 a{0};
    glm::vec3 b{0};
    float radius = 0;

    static WorldShape Box(glm::vec3 center, const glm::mat3& axes, glm::vec3 half);
    static WorldShape Sphere(glm::vec3 center, float radius);
    static WorldShape Capsule(glm::vec3 a, glm::vec3 b, float radius);

    Aabb Bounds() const;
};

// True when the two shapes share at least one point (touching counts).
bool Overlaps(const WorldShape& s, const WorldShape& t);

// Squared distance between the segments [p0, p1] and [q0, q1].
float SegmentSegmentDistanceSq(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1);
// Squared distance between the segment [p0, p1] and the box [-half, half] (box space).
float SegmentBoxDistanceSq(glm::vec3 p0, glm::vec3 p1, glm::vec3 half);

} // namespace mq
