/*
 * Holds a line's points and lists the line with the scene's EffectsSystem while it is enabled,
 * which is where EffectsMeshBuilder finds it. OnCreate must run before OnEnable and OnDisable,
 * since both use the pointer it stores. Points are kept as given and reach world space only in
 * WorldPoint.
 */
#include "engine/effects/line_renderer.h"

#include "engine/core/log.h"
#include "engine/effects/effects_system.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::OnCreate() {
    m_Effects = &GetScene()->Service<EffectsSystem>();
}
void LineRenderer::OnEnable() {
    m_Effects->Add(*this);
}
void LineRenderer::OnDisable() {
    m_Effects->Remove(*this);
}

void LineRenderer::SetPositionCount(int count) {
    // Existing points survive a resize: going from 2 to 4 adds two at the origin, going back drops
    // the last two.
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0, glm::vec3(0));
}

void LineRenderer::SetPosition(int index, glm::vec3 p) {
    if (index < 0 || static_cast<size_t>(index) >= positions.size()) {
        Log::Error("Line on '{}' has {} points; there is no point {}", GetNode().Name(), positions.size(),
                   index);
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::Position(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= positions.size()) return glm::vec3(0);
    return positions[static_cast<size_t>(index)];
}

glm::vec3 LineRenderer::WorldPoint(size_t i) const {
    glm::vec3 p = i < positions.size() ? positions[i] : glm::vec3(0);
    return worldSpace ? p : GetTransform().TransformPoint(p);
}

} // namespace mq
