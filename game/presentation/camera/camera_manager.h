#pragma once
#include <functional>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/library/ref_codec.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/core/singleton.h"

namespace mq {

class OccluderSet;

// Where the rig sits relative to its anchor, and which way it looks.
struct OffsetData {
    glm::vec3 Offset{0};
    glm::quat Rotation{1, 0, 0, 0};
};

// The level's camera rig: the cameras below it keep a fixed orbit (yaw, pitch, distance) and
// offset around an anchor named "CameraTarget" that rides on the player, so the view follows
// the player. It also turns screen directions into world directions for the joystick.
//
// Each late frame, after everything has moved, the rig sits exactly at the anchor plus the
// offset. With `followSharpness` above zero it eases after the anchor instead while it follows
// (never during a glide): each frame it closes the fraction 1 - e^(-sharpness × frame time) of
// the gap. Levels leave it at 0.
//
// For the tutorial it glides the anchor to another object (LerpToTarget), optionally zooming,
// and shows it for a while before gliding back to the player with the stick locked
// (BounceOnTarget).
//
// Its main camera is the one the screen markers and pointers follow (ScreenFollowers).
//
// Walls and pillars with an OccluderFade turn see-through while they stand between the main
// camera and the point `occlusionHeight` above the anchor, and solid again once they do not.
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
    Ease bounceEase = Ease::Linear; // the glide to a new anchor
    float bounceTime = 0.5f;
    Ease lookCloseEase = Ease::Linear; // the zoom
    float lookCloseTime = 0.2f;
    float followSharpness = 0;
    float occlusionHeight = 1; // the watched point above the anchor: a character's chest
    static void Describe(Fields<CameraManager>& f) {
        f.Add("MainCamera", &CameraManager::MainCamera)
            .Add("defaultYaw", &CameraManager::defaultYaw)
            .Add("defaultPitch", &CameraManager::defaultPitch)
            .Add("defaultDistance", &CameraManager::defaultDistance)
            .Add("defaultSize", &CameraManager::defaultSize)
            .Add("offset", &CameraManager::offset)
            .Add("pitchLimit", &CameraManager::pitchLimit)
            .Add("distanceLimit", &CameraManager::distanceLimit)
            .Add("bounceEase", &CameraManager::bounceEase)
            .Add("bounceTime", &CameraManager::bounceTime)
            .Add("lookCloseEase", &CameraManager::lookCloseEase)
            .Add("lookCloseTime", &CameraManager::lookCloseTime)
            .Add("followSharpness", &CameraManager::followSharpness)
            .Add("occlusionHeight", &CameraManager::occlusionHeight);
    }

    static constexpr const char* TARGET_NAME = "CameraTarget";
    // The zoom factor that leaves the zoom as it is.
    static constexpr float KEEP_ZOOM = std::numeric_limits<float>::lowest();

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

    // Glides the anchor onto `target` over bounceTime, then zooms to `lookClose` times the
    // default size (orthographic main camera) or distance (perspective) over lookCloseTime;
    // KEEP_ZOOM leaves the zoom alone. Cuts short the glide in progress, whose callbacks then
    // never run; a stick that glide had locked is unlocked when this one ends.
    Sequence LerpToTarget(Node& target, float lookClose);
    // Glides to `target`, stays `waitTime` seconds, optionally pops its first child up to full
    // size, glides back to the player at the default zoom and then calls `onComplete`. With
    // `turnOffInput` the stick is locked from now until the glide back has ended. The bounce's
    // own steps end it, so it hands out no sequence for a caller to set another ending on.
    void BounceOnTarget(Node& target, bool turnOffInput, float waitTime, float lookClose,
                        std::function<void()> onComplete, bool doAppear);
    // A glide or bounce is under way.
    bool IsGliding() const { return m_Sequence.IsActive(); }
    bool IsInputLocked() const { return m_InputLocked; }

    void OnCreate() override;
    void OnStart() override;
    void OnLateTick(float dt) override;

private:
    void SetDefaultVariables();
    void CreateTarget();
    // Puts the anchor on the player, the level root's first character; false when there is none.
    bool FollowPlayer();
    Sequence Glide(Node& target, float lookClose);
    void GlideHome(std::function<void()> onComplete);
    void Unlock();
    glm::vec3 CameraPosition() const;

    float m_Pitch = 0, m_Yaw = 0, m_Distance = 0, m_Size = 0;
    Ref<Node> m_Target;
    std::vector<Ref<Camera>> m_Cameras;
    Sequence m_Sequence;        // the glide, or a bounce's pop-up between its two glides
    bool m_InputLocked = false; // the stick is locked by a glide and waits for one to end
    bool m_Placed = false;      // the first placement is exact, whatever the sharpness
    OccluderSet* m_Occluders = nullptr;
};

} // namespace mq
