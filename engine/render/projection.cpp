/*
 * Converts points between world space and viewport pixels, and builds the matrices for the same
 * view. The point conversions bring the lens into range, then scale by the view's half extents at
 * the point's depth, so orthographic and perspective cameras share one path.
 */
#include "engine/render/projection.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace mq {
namespace {

struct Safe {
    float aspect, tanHalf, size, nearClip, farClip;
};

// Lens values a caller or a data file got wrong are brought into range rather than turned
// into infinities.
Safe Sanitise(const CameraView& v) {
    Safe s{};
    s.aspect = v.Aspect();
    float fov = std::clamp(v.lens.fieldOfView, 0.01f, 179.0f);
    s.tanHalf = std::tan(glm::radians(fov) * 0.5f);
    s.size = std::max(std::abs(v.lens.orthographicSize), 1e-5f);
    s.nearClip = std::max(v.lens.nearClip, 1e-5f);
    // Far is kept beyond near so the depth range cannot collapse: near 0.3 with far 0 gives 0.3 *
    // 1.001 + 0.0001, about 0.3004.
    s.farClip = std::max(v.lens.farClip, s.nearClip * 1.001f + 1e-4f);
    return s;
}

// Half extents of the view in camera space at distance z from the camera.
glm::vec2 HalfExtents(const CameraView& v, const Safe& s, float z) {
    float h = v.lens.orthographic ? s.size : z * s.tanHalf;
    return {h * s.aspect, h};
}

} // namespace

float CameraView::Aspect() const {
    // The negated tests also catch NaN.
    if (!(viewport.x > 0) || !(viewport.y > 0)) return 1.0f; // a minimised window has no size
    return viewport.x / viewport.y;
}

glm::mat4 CameraView::ViewMatrix() const {
    glm::mat4 world = glm::translate(glm::mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(world);
}

glm::mat4 CameraView::ProjectionMatrix() const {
    Safe s = Sanitise(*this);
    if (lens.orthographic) {
        glm::vec2 half = HalfExtents(*this, s, 0);
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, s.nearClip, s.farClip);
    }
    return glm::perspectiveLH_NO(2.0f * std::atan(s.tanHalf), s.aspect, s.nearClip, s.farClip);
}

glm::vec3 CameraView::WorldToScreen(glm::vec3 world) const {
    Safe s = Sanitise(*this);
    glm::vec3 c = glm::inverse(glm::normalize(rotation)) * (world - position);
    float z = c.z;
    // A perspective point level with the camera would divide by zero, so its depth is nudged while
    // keeping its sign. The returned z is still the true depth.
    if (!lens.orthographic && std::abs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    glm::vec2 half = HalfExtents(*this, s, z);
    glm::vec2 ndc(c.x / half.x, c.y / half.y);
    glm::vec2 pixels = (ndc * 0.5f + 0.5f) * viewport;
    return {pixels, c.z};
}

glm::vec3 CameraView::ScreenToWorld(glm::vec3 screen) const {
    Safe s = Sanitise(*this);
    glm::vec2 size(viewport.x > 0 ? viewport.x : 1.0f, viewport.y > 0 ? viewport.y : 1.0f);
    glm::vec2 ndc = glm::vec2(screen) / size * 2.0f - 1.0f;
    // In perspective a depth of 0 gives zero extents, so every pixel maps to the camera position.
    glm::vec2 half = HalfExtents(*this, s, screen.z);
    glm::vec3 c(ndc * half, screen.z);
    return position + glm::normalize(rotation) * c;
}

Ray CameraView::ScreenRay(glm::vec2 screen) const {
    float nearClip = Sanitise(*this).nearClip;
    // Joining points at two depths gives parallel rays in orthographic views and spreading ones in
    // perspective.
    glm::vec3 from = ScreenToWorld({screen, nearClip});
    glm::vec3 to = ScreenToWorld({screen, nearClip + 1.0f});
    return {from, glm::normalize(to - from)};
}

} // namespace mq
