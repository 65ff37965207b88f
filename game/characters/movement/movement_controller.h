#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

class Character;

// Moves a character: steered every frame by a direction and a speed fraction (the player's
// stick), or sent along the navigation mesh to a point, with a completion and a cancel call.
class MovementController : public Component {
    MQ_COMPONENT(MovementController)
public:
    Ref<NavAgent> Agent; // the character's agent; the one on this object when not set
    static void Describe(Fields<MovementController>& f) { f.Add("Agent", &MovementController::Agent); }

    // A target is reached once the squared distance to it is no more than this (about 0.22
    // units), checked every EPSILON_TIME seconds.
    static constexpr float EPSILON_DISTANCE = 0.05f;
    static constexpr float EPSILON_TIME = 0.1f;

    using Callback = std::function<void()>;

    // Takes the character's turn rate and acceleration, sets the agent's speed, acceleration and
    // angular speed from them, and follows upgrades of the character's speed at once.
    void SetStats(Character& character, float turnSpeed, float acceleration, float deceleration);
    // The agent's speed back to the character's walking speed.
    void ResetSpeed();

    // One frame of steering: cancels a target movement, eases the speed fraction towards
    // `speedPercent`, turns towards `direction` at the turn rate and walks where it faces.
    void Move(glm::vec3 direction, float speedPercent);
    // Walks to `position` along the mesh. A call during a movement replaces the target and both
    // callbacks (the old ones are never called), calls the new onCancel at once and keeps the
    // walk going; the new onComplete still comes on arrival. Either callback may be empty.
    void MoveOnTarget(glm::vec3 position, Callback onComplete, Callback onCancel);
    // Ends a target movement in progress with its cancel call; nothing otherwise.
    void TryKillMovement();

    // Walking speed in units per second; 0 without a character or speed value.
    float Speed() const;
    // The agent's speed along its path while moving to a target; otherwise SpeedPercent × Speed.
    float Velocity() const;
    float SpeedPercent = 0;
    bool MovingOnTarget() const { return m_MovingOnTarget; }
    glm::vec3 MovementTarget() const { return m_MovementTarget; }
    float TurnSpeed() const { return m_TurnSpeed; }
    float Acceleration() const { return m_Acceleration; }
    float Deceleration() const { return m_Deceleration; }
    NavAgent* GetAgent() const;

private:
    Routine MovementLoop();
    void EnableAgent();

    Ref<Character> m_Character;
    float m_TurnSpeed = 0, m_Acceleration = 0, m_Deceleration = 0;
    bool m_MovingOnTarget = false;
    glm::vec3 m_MovementTarget{0};
    Callback m_OnMovementComplete, m_OnMovementCanceled;
    RoutineHandle m_MovementLoop;
    Subscription m_SpeedUpgrades;
};

} // namespace mq
