/*
 * Copies the anchors' positions into a line renderer, once at the start to set the number of
 * points and then on each late tick.
 */
#include "game/presentation/pointers/transformed_line.h"

#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace mq {

MQ_REGISTER_COMPONENT(TransformedLine);

void TransformedLine::OnStart() {
    m_Line = GetComponent<LineRenderer>();
    if (!m_Line) {
        Log::Error("TransformedLine {} has no line to draw", GetNode().Name());
        return;
    }
    // The points are the anchors' world positions, so the line must not apply its own transform to
    // them.
    m_Line->worldSpace = true;
    m_Line->SetPositionCount(static_cast<int>(anchors.size()));
    m_Points.assign(anchors.size(), glm::vec3(0));
    for (size_t i = 0; i < anchors.size(); ++i)
        if (const Node* anchor = anchors[i].Get()) m_Points[i] = anchor->GetTransform().Position();
}

// Late, so the line meets its anchors where this frame has moved them.
void TransformedLine::OnLateTick(float) {
    LineRenderer* line = m_Line.Get();
    if (!line) return;
    // The number of points is fixed at the start: anchors added later get none, and removed ones
    // leave theirs in place.
    for (size_t i = 0; i < m_Points.size(); ++i) {
        if (const Node* anchor = i < anchors.size() ? anchors[i].Get() : nullptr)
            m_Points[i] = anchor->GetTransform().Position();
        line->SetPosition(static_cast<int>(i), m_Points[i]);
    }
}

} // namespace mq
