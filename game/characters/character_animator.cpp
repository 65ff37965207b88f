/*
 * Drives a character's animation from its movement. Each late tick SpeedControl turns the
 * controller's speed into the animator's Speed parameter and keeps it in m_CurrentSpeed, which
 * IdleLoop checks, together with the carry state, before it plays a variation. Two animator events
 * come back the other way: a foot touching down makes the player's step sound and sets the
 * playback pace, and the hand pass pins the hands to the points that ToggleCarry stored.
 */
#include "game/characters/character_animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "game/characters/character.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/player.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(CharacterAnimator);

namespace {
constexpr float FOOTSTEP_MIN_SPEED = 0.1f; // slower steps make no sound
constexpr float PACE_SLOWEST = 0.75f;      // playback speed at the lowest walking speed
constexpr float PACE_FASTEST = 1.5f;       // and at the highest
constexpr float IDLE_MAX_SPEED = 0.05f;    // idle variations only while standing (nearly) still
} // namespace

const CharacterAnimParams& CharacterAnimParams::Get() {
    // The ids are looked up once, on the first call. They are matched to the fields by position,
    // so the order here has to follow the declaration.
    static const CharacterAnimParams params{
        Animator::ParameterId("Speed"),         Animator::ParameterId("IsCarrying"),
        Animator::ParameterId("Sitting"),       Animator::ParameterId("Idle_Event"),
        Animator::ParameterId("Idle_Event_Id"), Animator::ParameterId("Idle_Event_Speed"),
        Animator::ParameterId("Interaction"),   Animator::ParameterId("WaveHands")};
    return params;
}

void CharacterAnimator::OnCreate() {
    if (!m_Anim) m_Anim = GetComponent<Animator>();
    m_Character = GetNode().GetComponentInParent<Character>();
    if (Character* character = m_Character.Get())
        m_Controller = character->Controller();
    else
        Log::Error("CharacterAnimator {} is not below a character", GetNode().Name());
    if (Animator* anim = m_Anim.Get()) {
        // The handlers hold a Ref instead of a bare this, so an event that arrives after the
        // component is gone finds null and is ignored.
        Ref<CharacterAnimator> self = this;
        m_AnimationEvents = anim->onAnimationEvent.Subscribe([self](std::string_view name) {
            if (CharacterAnimator* a = self.Get(); a && name == FOOT_DOWN_EVENT) a->OnFootDown();
        });
        m_HandPass = anim->onHandPass.Subscribe([self] {
            if (CharacterAnimator* a = self.Get()) a->PinHands();
        });
    } else {
        Log::Error("CharacterAnimator {} has no Animator", GetNode().Name());
    }
    // Once per life: a character switched off and on again does no more idle variations.
    StartRoutine(IdleLoop());
}

void CharacterAnimator::OnEnable() {
    // Restarts the settling time whenever the object is switched on, so a character reused from
    // the pool settles again.
    m_SpawnTime = GetScene()->Time();
}

void CharacterAnimator::OnLateTick(float) {
    SpeedControl();
}

void CharacterAnimator::SpeedControl() {
    if (GetScene()->Time() - m_SpawnTime <= SPAWN_SETTLE_TIME) return;
    Animator* anim = m_Anim.Get();
    MovementController* controller = m_Controller.Get();
    if (!anim || !controller) return;
    anim->SetEnabled(true);
    // On the way to a target the value is the share of full speed: 1.5 units per second out of 3
    // gives 0.5, and anything above full speed counts as 1. Otherwise the controller's own
    // SpeedPercent is used as it is.
    float value = controller->MovingOnTarget()
                      ? std::clamp(controller->Velocity() / controller->Speed(), 0.0f, 1.0f)
                      : controller->SpeedPercent;
    // With velocity and speed both 0 the division gives NaN, which passes through clamp because
    // every comparison with it is false, so it has to be caught here.
    if (std::isnan(value)) value = 0;
    m_CurrentSpeed = value;
    anim->SetFloat(CharacterAnimParams::Get().Speed, value);
}

