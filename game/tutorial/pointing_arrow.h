#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace mq {

// The bouncing arrow the tutorial holds over what the player should go to next. It follows
// its target after everything has moved, and its model bobs, spins and pulses as authored.
class PointingArrow : public Component {
    MQ_COMPONENT(PointingArrow)
public:
    float verticalOffset = 0.5f; // height above the target
    float height = 1.0f;         // bounce height
    float loopTime = 0.7f;       // one bounce, seconds
    Ease upMotionEase = Ease::Linear;
    Ease downMotionEase = Ease::InQuart;
    Ref<Node> motionObject; // the animated arrow model
    bool rotate = false;
    float rotationTime = 0.5f; // one half turn, seconds
    bool scale = false;
    float scalingAmount = 0.8f;
    Ease scalingEase = Ease::Linear;
    static void Describe(Fields<PointingArrow>& f) {
        f.Add("verticalOffset", &PointingArrow::verticalOffset)
            .Add("height", &PointingArrow::height)
            .Add("loopTime", &PointingArrow::loopTime)
            .Add("upMotionEase", &PointingArrow::upMotionEase)
            .Add("downMotionEase", &PointingArrow::downMotionEase)
            .Add("motionObject", &PointingArrow::motionObject)
            .Add("rotate", &PointingArrow::rotate)
            .Add("rotationTime", &PointingArrow::rotationTime)
            .Add("scale", &PointingArrow::scale)
            .Add("scalingAmount", &PointingArrow::scalingAmount)
            .Add("scalingEase", &PointingArrow::scalingEase);
    }

    Node* Target() const { return m_Target.Get(); }
    void SetTarget(Node* target, glm::vec3 offset) {
        m_Target = target;
        m_TargetOffset = offset;
    }
    // The model shown or hidden; the arrow keeps following either way.
    void ShowVisuals(bool show);
    bool VisualsShown() const;
    // The arrow on with its bounce (and spin and pulse as authored), or off and still.
    void Turn(bool active);

    void OnLateTick(float dt) override;
    void OnDestroy() override;

private:
    void KillAnimations();

    Ref<Node> m_Target;
    glm::vec3 m_TargetOffset{0};
    float m_InitialLocalPositionY = 0;
    bool m_HasRestHeight = false;
    Sequence m_MoveSequence;
};

} // namespace mq
