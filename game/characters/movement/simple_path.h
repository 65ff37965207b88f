#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// A polyline through authored anchor points, measured once by Load. Things are placed on it by
// the distance travelled from the first anchor (the delivery truck's road).
class SimplePath : public Component {
    MQ_COMPONENT(SimplePath)
public:
    std::vector<Ref<Node>> anchors; // in order, at least two
    static void Describe(Fields<SimplePath>& f) { f.Add("anchors", &SimplePath::anchors); }

    float Length = 0;

    // Copies the anchors' world positions and measures the segments. With fewer than two
    // anchors it logs an error and the path stays unusable.
    void Load();
    bool IsLoaded() const { return !m_Distances.empty(); }

    // Puts `target` `traveled` units along the path, facing along the segment it lies on
    // (`direction` +1 forwards, -1 backwards). Past the end nothing changes.
    void Set(Node& target, float traveled, float direction) const;

    size_t SegmentCount() const { return m_Distances.size(); }

private:
    std::vector<glm::vec3> m_Anchors;
    std::vector<glm::vec3> m_Directions;
    std::vector<float> m_Distances;
    std::vector<float> m_SumDistances;
};

} // namespace mq
