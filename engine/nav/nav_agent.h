#pragma once
#include <glm/glm.hpp>

#include "engine/nav/nav_crowd.h"
#include "engine/scene/component.h"

namespace mq {

class NavWorld;

// Walks its node over the navigation mesh. Sent to a destination it follows a path and turns
// the node towards where it goes; it can also be pushed by an offset along the surface. It
// never leaves the mesh, and it writes the node's placement only while it moves it: at rest
// it leaves the node alone, and wherever the node was put (while at rest, disabled or
// inactive) is where its next walk starts.
class NavAgent : public Component {
    MQ_COMPONENT(NavAgent)
public:
    float radius = 0.3f;
    float height = 1.8f;
    float speed = 3.5f;          // m/s
    float acceleration = 8.0f;   // m/s²
    float angularSpeed = 120.0f; // degrees per second
    bool avoidOthers = false;

    static void Describe(Fields<NavAgent>& f) {
        f.Add("radius", &NavAgent::radius);
        f.Add("height", &NavAgent::height);
        f.Add("speed", &NavAgent::speed);
        f.Add("acceleration", &NavAgent::acceleration);
        f.Add("angularSpeed", &NavAgent::angularSpeed);
        f.Add("avoidOthers", &NavAgent::avoidOthers);
    }

    // Walks to the surface point nearest `target`, from wherever the node is now. False (with
    // a warning) when the agent is not enabled and active or the level has no mesh.
    bool SetDestination(glm::vec3 target);
    // The snapped point of the last destination; the node's position when there was none.
    glm::vec3 Destination() const;
    // Stops where it is.
    void ResetPath();
    // Walking a path that has been found.
    bool HasPath() const;
    // A destination was set and its path is still being searched.
    bool PathPending() const;
    // The destination cannot be reached; the walk ends at the closest reachable point.
    bool PathPartial() const;
    // Still to walk along the path; 0 at rest.
    float RemainingDistance() const;
    // Slides the node by `offset` over the surface, stopping along edges. Does not turn it.
    void Move(glm::vec3 offset);
    // Of the walk along a path; zero at rest and for moves by an offset.
    glm::vec3 Velocity() const { return m_Velocity; }

    NavAgentParams Params() const { return {radius, height, speed, acceleration, avoidOthers}; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    bool Usable(const char* what) const;
    void Leave();

    NavWorld* m_World = nullptr;
    size_t m_WorldSlot = 0;
    int m_CrowdId = -1;    // walking a path while in the crowd
    glm::vec3 m_Synced{0}; // the node's local position as this agent last left it
    glm::vec3 m_Destination{0};
    bool m_HasDestination = false;
    glm::vec3 m_Velocity{0};
};

} // namespace mq
