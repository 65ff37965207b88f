/*
 * Turns the enabled lines and the live particles into camera-facing triangles for one view. Lines
 * are written first, in the order they were switched on; particles of all emitters are then
 * gathered into one list, sorted by depth and written as quads. Both share one vertex array, while
 * the material decides whether a quad's indices go to the blended or the additive list. Index
 * order is drawing order, so the sort must come before any particle quad is written.
 */
#include "engine/effects/effects_mesh.h"

#include <algorithm>

#include "engine/effects/effects_system.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/render/draw2d.h"
#include "engine/render/projection.h"

namespace mq {

namespace {
// The four corners must be pushed in order around the square, since both triangles share the
// diagonal from a to a + 2.
void Quad(std::vector<uint32_t>& indices, uint32_t a) {
    indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
}

// Towards the camera from a point: the view direction reversed for a flat (orthographic) view.
glm::vec3 ToCamera(const CameraView& camera, glm::vec3 forward, glm::vec3 p) {
    if (camera.lens.orthographic) return -forward;
    glm::vec3 d = camera.position - p;
    float length = glm::length(d);
    // A point at the camera itself has no direction, so the view direction stands in and nothing
    // is divided by zero.
    return length > 1e-6f ? d / length : -forward;
}
} // namespace

void EffectsMeshBuilder::Build(const EffectsSystem& effects, const CameraView& camera, EffectsMesh& out) {
    out.Clear();
    const glm::quat rotation = glm::normalize(camera.rotation);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);

    // Lines first: thin bands that particles may cover.
    for (const LineRenderer* line : effects.Lines()) {
        size_t n = line->PositionCount();
        // Two points are the least that make a segment, and they keep the n - 1 divisor below
        // above zero. Writing !(width > 0) refuses NaN as well.
        if (n < 2 || !(line->width > 0) || line->colour.w <= 0) continue;
        uint32_t colour = Draw2D::PackColour(line->colour);
        uint32_t first = static_cast<uint32_t>(out.vertices.size());
        glm::vec3 lastSide = right;
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 p = line->WorldPoint(i);
            // Inner points take their direction from both neighbours, which smooths the corners.
            // The ends of an open line use themselves as the missing neighbour, so only their one
            // segment counts.
            glm::vec3 before = i > 0 ? line->WorldPoint(i - 1) : line->loop ? line->WorldPoint(n - 1) : p;
            glm::vec3 after = i + 1 < n ? line->WorldPoint(i + 1) : line->loop ? line->WorldPoint(0) : p;
            // Perpendicular to both the line and the view, so the band shows its full width to the
            // camera.
            glm::vec3 side = glm::cross(after - before, ToCamera(camera, forward, p));
            float length = glm::length(side);
            side = length > 1e-6f ? side / length : lastSide; // a point on itself keeps the last side
            lastSide = side;
            glm::vec3 half = side * (line->width * 0.5f);
            float v = static_cast<float>(i) / static_cast<float>(n - 1);
            out.vertices.push_back({p - half, {0, v}, colour, static_cast<float>(ParticleShape::Square)});
            out.vertices.push_back({p + half, {1, v}, colour, static_cast<float>(ParticleShape::Square)});
        }
        size_t segments = line->loop ? n : n - 1;
        for (size_t s = 0; s < segments; ++s) {
            // Point s owns vertices first + 2s and the one after. In a loop of 3 points, segment 2
            // joins vertices 4 and 5 back to 0 and 1 through the modulo, so no vertices are
            // repeated.
            uint32_t a = first + static_cast<uint32_t>(2 * s),
                     b = first + static_cast<uint32_t>(2 * ((s + 1) % n));
            out.blended.insert(out.blended.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }

    // Entries hold emitter pointers and particle indices that hold good only while the emitters
    // stay unchanged, so the list is rebuilt on every call and only its storage is kept.
    m_Sprites.clear();
    for (const ParticleEmitter* e : effects.Emitters()) {
        const auto& particles = e->Particles();
        for (uint32_t i = 0; i < particles.size(); ++i)
            m_Sprites.push_back({glm::dot(e->WorldPositionOf(particles[i]) - camera.position, forward),
                                 static_cast<uint32_t>(m_Sprites.size()), e, i});
    }
    // Ties keep their gathering order; a plain sort with the tie broken needs no extra storage.
    std::sort(m_Sprites.begin(), m_Sprites.end(), [](const Sprite& a, const Sprite& b) {
        // Depth is measured along the view direction, so the larger value is farther and goes
        // first; nearer sprites then blend over it.
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    for (const Sprite& s : m_Sprites) {
        const Particle& p = s.emitter->Particles()[s.index];
        glm::vec4 c = s.emitter->ColourOf(p);
        float size = s.emitter->SizeOf(p);
        // Skipping before any vertex is pushed keeps invisible particles out of the mesh
        // altogether.
        if (c.w <= 0 || !(size > 0)) continue;
        const ParticleMaterial& material = s.emitter->ShownMaterial();
        glm::vec3 centre = s.emitter->WorldPositionOf(p);
        glm::vec3 x = right * (size * 0.5f), y = up * (size * 0.5f);
        uint32_t colour = Draw2D::PackColour(c);
        float shape = static_cast<float>(material.shape);
        uint32_t a = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({centre - x - y, {0, 0}, colour, shape});
        out.vertices.push_back({centre + x - y, {1, 0}, colour, shape});
        out.vertices.push_back({centre + x + y, {1, 1}, colour, shape});
        out.vertices.push_back({centre - x + y, {0, 1}, colour, shape});
        // Additive quads leave the sorted sequence here, while a still points into the shared
        // vertex array.
        Quad(material.additive ? out.additive : out.blended, a);
    }
}

} // namespace mq
