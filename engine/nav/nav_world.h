#pragma once
#include <memory>
#include <vector>

#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_mesh.h"
#include "engine/scene/scene.h"

namespace mq {

class NavAgent;
class NavGate;

// The scene's navigation: the level's mesh and the crowd of agents walking on it. Steps once
// per frame, after the routines and before the late ticks, in game time.
class NavWorld : public SceneService {
public:
    explicit NavWorld(Scene& scene);
    ~NavWorld() override;

    // Builds the level's mesh from its authored geometry plus every gate of the scene, and
    // puts walking agents back on it. False (the old mesh is dropped) when nothing is walkable.
    bool Build(const NavGeometry& geometry);
    NavMesh* Mesh() const { return m_Mesh.get(); }
    NavCrowd* Crowd() const { return m_Crowd.get(); }

    void Step(float dt);

    size_t AgentCount() const { return m_Agents.size(); }

private:
    friend class NavAgent;
    friend class NavGate;
    void Add(NavAgent& agent);
    void Remove(NavAgent& agent);
    void AddGate(NavGate& gate);
    void RemoveGate(NavGate& gate);
    void GateChanged(NavGate& gate);

    Scene& m_Scene;
    std::unique_ptr<NavMesh> m_Mesh;
    std::unique_ptr<NavCrowd> m_Crowd;
    std::vector<NavAgent*> m_Agents;
    std::vector<NavGate*> m_Gates;
};

} // namespace mq
