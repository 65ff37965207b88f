#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/projection.h"
#include "engine/render/render_texture.h"
#include "engine/scene/component.h"

namespace mq {

// Looks along its node's forward and shows the scene on the screen, or into a render
// texture when it has one. Cameras draw in order of `depth`, lowest first; cameras with a
// texture draw before any camera that draws on the screen.
class Camera : public Component {
    MQ_COMPONENT(Camera)
public:
    bool orthographic = false;
    float fieldOfView = 60;     // vertical, degrees
    float orthographicSize = 5; // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000;
    glm::vec4 clearColour{0.55f, 0.72f, 0.88f, 1};
    int depth = 0;

    static void Describe(Fields<Camera>& f) {
        f.Add("orthographic", &Camera::orthographic);
        f.Add("fieldOfView", &Camera::fieldOfView);
        f.Add("orthographicSize", &Camera::orthographicSize);
        f.Add("nearClip", &Camera::nearClip);
        f.Add("farClip", &Camera::farClip);
        f.Add("clearColour", &Camera::clearColour);
        f.Add("depth", &Camera::depth);
    }

    // Draw into a texture instead of the screen; null draws on the screen again.
    void SetTarget(std::shared_ptr<RenderTexture> target) { m_Target = std::move(target); }
    const std::shared_ptr<RenderTexture>& Target() const { return m_Target; }

    // The size of what it draws on: its texture, else the screen.
    glm::vec2 PixelSize() const;
    CameraView View() const;

    // Screen points are pixels of PixelSize() from the bottom left, y up, with z the distance
    // in front of the camera (see CameraView).
    glm::vec3 WorldToScreen(glm::vec3 world) const { return View().WorldToScreen(world); }
    glm::vec3 ScreenToWorld(glm::vec3 screen) const { return View().ScreenToWorld(screen); }
    Ray ScreenRay(glm::vec2 screen) const { return View().ScreenRay(screen); }

private:
    std::shared_ptr<RenderTexture> m_Target;
};

} // namespace mq
