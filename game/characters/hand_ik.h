#pragma once
#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

// Pins both hands of a figure to two points, every frame (a figure holding a fixed prop).
class HandIK : public Component {
    MQ_COMPONENT(HandIK)
public:
    Ref<Node> left;
    Ref<Node> right;
    Ref<Animator> anim; // the one on this object when not set
    static void Describe(Fields<HandIK>& f) {
        f.Add("left", &HandIK::left).Add("right", &HandIK::right).Add("anim", &HandIK::anim);
    }

    void OnCreate() override;

private:
    void PinHands();
    Subscription m_HandPass;
};

} // namespace mq
