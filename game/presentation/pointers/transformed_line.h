#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/effects/line_renderer.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// A line drawn through points of the level in order, kept on them as they move: the line on
// the same object gets one point per anchor on the first frame, and every frame each point is
// put on its anchor. An anchor that is gone leaves its point where it was last.
class TransformedLine : public Component {
    MQ_COMPONENT(TransformedLine)
public:
    std::vector<Ref<Node>> anchors;
    static void Describe(Fields<TransformedLine>& f) { f.Add("anchors", &TransformedLine::anchors); }

    void OnStart() override;
    void OnLateTick(float dt) override;

private:
    Ref<LineRenderer> m_Line;
    std::vector<glm::vec3> m_Points; // one per anchor
};

} // namespace mq
