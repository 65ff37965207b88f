#include "game/items/inventory/pile_targets.h"

#include "engine/scene/scene.h"

namespace mq {

float PileTargets::VerticalSize(int index) const {
    const Item* item = At(index);
    return item ? item->Config().VerticalSize : 0.0f;
}

bool PileTargets::IsBeingSent(int index) const {
    const Item* item = At(index);
    return !item || item->IsBeingSent();
}

void PileTargets::Place(int index, glm::vec3 position, glm::quat rotation) {
    Item* item = At(index);
    if (!item) return;
    Transform& t = item->GetTransform();
    const Scene* scene = m_Body.GetScene();
    if (item->GetNode().Parent() != &m_Body || !scene) {
        t.SetPositionAndRotation(position, rotation);
        return;
    }
    // The body has moved for this frame before its result is applied, and not again after.
    const int64_t frame = scene->GetClock().frameCount;
    if (frame != m_InvertedFrame) {
        m_InvertedFrame = frame;
        m_WorldToLocal = m_Body.GetTransform().WorldToLocal();
        m_InverseRotation = glm::inverse(m_Body.GetTransform().Rotation());
    }
    t.SetLocalPosition(glm::vec3(m_WorldToLocal * glm::vec4(position, 1)));
    t.SetLocalRotation(m_InverseRotation * rotation);
}

} // namespace mq
