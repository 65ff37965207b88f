#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/slot_pool.h"
#include "engine/nav/nav_mesh.h"

class dtCrowd;

namespace mq {

// How one agent walks.
struct NavAgentParams {
    float radius = 0.3f;
    float height = 1.8f;
    float speed = 3.5f;        // top speed, m/s
    float acceleration = 8.0f; // m/s²
    // Steer around and keep apart from other walking agents. Off, agents walk through each
    // other and nothing can keep one from its target.
    bool avoidOthers = false;

    bool operator==(const NavAgentParams&) const = default;
};

// The agents that are walking a path over one mesh, moved together each frame. An agent's id
// is its slot in the crowd, kept for as long as it is in the crowd and handed to the next
// agent once it leaves; the crowd grows when it is full.
class NavCrowd {
public:
    // How close to its target an agent must come before it is put exactly on it.
    static constexpr float ARRIVE_DISTANCE = 0.02f;

    explicit NavCrowd(const NavMesh& mesh, int capacity = 64);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    const NavMesh& Mesh() const { return m_Mesh; }

    // Places an agent at the surface point nearest `position`. -1 when the mesh has no surface.
    int Join(glm::vec3 position, const NavAgentParams& params);
    void Leave(int id);
    bool Contains(int id) const { return id >= 0 && m_Slots.IsLiveAt(static_cast<uint32_t>(id)); }
    int Count() const { return static_cast<int>(m_Slots.Count()); }

    void SetParams(int id, const NavAgentParams& params);
    // Walk to the surface point nearest `target`. False when there is none.
    bool SetTarget(int id, glm::vec3 target);
    // Stops at once and forgets the target.
    void ClearTarget(int id);
    // Puts the agent somewhere else (snapped to the surface); a target it had is kept.
    void Teleport(int id, glm::vec3 position);

    void Update(float dt);

    glm::vec3 Position(int id) const;
    glm::vec3 Velocity(int id) const;
    bool HasTarget(int id) const { return Contains(id) && m_Slots[id].hasTarget; }
    glm::vec3 Target(int id) const { return Contains(id) ? m_Slots[id].target : glm::vec3(0); }
    // The path is still being searched.
    bool PathPending(int id) const;
    // The target could not be reached: the agent walks to the closest point it can reach.
    bool PathPartial(int id) const;
    // Set by the update in which the agent came to rest on its target; the target is then gone.
    bool HasArrived(int id) const { return Contains(id) && m_Slots[id].arrived; }
    // Along the path still to walk; the straight distance while the path is searched.
    float RemainingDistance(int id) const;

    dtCrowd& Detour() { return *m_Crowd; }

private:
    struct Slot {
        int index = -1; // in the library's crowd
        NavAgentParams params;
        glm::vec3 target{0};
        NavPolyRef targetPoly = 0;
        bool hasTarget = false;
        bool arrived = false;
    };

    bool Init(int capacity);
    void Grow();
    int Place(glm::vec3 position, const NavAgentParams& params);
    void Request(Slot& slot);

    const NavMesh& m_Mesh;
    dtCrowd* m_Crowd = nullptr;
    int m_Capacity = 0;
    SlotPool<Slot> m_Slots;
};

} // namespace mq
