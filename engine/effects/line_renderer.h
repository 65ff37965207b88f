#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace mq {

class EffectsSystem;

// A flat band through a list of points, `width` wide and turned towards the camera when drawn.
// Points are world positions, or positions in the node's space when not `worldSpace`.
class LineRenderer : public Component {
    MQ_COMPONENT(LineRenderer)
public:
    std::vector<glm::vec3> positions;
    float width = 0.1f;
    glm::vec4 colour{1, 1, 1, 1};
    bool worldSpace = true;
    bool loop = false; // joins the last point back to the first

    static void Describe(Fields<LineRenderer>& f) {
        f.Add("positions", &LineRenderer::positions);
        f.Add("width", &LineRenderer::width);
        f.Add("colour", &LineRenderer::colour);
        f.Add("worldSpace", &LineRenderer::worldSpace);
        f.Add("loop", &LineRenderer::loop);
    }

    size_t PositionCount() const { return positions.size(); }
    // New points start at the origin; a negative count counts as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are refused with an error in the log.
    void SetPosition(int index, glm::vec3 p);
    glm::vec3 Position(int index) const;
    // Point i in the world.
    glm::vec3 WorldPoint(size_t i) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    EffectsSystem* m_Effects = nullptr;
};

} // namespace mq
