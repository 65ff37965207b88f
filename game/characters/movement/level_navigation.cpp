/*
 * Gives the scene's NavWorld the authored geometry plus one box per obstacle renderer, and
 * remembers whether the build succeeded.
 */
#include "game/characters/movement/level_navigation.h"

#include "engine/core/log.h"
#include "engine/nav/nav_world.h"

namespace mq {

MQ_REGISTER_COMPONENT(LevelNavigation);

NavGeometry LevelNavigation::FullGeometry() const {
    // Works on a copy, so that building again does not pile the renderers' boxes onto the authored
    // obstacles.
    NavGeometry full = geometry;
    for (const Ref<MeshRenderer>& renderer : obstacleRenderers) {
        if (!renderer) continue;
        const Bounds bounds = renderer->WorldBounds();
        full.obstacles.push_back({bounds.Centre(), bounds.Size(), 0});
    }
    return full;
}

bool LevelNavigation::Build() {
    m_Built = GetScene()->Service<NavWorld>().Build(FullGeometry());
    if (!m_Built) Log::Error("LevelNavigation {}: the level has no walkable ground", GetNode().Name());
    return m_Built;
}

void LevelNavigation::OnCreate() {
    Build();
}

} // namespace mq
