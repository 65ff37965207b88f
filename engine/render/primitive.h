#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/fields.h"

namespace mq {

// The generated shapes every renderer draws. Each is centred on its node's origin:
//   Box       1 × 1 × 1
//   Cylinder  radius 0.5, height 1, along y
//   Disc      radius 0.5, flat at y = 0, facing +y
//   Sphere    radius 0.5
//   Capsule   radius 0.5, height 2 (caps included), along y
//   Plane     1 × 1, flat at y = 0, facing +y
//   Cone      base radius 0.5 at y = -0.5, tip at y = 0.5
enum class PrimitiveShape : uint8_t { Box, Cylinder, Disc, Sphere, Capsule, Plane, Cone, COUNT };

template <>
struct EnumNames<PrimitiveShape> {
    static constexpr std::string_view NAMES[] = {"Box",     "Cylinder", "Disc", "Sphere",
                                                 "Capsule", "Plane",    "Cone"};
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// Triangles as index triples. Seen from outside a triangle's corners run so that
// cross(b - a, c - a) points out of the surface.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

MeshData BuildPrimitive(PrimitiveShape shape);
Bounds PrimitiveBounds(PrimitiveShape shape);

} // namespace mq
