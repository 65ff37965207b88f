/*
 * Shows an arrow that bounces over a target and can also spin and pulse. Turn restarts or stops
 * the tweens on motionObject, which move it in its local space, while OnLateTick places the
 * arrow's own node at the target plus its offsets. Without a target the arrow stays where it is.
 */
#include "game/tutorial/pointing_arrow.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(PointingArrow);

void PointingArrow::ShowVisuals(bool show) {
    if (Node* model = motionObject.Get()) model->SetActive(show);
}

bool PointingArrow::VisualsShown() const {
    const Node* model = motionObject.Get();
    return model && model->IsActiveSelf() && GetNode().IsActiveSelf();
}

void PointingArrow::Turn(bool active) {
    GetNode().SetActive(active);
    // Old tweens are stopped whether turning on or off, so turning on twice does not stack a
    // second bounce on the first.
    KillAnimations();
    Node* model = motionObject.Get();
    if (!model || !active) return;
    // The rest height is read once, so turning the arrow on again mid-bounce never lifts it.
    if (!m_HasRestHeight) {
        m_InitialLocalPositionY = model->GetTransform().LocalPosition().y;
        m_HasRestHeight = true;
    }
    // A killed bounce can leave the model partway up, so its height is put back before the top is
    // derived from it.
    glm::vec3 rest = model->GetTransform().LocalPosition();
    rest.y = m_InitialLocalPositionY;
    model->GetTransform().SetLocalPosition(rest);

    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    const glm::vec3 top = rest + glm::vec3(0, height, 0);
    m_MoveSequence = tweens.CreateSequence(model);
    // Each loop rises for 70% of loopTime and falls for 30%: 0.7 s and 0.3 s when loopTime is 1.
    // It ends at the rest height, so the restart shows no jump.
    m_MoveSequence
        .Append(tweens.Move(*model, top, 0.7f * loopTime, Space::Local).SetAxes(AXIS_Y).SetEase(upMotionEase))
        .Append(
            tweens.Move(*model, rest, 0.3f * loopTime, Space::Local).SetAxes(AXIS_Y).SetEase(downMotionEase))
        .SetLoops(-1, LoopMode::Restart);
    // Incremental looping goes on from the angle reached, so a full turn takes two loops, 2 *
    // rotationTime.
    if (rotate)
        tweens.Turn(*model, glm::vec3(0, 1, 0), 180.0f, rotationTime)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopMode::Incremental);
    if (scale)
        tweens.Scale(*model, scalingAmount, loopTime).SetEase(scalingEase).SetLoops(-1, LoopMode::Yoyo);
}

void PointingArrow::OnLateTick(float) {
    const Node* target = m_Target.Get();
    if (!target) return;
    GetTransform().SetPosition(target->GetTransform().Position() + glm::vec3(0, verticalOffset, 0) +
                               m_TargetOffset);
}

void PointingArrow::OnDestroy() {
    KillAnimations();
}

void PointingArrow::KillAnimations() {
    if (Scene* scene = GetScene()) {
        if (Node* model = motionObject.Get()) scene->Service<TweenSystem>().KillAll(*model);
        m_MoveSequence.Kill();
    }
}

} // namespace mq
