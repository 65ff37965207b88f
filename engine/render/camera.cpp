/*
 * Snapshots a camera's transform, lens settings and target size into one CameraView, from which
 * the class's point and ray conversions are worked out afresh on each call.
 */
#include "engine/render/camera.h"

#include "engine/render/screen.h"
#include "engine/scene/node.h"

namespace mq {

MQ_REGISTER_COMPONENT(Camera);

glm::vec2 Camera::PixelSize() const {
    return m_Target ? m_Target->Size() : Screen::Size();
}

CameraView Camera::View() const {
    CameraView v;
    const Transform& t = GetTransform();
    v.position = t.Position();
    v.rotation = t.Rotation();
    v.lens = {orthographic, fieldOfView, orthographicSize, nearClip, farClip};
    v.viewport = PixelSize();
    return v;
}

} // namespace mq
