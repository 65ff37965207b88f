#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mq {

// The optics of a camera.
struct Lens {
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees (perspective)
    float orthographicSize = 5; // half the visible height in world units (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000;
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1}; // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

// A camera placed in the world looking along its forward (+z of its rotation) onto a viewport
// of `viewport` pixels. Screen points are pixels from the bottom-left corner, y up; their z is
// the distance in front of the camera along its forward, in world units (negative behind it).
// Pure maths: it works the same with or without a window.
struct CameraView {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    Lens lens;
    glm::vec2 viewport{1280, 720};

    float Aspect() const;
    // World to camera space: x right, y up, z forward.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space, depth from -1 (near) to 1 (far).
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreen(glm::vec3 world) const;
    glm::vec3 ScreenToWorld(glm::vec3 screen) const;
    // The ray from the near plane through a screen point.
    Ray ScreenRay(glm::vec2 screen) const;
};

} // namespace mq
