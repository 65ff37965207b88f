/*
 * Measures a polyline once, then places nodes on it by distance. Load fills parallel arrays where
 * entry i describes the segment from anchor i to anchor i + 1, and Set looks for the first running
 * sum that reaches the distance. Set does nothing on a path that is not loaded.
 */
#include "game/characters/movement/simple_path.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace mq {

MQ_REGISTER_COMPONENT(SimplePath);

void SimplePath::Load() {
    m_Anchors.clear();
    m_Directions.clear();
    m_Distances.clear();
    m_SumDistances.clear();
    Length = 0;
    if (anchors.size() < 2) {
        Log::Error("Path cannot have less than 2 points");
        return;
    }
    for (const Ref<Node>& anchor : anchors) {
        if (!anchor) {
            Log::Error("Path {} has a missing anchor; it stays unusable", GetNode().Name());
            // No segment has been measured yet, so IsLoaded stays false and Set finds nothing to
            // place on.
            m_Anchors.clear();
            return;
        }
        m_Anchors.push_back(anchor->GetTransform().Position());
    }
    for (size_t i = 0; i + 1 < m_Anchors.size(); ++i) {
        glm::vec3 step = m_Anchors[i + 1] - m_Anchors[i];
        float distance = glm::length(step);
        Length += distance;
        m_Distances.push_back(distance);
        m_SumDistances.push_back(Length);
        // Coinciding anchors still get an entry, which keeps the indexes aligned and avoids
        // dividing by zero.
        m_Directions.push_back(distance > 1e-5f ? step / distance : glm::vec3(0));
    }
}

void SimplePath::Set(Node& target, float traveled, float direction) const {
    for (size_t i = 0; i < m_SumDistances.size(); ++i) {
        if (traveled > m_SumDistances[i]) continue;
        Transform& t = target.GetTransform();
        // With segments of 3 and 5 the sums are 3 and 8, so a distance of 4 lands 5 - (8 - 4) = 1
        // unit past the second anchor.
        t.SetPosition(m_Anchors[i] + m_Directions[i] * (m_Distances[i] - (m_SumDistances[i] - traveled)));
        glm::vec3 forward = m_Directions[i] * direction;
        // A segment of no length has no direction to face; the target keeps its turn.
        if (glm::dot(forward, forward) > 0) t.SetRotation(LookRotation(forward));
        return;
    }
}

} // namespace mq
