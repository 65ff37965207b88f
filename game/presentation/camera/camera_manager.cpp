#include "game/presentation/camera/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "game/characters/character.h"
#include "game/level/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(CameraManager);

void CameraManager::SetPitch(float pitch) {
    m_Pitch = std::clamp(pitch, pitchLimit.x, pitchLimit.y);
}
void CameraManager::SetYaw(float yaw) {
    m_Yaw = std::fmod(yaw, 360.0f);
}
void CameraManager::SetDistance(float distance) {
    m_Distance = std::clamp(distance, distanceLimit.x, distanceLimit.y);
}
void CameraManager::SetSize(float size) {
    m_Size = std::clamp(size, distanceLimit.x, distanceLimit.y);
}

void CameraManager::SetDefaultVariables() {
    SetPitch(defaultPitch);
    SetYaw(defaultYaw);
    SetDistance(defaultDistance);
    SetSize(defaultSize);
}

void CameraManager::CreateTarget() {
    Node* target = GetScene()->CreateNode(TARGET_NAME);
    target->GetTransform().SetPosition(glm::vec3(0));
    m_Target = target;
}

void CameraManager::OnCreate() {
    SetDefaultVariables();
    // Facing the right way from the start, so directions turned before the first follow are right.
    GetTransform().SetRotation(CalculateOffset().Rotation);
    std::vector<Camera*> cameras;
    GetNode().GetComponentsInChildren(cameras, true);
    for (Camera* camera : cameras)
        m_Cameras.emplace_back(camera);
    if (!MainCamera && !cameras.empty()) MainCamera = cameras.front();
    CreateTarget();
}

void CameraManager::OnStart() {
    Game* game = Game::Instance();
    Character* player = game && !game->Characters.empty() ? game->Characters.front().Get() : nullptr;
    if (!player) {
        Log::Warning("CameraManager {}: there is no player to follow", GetNode().Name());
        return;
    }
    if (!m_Target) CreateTarget();
    m_Target->SetParent(&player->GetNode(), false);
    m_Target->GetTransform().SetLocalPosition(glm::vec3(0));
}

OffsetData CameraManager::CalculateOffset() const {
    const float theta = glm::radians(m_Pitch - 90.0f);
    const float phi = glm::radians(m_Yaw);
    const glm::vec3 view(std::sin(phi) * std::cos(theta), std::sin(theta), std::cos(phi) * std::cos(theta));
    OffsetData data;
    data.Rotation = LookRotation(view, glm::vec3(0, 1, 0));
    const glm::vec3 right = data.Rotation * glm::vec3(1, 0, 0);
    data.Offset = right * offset.x + glm::vec3(0, offset.y, 0) - view * m_Distance;
    return data;
}

glm::vec3 CameraManager::RotateDirection(glm::vec3 direction) const {
    return GetTransform().Rotation() * direction;
}

void CameraManager::OnLateTick(float dt) {
    const OffsetData data = CalculateOffset();
    if (!m_Target) CreateTarget();
    Transform& rig = GetTransform();
    const glm::vec3 wanted = m_Target->GetTransform().Position() + data.Offset;
    glm::vec3 position = wanted;
    if (m_Placed && followSharpness > 0)
        position = glm::mix(rig.Position(), wanted, 1.0f - std::exp(-followSharpness * dt));
    rig.SetPositionAndRotation(position, data.Rotation);
    m_Placed = true;
    for (const Ref<Camera>& camera : m_Cameras)
        if (camera) camera->orthographicSize = m_Size;
}

} // namespace mq
