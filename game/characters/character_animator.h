#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

class Character;
class MovementController;

// The names of the animation parameters, shared with the authored animation controllers, each
// turned into the controller's parameter id once.
struct CharacterAnimParams {
    int Speed;          // float: fraction of full walking speed, 0 to 1
    int IsCarrying;     // bool
    int Sitting;        // bool
    int IdleEvent;      // trigger: an idle variation
    int IdleEventId;    // int: which variation, 0 or 1
    int IdleEventSpeed; // float: its playback speed
    int Interaction;    // trigger: the hand-over gesture
    int WaveHands;      // trigger: waving

    static const CharacterAnimParams& Get();
};

// Drives a character's animation: the walking speed every frame, the carry pose with both
// hands pinned to the carried pile, sitting, the hand-over gesture, an idle variation now and
// then, and the player's footsteps. It sits on a child object of the character, next to the
// Animator.
class CharacterAnimator : public Component {
    MQ_COMPONENT(CharacterAnimator)
public:
    static void Describe(Fields<CharacterAnimator>& f) { f.Add("Animator", &CharacterAnimator::m_Anim); }

    // Seconds between idle variations, and their playback speeds.
    static constexpr glm::vec2 IdleChangeDelay{15, 25};
    static constexpr glm::vec2 IdleEventSpeed{0.7f, 1.0f};
    // "Speed" is not written this soon after the animator is switched on.
    static constexpr float SPAWN_SETTLE_TIME = 0.1f;
    static constexpr std::string_view FOOT_DOWN_EVENT = "OnFootDown";

    // Keeps the hand targets always; writes "IsCarrying" only when the flag changes.
    void ToggleCarry(bool carrying, Node* left, Node* right);
    void DoSit(bool isSitting);
    void DoInteractionAnim();
    // A footstep of the walking clips: the player's step sound and its walking-speed pace.
    void OnFootDown();

    Animator* GetAnimator() const { return m_Anim.Get(); }
    Character* GetCharacter() const { return m_Character.Get(); }
    float CurrentSpeed() const { return m_CurrentSpeed; }
    bool IsCarrying() const { return m_IsCarrying; }
    Node* LeftTarget() const { return m_Left.Get(); }
    Node* RightTarget() const { return m_Right.Get(); }

    void OnCreate() override;
    void OnEnable() override;
    void OnLateTick(float dt) override;

private:
    void SpeedControl();
    void PinHands();
    Routine IdleLoop();

    Ref<Animator> m_Anim;
    Ref<Character> m_Character;
    Ref<MovementController> m_Controller;
    double m_SpawnTime = 0;
    float m_CurrentSpeed = 0;
    bool m_IsCarrying = false;
    Ref<Node> m_Left, m_Right;
    Subscription m_AnimationEvents, m_HandPass;
};

} // namespace mq
