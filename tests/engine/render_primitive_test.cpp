#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/render/primitive.h"

using namespace mq;

namespace {

// Closed shapes: the volume from the divergence theorem, which only comes out right when the
// surface has no holes and every triangle faces outwards. Flat shapes: the area facing up.
struct ShapeCase {
    PrimitiveShape shape;
    bool closed;
    float expected; // volume, or area for flat shapes
};

constexpr float PI = glm::pi<float>();
const ShapeCase SHAPES[] = {
    {PrimitiveShape::Box, true, 1.0f},
    {PrimitiveShape::Sphere, true, PI / 6.0f},
    {PrimitiveShape::Cylinder, true, PI / 4.0f},
    {PrimitiveShape::Cone, true, PI / 12.0f},
    {PrimitiveShape::Capsule, true, PI / 4.0f + PI / 6.0f},
    {PrimitiveShape::Plane, false, 1.0f},
    {PrimitiveShape::Disc, false, PI / 4.0f},
};

} // namespace

TEST(RenderPrimitive, EveryShapeIsAWellFormedMeshInsideItsBounds) {
    for (const ShapeCase& c : SHAPES) {
        SCOPED_TRACE(EnumName(c.shape));
        MeshData m = BuildPrimitive(c.shape);
        Bounds b = PrimitiveBounds(c.shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.vertices.size());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            EXPECT_GE(v.uv.y, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The mesh fills its bounds (round shapes to within their facets).
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], b.min[k], 0.01f);
            EXPECT_NEAR(hi[k], b.max[k], 0.01f);
        }
    }
}

TEST(RenderPrimitive, TrianglesFaceOutwardsAndEncloseTheShape) {
    for (const ShapeCase& c : SHAPES) {
        SCOPED_TRACE(EnumName(c.shape));
        MeshData m = BuildPrimitive(c.shape);
        float measure = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                             &d = m.vertices[m.indices[t + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 0.0f) << "a triangle with no area";
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3;
            if (c.closed)
                measure += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0f;
            else
                measure += 0.5f * face.y;
        }
        // Facets cut a little off round shapes: about 1.6% of a sphere of 16 rings.
        EXPECT_NEAR(measure, c.expected, 0.025f * c.expected);
    }
}

TEST(RenderPrimitive, ShapeNamesReadBackFromData) {
    for (const ShapeCase& c : SHAPES) {
        PrimitiveShape back = PrimitiveShape::COUNT;
        ASSERT_TRUE(EnumFromName(EnumName(c.shape), back));
        EXPECT_EQ(back, c.shape);
    }
    PrimitiveShape out = PrimitiveShape::Box;
    EXPECT_FALSE(EnumFromName<PrimitiveShape>("Teapot", out));
    EXPECT_TRUE(BuildPrimitive(PrimitiveShape::COUNT).indices.empty());
}
