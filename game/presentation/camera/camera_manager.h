#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/library/ref_codec.h"
#include "engine/render/camera.h"
#include "game/core/singleton.h"

namespace mq {

// Where the rig sits relative to its anchor, and which way it looks.
struct OffsetData {
    glm::vec3 Offset{0};
    glm::quat Rotation{1, 0, 0, 0};
};

// The level's camera rig: the cameras below it keep a fixed orbit (yaw, pitch, distance) and
// offset around an anchor named "CameraTarget" that rides on the player, so the view follows
// the player. It also turns screen directions into world directions for the joystick.
//
// This is the following part of the rig; the tutorial's glides to other objects are not here.
// With `followSharpness` above zero the rig eases after the anchor instead of sticking to it:
// each frame it closes the fraction 1 - e^(-sharpness × frame time) of the gap.
class CameraManager : public Singleton<CameraManager> {
    MQ_COMPONENT(CameraManager)
public:
    Ref<Camera> MainCamera; // null: the first camera below the rig
    float defaultYaw = 150;
    float defaultPitch = 50;
    float defaultDistance = 14;
    float defaultSize = 10;
    glm::vec2 offset{0, -0.7f};   // x: along the view's right; y: along the world's up
    glm::vec2 pitchLimit{25, 75}; // degrees
    glm::vec2 distanceLimit{2, 80};
    float followSharpness = 0;
    static void Describe(Fields<CameraManager>& f) {
        f.Add("MainCamera", &CameraManager::MainCamera)
            .Add("defaultYaw", &CameraManager::defaultYaw)
            .Add("defaultPitch", &CameraManager::defaultPitch)
            .Add("defaultDistance", &CameraManager::defaultDistance)
            .Add("defaultSize", &CameraManager::defaultSize)
            .Add("offset", &CameraManager::offset)
            .Add("pitchLimit", &CameraManager::pitchLimit)
            .Add("distanceLimit", &CameraManager::distanceLimit)
            .Add("followSharpness", &CameraManager::followSharpness);
    }

    static constexpr const char* TARGET_NAME = "CameraTarget";

    // Writes clamp: the pitch to pitchLimit, the yaw to its remainder after division by 360,
    // the distance and the orthographic size both to distanceLimit.
    float Pitch() const { return m_Pitch; }
    float Yaw() const { return m_Yaw; }
    float Distance() const { return m_Distance; }
    float Size() const { return m_Size; }
    void SetPitch(float pitch);
    void SetYaw(float yaw);
    void SetDistance(float distance);
    void SetSize(float size);

    Node* Target() const { return m_Target.Get(); }
    void SetTarget(Node* target) { m_Target = target; }

    // The rig's orientation and its offset from the anchor for the current orbit.
    OffsetData CalculateOffset() const;
    // The rig's current rotation applied to `direction`.
    glm::vec3 RotateDirection(glm::vec3 direction) const;
    const std::vector<Ref<Camera>>& Cameras() const { return m_Cameras; }

    void OnCreate() override;
    void OnStart() override;
    void OnLateTick(float dt) override;

private:
    void SetDefaultVariables();
    void CreateTarget();

    float m_Pitch = 0, m_Yaw = 0, m_Distance = 0, m_Size = 0;
    Ref<Node> m_Target;
    std::vector<Ref<Camera>> m_Cameras;
    bool m_Placed = false; // the first placement is exact, whatever the sharpness
};

} // namespace mq
