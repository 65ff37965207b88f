/*
 * Wraps Detour's crowd behind integer ids that stay the same for as long as an agent is in it. An
 * id names a slot holding the agent's current Detour index, parameters and snapped target, so the
 * agent can be removed and added again, on a teleport or when the crowd is rebuilt larger, without
 * its id changing. Update advances the simulation and then settles agents that reached their
 * targets; the queries read Detour's agent state.
 */
#include "engine/nav/nav_crowd.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "engine/core/log.h"

namespace mq {

namespace {

// Sizes the corner buffer in RemainingDistance; a path with more corners is measured up to the
// last that fits.
constexpr int MAX_CORNERS = 64;

// With avoidance on, a radius of 0.3 gives a neighbour range of 2.4 and a path optimisation range
// of 9. Both type indices are 0 because Init sets up filter 0 and avoidance entry 0.
dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
    dtCrowdAgentParams d{};
    d.radius = std::max(p.radius, 0.01f);
    d.height = std::max(p.height, 0.01f);
    d.maxAcceleration = std::max(p.acceleration, 0.0f);
    d.maxSpeed = std::max(p.speed, 0.0f);
    // The crowd pushes an agent away from every neighbour inside this range; a range of zero
    // leaves it alone.
    d.collisionQueryRange = p.avoidOthers ? d.radius * 8.0f : 0.0f;
    d.pathOptimizationRange = d.radius * 30.0f;
    d.separationWeight = p.avoidOthers ? 2.0f : 0.0f;
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.avoidOthers) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// Covers the time from a request until Detour settles on a valid or failed target.
bool Searching(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

} // namespace

NavCrowd::NavCrowd(const NavMesh& mesh, int capacity) : m_Mesh(mesh) {
    if (!Init(std::max(capacity, 1))) Log::Error("Navigation: the crowd could not be set up");
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(m_Crowd);
}

// Builds the replacement completely before freeing the old crowd, so a failure leaves m_Crowd and
// m_Capacity as they were. dtFreeCrowd accepts null, which covers a failed allocation and the
// first call.
bool NavCrowd::Init(int capacity) {
    dtCrowd* crowd = dtAllocCrowd();
    // The largest radius sizes the neighbour grid and the search box for placing agents.
    float maxRadius = std::max(1.0f, m_Mesh.Config().agentRadius);
    if (!crowd || !crowd->init(capacity, maxRadius, &m_Mesh.Detour())) {
        dtFreeCrowd(crowd);
        return false;
    }
    crowd->getEditableFilter(0)->setIncludeFlags(NavMesh::FLAG_WALK);
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    dtFreeCrowd(m_Crowd);
    m_Crowd = crowd;
    m_Capacity = capacity;
    return true;
}

// The library's crowd has a fixed size: make a bigger one and put everyone back.
void NavCrowd::Grow() {
    struct Saved {
        int slot;
        glm::vec3 position;
    };
    // Positions are copied out first because Init frees the crowd they are read from.
    std::vector<Saved> saved;
    for (uint32_t i = 0; i < m_Slots.Size(); ++i)
        if (m_Slots.IsLiveAt(i)) saved.push_back({static_cast<int>(i), Position(static_cast<int>(i))});
    if (!Init(m_Capacity * 2)) {
        Log::Error("Navigation: the crowd could not grow past {} agents", m_Capacity);
        return;
    }
    // Slots keep their ids but get new Detour indices. Velocities start again from zero and paths
    // are searched anew, as the new crowd knows nothing of the old one.
    for (const Saved& s : saved) {
        Slot& slot = m_Slots[s.slot];
        dtCrowdAgentParams p = ToDetour(slot.params);
        slot.index = m_Crowd->addAgent(&s.position.x, &p);
        if (slot.hasTarget) Request(slot);
    }
}

// Returns a Detour index, not an id, or -1 without a crowd or a mesh point near `position`. A full
// crowd makes addAgent return a negative index; the crowd is then doubled and the agent tried once
// more.
int NavCrowd::Place(glm::vec3 position, const NavAgentParams& params) {
    glm::vec3 start;
    if (!m_Crowd || !m_Mesh.NearestPoint(position, start)) return -1;
    dtCrowdAgentParams p = ToDetour(params);
    int index = m_Crowd->addAgent(&start.x, &p);
    if (index < 0) {
        Grow();
        index = m_Crowd->addAgent(&start.x, &p);
    }
    return index;
}

int NavCrowd::Join(glm::vec3 position, const NavAgentParams& params) {
    int index = Place(position, params);
    // No slot is taken until Detour has accepted the agent, so a failed join leaves nothing to
    // undo.
    if (index < 0) return -1;
    uint32_t id = m_Slots.Acquire().index;
    m_Slots[id] = Slot{index, params};
    return static_cast<int>(id);
}

void NavCrowd::Leave(int id) {
    if (!Contains(id)) return;
    Slot& slot = m_Slots[id];
    m_Crowd->removeAgent(slot.index);
    // Cleared because Update walks over free slots too and must find no agent or target there.
    slot = Slot{};
    m_Slots.Release(m_Slots.IdAt(static_cast<uint32_t>(id)));
}

void NavCrowd::SetParams(int id, const NavAgentParams& params) {
    // Unchanged parameters cost one comparison and do not reach Detour.
    if (!Contains(id) || m_Slots[id].params == params) return;
    m_Slots[id].params = params;
    dtCrowdAgentParams p = ToDetour(params);
    m_Crowd->updateAgentParameters(m_Slots[id].index, &p);
}

void NavCrowd::Request(Slot& slot) {
    m_Crowd->requestMoveTarget(slot.index, slot.targetPoly, &slot.target.x);
}

bool NavCrowd::SetTarget(int id, glm::vec3 target) {
    if (!Contains(id)) return false;
    Slot& slot = m_Slots[id];
    glm::vec3 snapped;
    NavPolyRef poly = 0;
    // On failure the earlier target stays in force. The polygon is stored so that Request can
    // repeat the target after the agent is added again, and PathPartial can compare against it.
    if (!m_Mesh.NearestPoint(target, snapped, &poly)) return false;
    slot.target = snapped;
    slot.targetPoly = poly;
    slot.hasTarget = true;
    slot.arrived = false;
    Request(slot);
    return true;
}

// Unlike Leave, this keeps the agent and its id in the crowd.
void NavCrowd::ClearTarget(int id) {
    if (!Contains(id)) return;
    Slot& slot = m_Slots[id];
    slot.hasTarget = false;
    m_Crowd->resetMoveTarget(slot.index);
    // Stop now rather than coast on the last steering.
    dtCrowdAgent* ag = m_Crowd->getEditableAgent(slot.index);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
}

void NavCrowd::Teleport(int id, glm::vec3 position) {
    if (!Contains(id)) return;
    Slot& slot = m_Slots[id];
    glm::vec3 start;
    // With no mesh point near, the agent stays where it was.
    if (!m_Mesh.NearestPoint(position, start)) return;
    // The library owns an agent's position: take it out and put it back where wanted.
    m_Crowd->removeAgent(slot.index);
    dtCrowdAgentParams p = ToDetour(slot.params);
    slot.index = m_Crowd->addAgent(&start.x, &p); // the place just freed, so it cannot fail
    // The agent just added has no target, so the walk must be requested again.
    if (slot.hasTarget) Request(slot);
}

void NavCrowd::Update(float dt) {
    // Cleared before the early return, so an arrival is reported until the next call, even one
    // with a zero step.
    for (uint32_t id = 0; id < m_Slots.Size(); ++id)
        m_Slots[id].arrived = false;
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative steps.
    if (!m_Crowd || !(dt > 0) || m_Slots.Count() == 0) return;
    m_Crowd->update(dt, nullptr);

    const float climb = m_Mesh.Config().maxClimb;
    for (int id = 0; id < static_cast<int>(m_Slots.Size()); ++id) {
        Slot& slot = m_Slots[static_cast<uint32_t>(id)];
        if (slot.index < 0 || !slot.hasTarget) continue;
        const dtCrowdAgent* ag = m_Crowd->getAgent(slot.index);
        // While the path is still being searched, or has failed, being near the target does not
        // count as arriving.
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        float dx = ag->npos[0] - slot.target.x, dz = ag->npos[2] - slot.target.z;
        if (dx * dx + dz * dz > ARRIVE_DISTANCE * ARRIVE_DISTANCE) continue;
        // Height is tested apart from the ground distance, so an agent on the floor above the
        // target, at the same x and z, has not arrived.
        if (std::abs(ag->npos[1] - slot.target.y) > climb) continue;
        // Close enough: put it exactly on the target and let it rest there.
        slot.hasTarget = false;
        // hasTarget is already false here; otherwise Teleport would request the target again and
        // the agent would not come to rest.
        Teleport(id, slot.target);
        slot.arrived = true;
    }
}

glm::vec3 NavCrowd::Position(int id) const {
    if (!Contains(id)) return glm::vec3(0);
    const float* p = m_Crowd->getAgent(m_Slots[id].index)->npos;
    return glm::vec3(p[0], p[1], p[2]);
}

glm::vec3 NavCrowd::Velocity(int id) const {
    if (!Contains(id)) return glm::vec3(0);
    const float* v = m_Crowd->getAgent(m_Slots[id].index)->vel;
    return glm::vec3(v[0], v[1], v[2]);
}

bool NavCrowd::PathPending(int id) const {
    return HasTarget(id) && Searching(m_Crowd->getAgent(m_Slots[id].index)->targetState);
}

// When a target cannot be reached, Detour still gives a path to the nearest polygon it can reach,
// so a last polygon other than the target's marks a partial path.
bool NavCrowd::PathPartial(int id) const {
    if (!HasTarget(id)) return false;
    const dtCrowdAgent* ag = m_Crowd->getAgent(m_Slots[id].index);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return true;
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
           ag->corridor.getLastPoly() != m_Slots[id].targetPoly;
}

float NavCrowd::RemainingDistance(int id) const {
    if (!HasTarget(id)) return 0;
    const Slot& slot = m_Slots[id];
    const dtCrowdAgent* ag = m_Crowd->getAgent(slot.index);
    glm::vec3 from(ag->npos[0], ag->npos[1], ag->npos[2]);
    // Without a usable path the straight line stands in, which may be shorter than the real walk.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
        return glm::distance(from, slot.target);
    float corners[MAX_CORNERS * 3];
    int count = 0;
    // Turns the corridor's polygons into corner points. It ends at the corridor's own target
    // rather than slot.target, so a partial path is measured to where it really stops.
    m_Mesh.Query().findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), corners, nullptr, nullptr, &count,
                                    MAX_CORNERS);
    float length = 0;
    // From (0,0,0) by corners (3,0,0) and (3,0,4) the sum is 3 + 4 = 7, not the direct 5. With no
    // corners the result is 0.
    glm::vec3 at = from;
    for (int i = 0; i < count; ++i) {
        glm::vec3 next(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
        length += glm::distance(at, next);
        at = next;
    }
    return length;
}

} // namespace mq
