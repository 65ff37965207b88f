#include "game/presentation/effects/billboard.h"

#include "engine/scene/transform.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Billboard);

void Billboard::OnStart() {
    CameraManager* rig = CameraManager::Instance();
    if (rig && rig->MainCamera) m_Camera = &rig->MainCamera->GetNode();
}

// Late, so it turns after the camera rig has placed itself for the frame.
void Billboard::OnLateTick(float) {
    if (!m_Camera) return;
    Transform& t = GetTransform();
    const glm::vec3 away = t.Position() - m_Camera->GetTransform().Position();
    if (glm::dot(away, away) < 1e-12f) return;
    t.SetRotation(LookRotation(away));
}

} // namespace mq
