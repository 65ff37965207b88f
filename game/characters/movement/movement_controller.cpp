#include "game/characters/movement/movement_controller.h"

#include <algorithm>

#include "engine/nav/nav_agent.h"
#include "engine/scene/scene.h"
#include "game/characters/character.h"
#include "game/economy/upgrade_info.h"

namespace mq {

MQ_REGISTER_COMPONENT(MovementController);

NavAgent* MovementController::GetAgent() const {
    if (NavAgent* agent = Agent.Get()) return agent;
    return GetComponent<NavAgent>();
}

void MovementController::EnableAgent() {
    if (NavAgent* agent = GetAgent(); agent && !agent->IsEnabled()) agent->SetEnabled(true);
}

void MovementController::SetStats(Character& character, float turnSpeed, float acceleration,
                                  float deceleration) {
    m_Character = &character;
    m_TurnSpeed = turnSpeed;
    m_Acceleration = acceleration;
    m_Deceleration = deceleration;
    ResetSpeed();
    if (NavAgent* agent = GetAgent()) {
        agent->acceleration = acceleration;
        agent->angularSpeed = turnSpeed;
    }
    // Follows the speed value of the character given last, and no other.
    m_SpeedUpgrades.Reset();
    if (UpgradeInfo* speed = character.Speed()) {
        // A copy of the speed value takes this handler with it and may outlive the controller:
        // the handler checks that the controller is still there.
        Ref<MovementController> self = this;
        m_SpeedUpgrades = speed->onUpgrade.Subscribe([self] {
            if (MovementController* controller = self.Get()) controller->ResetSpeed();
        });
    }
}

float MovementController::Speed() const {
    const Character* character = m_Character.Get();
    const UpgradeInfo* speed = character ? character->Speed() : nullptr;
    return speed ? speed->value : 0.0f;
}

void MovementController::ResetSpeed() {
    if (NavAgent* agent = GetAgent()) agent->speed = Speed();
}

float MovementController::Velocity() const {
    if (m_MovingOnTarget) {
        const NavAgent* agent = GetAgent();
        return agent ? glm::length(agent->Velocity()) : 0.0f;
    }
    return SpeedPercent * Speed();
}

void MovementController::Move(glm::vec3 direction, float speedPercent) {
    EnableAgent();
    TryKillMovement();
    const float dt = GetScene() ? GetScene()->DeltaTime() : 0.0f;
    if (speedPercent != SpeedPercent) {
        const float rate = speedPercent > SpeedPercent ? m_Acceleration : m_Deceleration;
        SpeedPercent += (speedPercent - SpeedPercent) * std::clamp(rate * dt, 0.0f, 1.0f);
    }
    Transform& t = GetTransform();
    // A zero direction has no way to face: the character keeps its heading.
    if (glm::dot(direction, direction) > 1e-12f)
        t.SetRotation(RotateTowards(t.Rotation(), LookRotation(direction), m_TurnSpeed * dt));
    NavAgent* agent = GetAgent();
    const float step = SpeedPercent * Speed() * dt;
    if (agent && step != 0) agent->Move(t.Forward() * step);
}

void MovementController::MoveOnTarget(glm::vec3 position, Callback onComplete, Callback onCancel) {
    EnableAgent();
    m_MovementTarget = position;
    m_OnMovementComplete = std::move(onComplete);
    m_OnMovementCanceled = std::move(onCancel);
    if (NavAgent* agent = GetAgent()) agent->SetDestination(position);
    if (m_MovingOnTarget) {
        // The walk goes on towards the new target; only the new cancel call is made now.
        if (Callback cancel = m_OnMovementCanceled) cancel();
        return;
    }
    StopAllRoutines();
    m_MovementLoop = StartRoutine(MovementLoop());
}

Routine MovementController::MovementLoop() {
    m_MovingOnTarget = true;
    for (;;) {
        const glm::vec3 d = GetTransform().Position() - m_MovementTarget;
        if (glm::dot(d, d) <= EPSILON_DISTANCE) break;
        co_await WaitSeconds{EPSILON_TIME};
    }
    m_MovingOnTarget = false;
    NavAgent* agent = GetAgent();
    if (agent && agent->IsEnabled() && GetNode().IsActiveInHierarchy()) agent->ResetPath();
    // A copy: the call may start the next movement, which replaces the stored callbacks.
    if (Callback complete = m_OnMovementComplete) complete();
}

void MovementController::TryKillMovement() {
    if (!m_MovingOnTarget) return;
    m_MovementLoop.Stop();
    NavAgent* agent = GetAgent();
    if (agent && agent->GetNode().IsActiveInHierarchy()) agent->ResetPath();
    m_MovingOnTarget = false;
    // Forgotten before the call, so a movement the call starts keeps its own callbacks.
    Callback cancel = std::move(m_OnMovementCanceled);
    m_OnMovementCanceled = nullptr;
    m_OnMovementComplete = nullptr;
    if (cancel) cancel();
}

} // namespace mq