void CharacterAnimator::ToggleCarry(bool carrying, Node* left, Node* right) {
    // Stored ahead of the early return, so a change of hand points while already carrying reaches
    // the next PinHands.
    m_Left = left;
    m_Right = right;
    if (carrying == m_IsCarrying) return;
    m_IsCarrying = carrying;
    if (Animator* anim = m_Anim.Get()) anim->SetBool(CharacterAnimParams::Get().IsCarrying, carrying);
}

void CharacterAnimator::DoSit(bool isSitting) {
    if (Animator* anim = m_Anim.Get()) anim->SetBool(CharacterAnimParams::Get().Sitting, isSitting);
}

void CharacterAnimator::DoInteractionAnim() {
    if (Animator* anim = m_Anim.Get()) anim->SetTrigger(CharacterAnimParams::Get().Interaction);
}

void CharacterAnimator::OnFootDown() {
    auto* player = dynamic_cast<Player*>(m_Character.Get());
    MovementController* controller = m_Controller.Get();
    if (!player || !controller) return; // workers and customers walk silently
    if (controller->SpeedPercent > FOOTSTEP_MIN_SPEED)
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play(SoundType::Walking, player->GetTransform().Position());
    // The walk's pace follows the walking speed between the slowest and the fastest it can be
    // upgraded to.
    const UpgradeInfo* speed = player->Speed();
    Animator* anim = m_Anim.Get();
    if (!speed || !anim) return;
    // Maps the current speed onto the pace range. If the curve runs from 2 to 6 and the value is
    // 4, t is 0.5 and the pace 1.125. A curve with equal ends would divide by zero, so t is 0
    // there and the pace 0.75. As this runs on footsteps, a speed upgrade shows in the pace from
    // the next step.
    const float lowest = speed->valueCurve.Evaluate(0);
    const float highest = speed->valueCurve.Evaluate(static_cast<float>(speed->maxLevel));
    const float t = highest != lowest ? (speed->value - lowest) / (highest - lowest) : 0.0f;
    anim->speed = PACE_SLOWEST + (PACE_FASTEST - PACE_SLOWEST) * t;
}

void CharacterAnimator::PinHands() {
    Animator* anim = m_Anim.Get();
    if (!anim) return;
    auto pin = [anim](Hand hand, const Node* target) {
        // Starts from a fresh goal each time, so a hand without a target does not keep the
        // position and full weights of its last pin.
        HandGoal goal;
        if (target) {
            goal.position = target->GetTransform().Position();
            goal.rotation = target->GetTransform().Rotation();
            goal.positionWeight = goal.rotationWeight = 1;
        }
        anim->SetHandGoal(hand, goal);
    };
    pin(Hand::Left, m_Left.Get());
    pin(Hand::Right, m_Right.Get());
}

Routine CharacterAnimator::IdleLoop() {
    const CharacterAnimParams& params = CharacterAnimParams::Get();
    for (;;) {
        Random& random = GetScene()->GetRandom();
        co_await WaitSeconds{random.Range(IdleChangeDelay.x, IdleChangeDelay.y)};
        // Fetched again after each wait, since the animator may have gone in the meantime. A
        // skipped turn goes back to the wait at the top, so the loop does not spin.
        Animator* anim = m_Anim.Get();
        if (!anim || m_CurrentSpeed >= IDLE_MAX_SPEED || m_IsCarrying) continue;
        anim->SetInt(params.IdleEventId, GetScene()->GetRandom().Range(0, 2));
        anim->SetFloat(params.IdleEventSpeed,
                       GetScene()->GetRandom().Range(IdleEventSpeed.x, IdleEventSpeed.y));
        // Fired last, so the variation's id and speed are already in place when the trigger is
        // seen.
        anim->SetTrigger(params.IdleEvent);
    }
}

} // namespace mq
