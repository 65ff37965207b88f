#include "engine/nav/nav_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_gate.h"
#include "engine/scene/node.h"
#include "engine/scene/transform.h"

namespace mq {

namespace {
constexpr float TURN_MIN_SPEED = 0.05f; // slower than this the walk has no direction worth facing

// The turn about the up axis that faces the horizontal unit direction `d` (x, z).
glm::quat Heading(glm::vec2 d) {
    // Half-angle forms of the yaw whose cosine is d.z and sine d.x.
    float c = std::sqrt(std::max(0.0f, (1 + d.y) * 0.5f));
    float s = std::copysign(std::sqrt(std::max(0.0f, (1 - d.y) * 0.5f)), d.x);
    return glm::quat(c, 0, s, 0);
}

// Turns about the up axis from `rotation` towards `direction` by at most `maxDegrees`, leaving
// the node upright. False when it already faces that way.
bool TurnTowards(glm::quat rotation, glm::vec2 direction, float maxDegrees, glm::quat& out) {
    glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    glm::vec2 d = glm::normalize(direction);
    glm::vec2 f(forward.x, forward.z);
    float flat = glm::length(f);
    if (flat < 1e-4f) {
        out = Heading(d);
        return true;
    }
    f /= flat;
    float cosDelta = glm::dot(f, d);
    if (cosDelta > 1 - 1e-7f && std::abs(forward.y) < 1e-4f) return false;
    float maxRadians = glm::radians(maxDegrees);
    if (cosDelta >= std::cos(maxRadians)) {
        out = Heading(d);
    } else {
        float sinDelta = d.x * f.y - d.y * f.x;
        out = glm::angleAxis(std::copysign(maxRadians, sinDelta), glm::vec3(0, 1, 0)) * Heading(f);
    }
    return true;
}
} // namespace

NavWorld::NavWorld(Scene& scene) : m_Scene(scene) {
    m_Scene.AddPhaseWork(FramePhase::Tweens, [this] { Step(m_Scene.DeltaTime()); });
}

NavWorld::~NavWorld() {
    for (NavAgent* agent : m_Agents) {
        agent->m_World = nullptr;
        agent->m_CrowdId = -1;
    }
    for (NavGate* gate : m_Gates)
        gate->m_World = nullptr;
}

bool NavWorld::Build(const NavGeometry& geometry) {
    // Walks in progress are taken up again on the new mesh.
    std::vector<NavAgent*> walking;
    for (NavAgent* agent : m_Agents)
        if (agent->m_CrowdId >= 0) {
            walking.push_back(agent);
            agent->m_CrowdId = -1;
        }
    m_Crowd.reset();

    NavGeometry full = geometry;
    for (NavGate* gate : m_Gates) {
        gate->m_Gate = static_cast<int>(full.gates.size());
        full.gates.push_back(gate->Box());
    }
    m_Mesh = NavMesh::Build(full);
    if (!m_Mesh) {
        for (NavGate* gate : m_Gates)
            gate->m_Gate = -1;
        for (NavAgent* agent : walking)
            agent->m_Velocity = glm::vec3(0);
        return false;
    }
    for (NavGate* gate : m_Gates) {
        if (gate->m_Gate >= m_Mesh->GateCount())
            gate->m_Gate = -1;
        else
            m_Mesh->SetGateOpen(gate->m_Gate, !gate->m_Closed);
    }
    m_Crowd = std::make_unique<NavCrowd>(*m_Mesh, std::max<int>(64, static_cast<int>(m_Agents.size())));
    for (NavAgent* agent : walking) {
        agent->m_Velocity = glm::vec3(0);
        agent->SetDestination(agent->m_Destination);
    }
    return true;
}

void NavWorld::Add(NavAgent& agent) {
    agent.m_World = this;
    agent.m_WorldSlot = m_Agents.size();
    m_Agents.push_back(&agent);
}

void NavWorld::Remove(NavAgent& agent) {
    size_t slot = agent.m_WorldSlot;
    if (slot >= m_Agents.size() || m_Agents[slot] != &agent) return;
    m_Agents[slot] = m_Agents.back();
    m_Agents[slot]->m_WorldSlot = slot;
    m_Agents.pop_back();
    agent.m_World = nullptr;
}

void NavWorld::AddGate(NavGate& gate) {
    gate.m_World = this;
    m_Gates.push_back(&gate);
}

void NavWorld::RemoveGate(NavGate& gate) {
    std::erase(m_Gates, &gate);
    gate.m_World = nullptr;
}

void NavWorld::GateChanged(NavGate& gate) {
    if (m_Mesh && gate.m_Gate >= 0) m_Mesh->SetGateOpen(gate.m_Gate, !gate.m_Closed);
}

void NavWorld::Step(float dt) {
    if (!m_Crowd || m_Crowd->Count() == 0) return;
    for (NavAgent* agent : m_Agents) {
        if (agent->m_CrowdId < 0) continue;
        m_Crowd->SetParams(agent->m_CrowdId, agent->Params());
        // Someone else moved the node since this agent last did: walk on from there. (The
        // local position is what a write changes; reading it costs no matrix work.)
        Transform& t = agent->GetTransform();
        if (t.LocalPosition() != agent->m_Synced) {
            m_Crowd->Teleport(agent->m_CrowdId, t.Position());
            agent->m_Synced = t.LocalPosition();
        }
    }

    m_Crowd->Update(dt);

    // Walkers usually share a parent: work out its placement once for all of them.
    const Transform* parent = nullptr;
    bool known = true; // the root's placement, to start with
    glm::mat4 toParent(1);
    glm::quat parentRotation(1, 0, 0, 0);
    for (NavAgent* agent : m_Agents) {
        int id = agent->m_CrowdId;
        if (id < 0) continue;
        Transform& t = agent->GetTransform();
        if (!known || t.Parent() != parent) {
            known = true;
            parent = t.Parent();
            toParent = parent ? parent->WorldToLocal() : glm::mat4(1);
            parentRotation = parent ? parent->Rotation() : glm::quat(1, 0, 0, 0);
        }
        glm::vec3 velocity = m_Crowd->Velocity(id);
        glm::vec2 flat(velocity.x, velocity.z);
        glm::quat turned;
        if (glm::dot(flat, flat) > TURN_MIN_SPEED * TURN_MIN_SPEED &&
            TurnTowards(parentRotation * t.LocalRotation(), flat, agent->angularSpeed * dt, turned))
            t.SetLocalRotation(glm::inverse(parentRotation) * turned);
        t.SetLocalPosition(glm::vec3(toParent * glm::vec4(m_Crowd->Position(id), 1)));
        agent->m_Synced = t.LocalPosition();
        agent->m_Velocity = velocity;
        if (&t == parent) known = false; // a walker carrying another walker moved
        if (m_Crowd->HasArrived(id)) agent->Leave();
    }
}

} // namespace mq
