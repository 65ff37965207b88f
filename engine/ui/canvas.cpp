/*
 * Converts between screen pixels and canvas units measured from the canvas's centre, with one
 * scale factor behind the size and the conversions. Nothing is cached here: each call works from
 * the fields and the screen size it reads then. OnCreate fetches the interface system that
 * enabling and disabling register with.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(Canvas);

float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchHeight) {
    // The negated test also catches not-a-number; the logarithms below need positive ratios.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
    float m = matchHeight > 0 ? std::min(matchHeight, 1.0f) : 0.0f;
    float logWidth = std::log(screen.x / reference.x);
    float logHeight = std::log(screen.y / reference.y);
    // A 1080 x 2400 screen on a 1080 x 1920 reference at 0.5 gives logs 0 and 0.223, so
    // exp(0.112), about 1.118.
    return std::exp(logWidth + (logHeight - logWidth) * m);
}

void Canvas::OnCreate() {
    m_System = &GetScene()->Service<UiSystem>();
    if (mode == CanvasMode::Screen && !(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::Error("Canvas '{}' has no usable reference resolution ({} x {}); it is drawn unscaled",
                   GetNode().Name(), referenceResolution.x, referenceResolution.y);
}

void Canvas::OnEnable() {
    // Uses m_System unchecked, so OnCreate must have run first.
    m_System->Register(*this);
}
void Canvas::OnDisable() {
    m_System->Unregister(*this);
}

glm::vec2 Canvas::ScreenSize() const {
    return m_System ? m_System->ScreenSize() : Screen::Size();
}

UiBox Canvas::SafeArea() const {
    return m_System ? m_System->SafeArea() : UiBox{{0, 0}, ScreenSize()};
}

float Canvas::ScaleFactor() const {
    return IsScreenSpace() ? CanvasScaleFactor(ScreenSize(), referenceResolution, matchHeight) : 1.0f;
}

glm::vec2 Canvas::Size() const {
    return IsScreenSpace() ? ScreenSize() / ScaleFactor() : worldSize;
}

glm::vec3 Canvas::ScreenToCanvasPoint(glm::vec3 screen) const {
    glm::vec2 p = (glm::vec2(screen) - ScreenSize() * 0.5f) / ScaleFactor();
    return {p, 0};
}

glm::vec3 Canvas::WorldToCanvasPoint(glm::vec3 world, const Camera& camera) const {
    return ScreenToCanvasPoint(camera.WorldToScreen(world));
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec2 canvas) const {
    return canvas * ScaleFactor() + ScreenSize() * 0.5f;
}

glm::mat4 Canvas::CanvasToScreen() const {
    if (!IsScreenSpace()) return glm::mat4(1);
    // A point is scaled first and shifted second, matching CanvasToScreenPoint.
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(ScreenSize() * 0.5f, 0));
    return glm::scale(m, glm::vec3(ScaleFactor(), ScaleFactor(), 1));
}

} // namespace mq
