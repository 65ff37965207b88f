#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/nav/nav_geometry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace mq {

// The walkable ground of a level: builds the scene's navigation mesh from the authored floors,
// obstacles and gates when the level is created, before anything is loaded onto it. Obstacles
// may also be given as renderers: each one's box in the world blocks the way.
class LevelNavigation : public Component {
    MQ_COMPONENT(LevelNavigation)
public:
    NavGeometry geometry;
    std::vector<Ref<MeshRenderer>> obstacleRenderers;
    static void Describe(Fields<LevelNavigation>& f) {
        f.Add("geometry", &LevelNavigation::geometry)
            .Add("obstacleRenderers", &LevelNavigation::obstacleRenderers);
    }

    // The authored geometry with the renderers' boxes added.
    NavGeometry FullGeometry() const;
    // Builds the mesh again (after the level changed); false when nothing is walkable.
    bool Build();
    bool IsBuilt() const { return m_Built; }

    void OnCreate() override;

private:
    bool m_Built = false;
};

} // namespace mq
