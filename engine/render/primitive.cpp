#include "engine/render/primitive.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace mq {
namespace {

constexpr int ROUND_SEGMENTS = 32;
constexpr int SPHERE_RINGS = 16; // from pole to pole

// One ring of a shape turned about the y axis: radius, height, the outward normal in the
// (radial, y) plane and the texture row.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
    float v;
};

uint32_t Add(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, glm::normalize(n), uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void Triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile) {
    const int s = ROUND_SEGMENTS;
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int i = 0; i <= s; ++i) { // the seam column is doubled so texture rows wrap cleanly
            float a = glm::two_pi<float>() * static_cast<float>(i) / s;
            float c = std::cos(a), sn = std::sin(a);
            Add(m, {p.radius * c, p.y, p.radius * sn}, {p.normal.x * c, p.normal.y, p.normal.x * sn},
                {static_cast<float>(i) / s, p.v});
        }
    }
    for (size_t j = 0; j + 1 < profile.size(); ++j) {
        uint32_t row = first + static_cast<uint32_t>(j) * (s + 1), next = row + (s + 1);
        for (uint32_t i = 0; i < static_cast<uint32_t>(s); ++i) {
            // A ring of radius 0 is a single point: only one triangle per segment touches it.
            if (profile[j].radius > 0) Triangle(m, row + i, next + i, row + i + 1);
            if (profile[j + 1].radius > 0) Triangle(m, row + i + 1, next + i, next + i + 1);
        }
    }
}

// A flat disc of radius r at height y facing up (+1) or down (-1).
void Cap(MeshData& m, float r, float y, float facing) {
    const int s = ROUND_SEGMENTS;
    glm::vec3 n(0, facing, 0);
    uint32_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= s; ++i) {
        float a = glm::two_pi<float>() * static_cast<float>(i) / s;
        float c = std::cos(a), sn = std::sin(a);
        Add(m, {r * c, y, r * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(s); ++i)
        Triangle(m, centre, centre + 1 + i, centre + 2 + i);
}

// A square face: centre, its outward normal and two half-edge vectors.
void Face(MeshData& m, glm::vec3 centre, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    uint32_t a = Add(m, centre - u - v, n, {0, 0});
    uint32_t b = Add(m, centre + u - v, n, {1, 0});
    uint32_t c = Add(m, centre + u + v, n, {1, 1});
    uint32_t d = Add(m, centre - u + v, n, {0, 1});
    Triangle(m, a, b, c);
    Triangle(m, a, c, d);
}

// Half a sphere's rings, from the equator towards a pole, shifted along y.
void Hemisphere(std::vector<ProfilePoint>& out, float centreY, bool top, float v0, float v1) {
    const int rings = SPHERE_RINGS / 2;
    for (int k = 0; k <= rings; ++k) {
        int step = top ? k : rings - k;
        float phi = glm::half_pi<float>() * static_cast<float>(step) / rings; // 0 at the equator
        float r = 0.5f * std::cos(phi), y = 0.5f * std::sin(phi) * (top ? 1.0f : -1.0f);
        if (step == rings) r = 0;
        float t = static_cast<float>(k) / rings;
        out.push_back(
            {r, centreY + y, {std::cos(phi), top ? std::sin(phi) : -std::sin(phi)}, v0 + (v1 - v0) * t});
    }
}

// Builders write corners in whatever order is convenient; this turns every triangle so its
// winding agrees with the normals of its corners.
void OrientOutward(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                         &c = m.vertices[m.indices[t + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

} // namespace

MeshData BuildPrimitive(PrimitiveShape shape) {
    MeshData m;
    switch (shape) {
    case PrimitiveShape::Box: {
        const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
        Face(m, x, x, z, y);
        Face(m, -x, -x, -z, y);
        Face(m, y, y, x, z);
        Face(m, -y, -y, x, -z);
        Face(m, z, z, -x, y);
        Face(m, -z, -z, x, y);
        break;
    }
    case PrimitiveShape::Plane:
        Face(m, glm::vec3(0), {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
        break;
    case PrimitiveShape::Disc:
        Cap(m, 0.5f, 0, 1);
        break;
    case PrimitiveShape::Cylinder:
        Lathe(m, {{0.5f, -0.5f, {1, 0}, 0}, {0.5f, 0.5f, {1, 0}, 1}});
        Cap(m, 0.5f, 0.5f, 1);
        Cap(m, 0.5f, -0.5f, -1);
        break;
    case PrimitiveShape::Cone: {
        // The side leans in by one radius per height, so its normal is (height, radius).
        glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
        Lathe(m, {{0.5f, -0.5f, n, 0}, {0, 0.5f, n, 1}});
        Cap(m, 0.5f, -0.5f, -1);
        break;
    }
    case PrimitiveShape::Sphere: {
        std::vector<ProfilePoint> p;
        Hemisphere(p, 0, false, 0, 0.5f);
        p.pop_back(); // the equator ring is shared by both halves
        Hemisphere(p, 0, true, 0.5f, 1);
        Lathe(m, p);
        break;
    }
    case PrimitiveShape::Capsule: {
        std::vector<ProfilePoint> p;
        Hemisphere(p, -0.5f, false, 0, 0.25f);
        Hemisphere(p, 0.5f, true, 0.75f, 1); // the band between the two equators is the tube
        Lathe(m, p);
        break;
    }
    case PrimitiveShape::COUNT:
        break;
    }
    OrientOutward(m);
    return m;
}

Bounds PrimitiveBounds(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::Plane:
    case PrimitiveShape::Disc:
        return {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}};
    case PrimitiveShape::Capsule:
        return {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}};
    default:
        return {glm::vec3(-0.5f), glm::vec3(0.5f)};
    }
}

} // namespace mq
