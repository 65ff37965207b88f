/*
 * Subscribes to the animator's hand pass on creation; each time it is raised, the points' current
 * world positions and rotations become hand goals at full weight.
 */
#include "game/characters/hand_ik.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(HandIK);

void HandIK::OnCreate() {
    if (!anim) anim = GetComponent<Animator>();
    Animator* a = anim.Get();
    if (!a) {
        Log::Error("HandIK {} has no Animator to drive", GetNode().Name());
        return;
    }
    Ref<HandIK> self = this;
    m_HandPass = a->onHandPass.Subscribe([self] {
        // The subscription outlasts disabling, so the handler checks for that itself, and for the
        // component being gone.
        if (HandIK* ik = self.Get(); ik && ik->IsActiveAndEnabled()) ik->PinHands();
    });
}

void HandIK::PinHands() {
    Animator* a = anim.Get();
    auto pin = [a](Hand hand, const Node* target) {
        // A missing point leaves that hand free rather than pinning it to nowhere.
        if (!target) return;
        a->SetHandGoal(hand, {target->GetTransform().Position(), target->GetTransform().Rotation(), 1, 1});
    };
    pin(Hand::Left, left.Get());
    pin(Hand::Right, right.Get());
}

} // namespace mq
