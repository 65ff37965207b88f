/*
 * Ties a scene node to the crowd of its NavWorld. SetDestination joins the crowd if needed and
 * Leave takes the agent out; m_CrowdId, -1 while outside, tells the path queries whether there is
 * a walk to ask about.
 */
#include "engine/nav/nav_agent.h"

#include "engine/core/log.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(NavAgent);

void NavAgent::OnEnable() {
    if (Scene* scene = GetScene()) scene->Service<NavWorld>().Add(*this);
}

void NavAgent::OnDisable() {
    // Leave reaches the crowd through m_World, so it runs before the agent is removed from that
    // world.
    Leave();
    if (m_World) m_World->Remove(*this);
}

bool NavAgent::Usable(const char* what) const {
    if (!m_World || !IsActiveAndEnabled()) {
        Log::Warning("NavAgent on '{}': {} needs the agent enabled on an active node", GetNode().Name(),
                     what);
        return false;
    }
    if (!m_World->Crowd()) {
        Log::Warning("NavAgent on '{}': {} without a navigation mesh", GetNode().Name(), what);
        return false;
    }
    return true;
}

// Does nothing harmful when already outside. m_HasDestination is kept, so Destination still gives
// the last point after a stop.
void NavAgent::Leave() {
    if (m_World && m_World->Crowd() && m_CrowdId >= 0) m_World->Crowd()->Leave(m_CrowdId);
    m_CrowdId = -1;
    m_Velocity = glm::vec3(0);
}

bool NavAgent::SetDestination(glm::vec3 target) {
    if (!Usable("a destination")) return false;
    NavCrowd& crowd = *m_World->Crowd();
    // An agent already walking keeps its place in the crowd and just gets a new target.
    if (m_CrowdId < 0) {
        m_CrowdId = crowd.Join(GetTransform().Position(), Params());
        if (m_CrowdId < 0) return false;
        m_Synced = GetTransform().LocalPosition();
    }
    // A refused target also ends any walk already under way.
    if (!crowd.SetTarget(m_CrowdId, target)) {
        Leave();
        return false;
    }
    m_Destination = crowd.Target(m_CrowdId);
    m_HasDestination = true;
    return true;
}

glm::vec3 NavAgent::Destination() const {
    return m_HasDestination ? m_Destination : GetTransform().Position();
}

void NavAgent::ResetPath() {
    Leave();
}

bool NavAgent::HasPath() const {
    return m_CrowdId >= 0 && m_World->Crowd()->HasTarget(m_CrowdId) &&
           !m_World->Crowd()->PathPending(m_CrowdId);
}

bool NavAgent::PathPending() const {
    return m_CrowdId >= 0 && m_World->Crowd()->PathPending(m_CrowdId);
}

bool NavAgent::PathPartial() const {
    return m_CrowdId >= 0 && m_World->Crowd()->PathPartial(m_CrowdId);
}

float NavAgent::RemainingDistance() const {
    return m_CrowdId >= 0 ? m_World->Crowd()->RemainingDistance(m_CrowdId) : 0.0f;
}

void NavAgent::Move(glm::vec3 offset) {
    if (!Usable("a move")) return;
    Transform& t = GetTransform();
    glm::vec3 from = t.Position();
    glm::vec3 to = m_World->Mesh()->MoveAlongSurface(from, from + offset);
    t.SetPosition(to);
    m_Synced = t.LocalPosition();
    // The crowd keeps its own position for a walking agent, so it must be told, or the walk would
    // go on from the old place.
    if (m_CrowdId >= 0) m_World->Crowd()->Teleport(m_CrowdId, to);
}

} // namespace mq
