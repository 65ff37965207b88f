/*
 * Places the camera rig each frame from an anchor node and a pitch, yaw and distance. At rest the
 * anchor hangs on the player; to show something else, a glide reparents it and tweens it to the
 * new parent's origin, while OnLateTick follows it wherever it is. BounceOnTarget chains a glide
 * out, a wait, an optional pop and a glide home, and m_Sequence holds the current stage so that a
 * new glide can kill it. m_InputLocked remembers that the joystick was switched off here and has
 * to come back on.
 */
#include "game/presentation/camera/camera_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character.h"
#include "game/characters/movement/joystick.h"
#include "game/characters/player/player.h"
#include "game/level/game.h"
#include "game/presentation/camera/occluder_fade.h"
#include "game/presentation/indicators/screen_followers.h"

namespace mq {

MQ_REGISTER_COMPONENT(CameraManager);

void CameraManager::SetPitch(float pitch) {
    // The limits must be in order, x not above y, here and in the setters below: std::clamp is
    // undefined otherwise.
    m_Pitch = std::clamp(pitch, pitchLimit.x, pitchLimit.y);
}
void CameraManager::SetYaw(float yaw) {
    // fmod keeps the sign, so 370 becomes 10 and -370 becomes -10; the sine and cosine take
    // either.
    m_Yaw = std::fmod(yaw, 360.0f);
}
void CameraManager::SetDistance(float distance) {
    m_Distance = std::clamp(distance, distanceLimit.x, distanceLimit.y);
}
void CameraManager::SetSize(float size) {
    // Size shares the distance's limits, so a change to distanceLimit moves both.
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
    // A MainCamera already set is kept, otherwise the first one found serves. It has to be settled
    // before the screen followers receive it.
    if (!MainCamera && !cameras.empty()) MainCamera = cameras.front();
    GetScene()->Service<ScreenFollowers>().SetCamera(MainCamera.Get());
    CreateTarget();
    m_Occluders = &GetScene()->Service<OccluderSet>();
}

bool CameraManager::FollowPlayer() {
    Game* game = Game::Instance();
    Character* player = game && !game->Characters.empty() ? game->Characters.front().Get() : nullptr;
    if (!player) return false;
    if (!m_Target) CreateTarget();
    m_Target->SetParent(&player->GetNode(), false);
    m_Target->GetTransform().SetLocalPosition(glm::vec3(0));
    return true;
}

void CameraManager::OnStart() {
    // A glide asked for before this first frame (a tutorial stage resumed from a save starts in
    // the level's first frame too) keeps its anchor: it brings the view back to the player itself.
    if (IsGliding()) return;
    if (!FollowPlayer()) Log::Warning("CameraManager {}: there is no player to follow", GetNode().Name());
}

OffsetData CameraManager::CalculateOffset() const {
    // Pitch counts from straight down: 0 looks at the ground, 90 is level. Pitch 45 and yaw 0 give
    // the view (0, -0.71, 0.71), and with a distance of 10 and no offset the rig sits at (0, 7.1,
    // -7.1) from the anchor, above and behind it.
    const float theta = glm::radians(m_Pitch - 90.0f);
    const float phi = glm::radians(m_Yaw);
    const glm::vec3 view(std::sin(phi) * std::cos(theta), std::sin(theta), std::cos(phi) * std::cos(theta));
    OffsetData data;
    data.Rotation = LookRotation(view, glm::vec3(0, 1, 0));
    const glm::vec3 right = data.Rotation * glm::vec3(1, 0, 0);
    // The view has length 1, so m_Distance is the true length of the step back. offset.x shifts
    // along the camera's right, offset.y along the world's up.
    data.Offset = right * offset.x + glm::vec3(0, offset.y, 0) - view * m_Distance;
    return data;
}

glm::vec3 CameraManager::RotateDirection(glm::vec3 direction) const {
    // The rig's pitch applies as well as its yaw, so a level direction can come out tilted.
    return GetTransform().Rotation() * direction;
}

Sequence CameraManager::Glide(Node& target, float lookClose) {
    // Two sequences must not move the anchor at once.
    m_Sequence.Kill();
    if (!m_Target) CreateTarget();
    // Before the first frame the anchor still waits at the origin: the glide sets out from the
    // player all the same.
    if (!m_Target->Parent()) FollowPlayer();
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    // The anchor keeps its world position under the new parent, so the view does not jump; the
    // local tween to zero then reaches the target even if that moves meanwhile.
    m_Target->SetParent(&target, true);
    Sequence s = tweens.CreateSequence(this);
    s.Append(tweens.Move(*m_Target, glm::vec3(0), bounceTime, Space::Local).SetEase(bounceEase));
    // The goal is a share of the default, not of the current zoom: a default of 20 and a lookClose
    // of 0.5 end at 10 however often this runs, and 1 restores the default. Being appended, the
    // zoom starts once the move has ended, and the setters hold it within the limits.
    if (lookClose != KEEP_ZOOM) {
        const bool ortho = MainCamera && MainCamera->orthographic;
        const float to = (ortho ? defaultSize : defaultDistance) * lookClose;
        Tween zoom =
            ortho ? tweens.Value<float>(
                        this, [this] { return m_Size; }, [this](float v) { SetSize(v); }, to, lookCloseTime)
                  : tweens.Value<float>(
                        this, [this] { return m_Distance; }, [this](float v) { SetDistance(v); }, to,
                        lookCloseTime);
        s.Append(zoom.SetEase(lookCloseEase));
    }
    m_Sequence = s;
    return s;
}

Sequence CameraManager::LerpToTarget(Node& target, float lookClose) {
    Sequence s = Glide(target, lookClose);
    // Glide has killed any running bounce, whose way home would have given the input back, so this
    // glide takes over that duty.
    if (m_InputLocked) s.OnComplete([this] { Unlock(); });
    return s;
}

void CameraManager::Unlock() {
    // A joystick that other code switched off stays off.
    if (!m_InputLocked) return;
    m_InputLocked = false;
    if (Joystick* stick = Joystick::Instance()) stick->SetActive(true);
}

void CameraManager::GlideHome(std::function<void()> onComplete) {
    Game* game = Game::Instance();
    Player* player = game ? game->GetPlayer() : nullptr;
    // With nowhere to glide to, the lock and the callback are still settled, or the input would
    // stay off and the caller would wait for good.
    if (!player) {
        Log::Warning("CameraManager {}: there is no player to glide back to", GetNode().Name());
        Unlock();
        if (onComplete) onComplete();
        return;
    }
    Glide(player->GetNode(), 1).OnComplete([this, done = std::move(onComplete)] {
        // Unlocked before the callback, so a callback that starts another locking bounce keeps its
        // lock.
        Unlock();
        if (done) done();
    });
}

void CameraManager::BounceOnTarget(Node& target, bool turnOffInput, float waitTime, float lookClose,
                                   std::function<void()> onComplete, bool doAppear) {
    if (turnOffInput) {
        m_InputLocked = true;
        if (Joystick* stick = Joystick::Instance()) stick->SetActive(false);
    }
    Sequence s = Glide(target, lookClose);
    s.AppendInterval(waitTime);
    // The target may be gone when the glide and the wait are over; a null Ref then sends the view
    // straight home.
    Ref<Node> shown = &target;
    s.OnComplete([this, shown, doAppear, done = std::move(onComplete)]() mutable {
        // The pop scales the target's first child, not the target itself; without a child there is
        // no pop.
        Node* popped = doAppear && shown ? shown->Child(0) : nullptr;
        if (!popped) {
            GlideHome(std::move(done));
            return;
        }
        TweenSystem& tweens = GetScene()->Service<TweenSystem>();
        tweens.KillAll(*shown);
        Sequence pop = tweens.CreateSequence(this);
        pop.Append(tweens.Scale(*popped, 1.0f, 1.0f).SetEase(Ease::OutBack));
        pop.OnComplete([this, done = std::move(done)]() mutable { GlideHome(std::move(done)); });
        // Stored as the current stage, so a new glide can kill the pop too.
        m_Sequence = pop;
    });
}

glm::vec3 CameraManager::CameraPosition() const {
    return MainCamera ? MainCamera->GetTransform().Position() : GetTransform().Position();
}

void CameraManager::OnLateTick(float dt) {
    const OffsetData data = CalculateOffset();
    if (!m_Target) CreateTarget();
    Transform& rig = GetTransform();
    const glm::vec3 anchor = m_Target->GetTransform().Position();
    const glm::vec3 wanted = anchor + data.Offset;
    glm::vec3 position = wanted;
    // No smoothing on the first frame, when the rig has no earlier place to come from, nor during
    // a glide, which its tween already eases. The exponential keeps the pace independent of frame
    // rate: at sharpness 10 one step of 0.1 s covers 63% of the gap, and two steps of 0.05 s cover
    // the same.
    if (m_Placed && followSharpness > 0 && !IsGliding())
        position = glm::mix(rig.Position(), wanted, 1.0f - std::exp(-followSharpness * dt));
    rig.SetPositionAndRotation(position, data.Rotation);
    m_Placed = true;
    for (const Ref<Camera>& camera : m_Cameras)
        if (camera) camera->orthographicSize = m_Size;
    // Comes after the rig has moved, so occluders are judged from this frame's view.
    if (m_Occluders) m_Occluders->Update(CameraPosition(), anchor + glm::vec3(0, occlusionHeight, 0), dt);
}

} // namespace mq
