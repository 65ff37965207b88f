#include "game/characters/rope/rope_solver.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace mq {

void RopeSolver::Simulate(PointData& data, float deltaTime) {
    std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    const size_t n = segments.size();
    if (n < 2) return;
    const float fullLength = data.FullLength;
    const glm::vec3 fall = data.Gravity * deltaTime; // a displacement per second, not an acceleration
    const float last = static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        PhysicsSegment& s = segments[i];
        float keep = 1.0f - data.Drag * EvaluateRopeCurve(data.DragCurve, static_cast<float>(i) / last);
        glm::vec3 next = s.PosNow + (s.PosNow - s.PosOld) * keep + fall;
        next.y = std::max(data.MinY, next.y);
        s.PosOld = s.PosNow;
        s.PosNow = next;
    }
    const float segLength = fullLength / last;
    for (int pass = 0; pass < data.ConstApplyCount; ++pass)
        Constraints(data, segLength);
}

void RopeSolver::Constraints(PointData& data, float segLength) {
    std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    const size_t n = segments.size();
    if (n == 0) return;
    PhysicsSegment* s = segments.data();
    s[0].PosNow = s[0].PosOld = data.StartPoint;
    // Coinciding neighbours have no direction between them; the upper one is pushed straight up,
    // as in the rope's rest shape.
    const glm::vec3 apart(0, -1, 0);
    for (size_t i = 1; i < n; ++i) {
        glm::vec3& a = s[i - 1].PosNow;
        glm::vec3& b = s[i].PosNow;
        glm::vec3 d = a - b;
        float len = glm::length(d);
        float stretch = len - segLength;
        glm::vec3 move = len > 0 ? d * (stretch / len) : apart * stretch;
        if (i == 1) {
            b += move; // the base is pinned, so the whole correction goes to the upper point
        } else {
            move *= 0.5f;
            a -= move;
            b += move;
        }
    }
}

bool RopeSolver::ComputeOffsetPoints(PointData& data) {
    const std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    std::vector<TwinPointData>& twins = *data.TwinPointDatas;
    std::vector<OffsetPoint>& offsets = *data.OffsetPoints;
    const size_t pairs = std::min(segments.empty() ? 0 : segments.size() - 1, twins.size());
    for (size_t i = 0; i < pairs; ++i) {
        glm::vec3 d = segments[i + 1].PosNow - segments[i].PosNow;
        float len = glm::length(d);
        twins[i].Direction = len > 0 ? d / len : glm::vec3(0, 1, 0);
        twins[i].Length = len;
    }

    float height = 0; // of the current item along the rope
    float below = 0;  // rope length below pair `pair`
    size_t pair = 0;
    bool placedAll = true;
    for (OffsetPoint& point : offsets) {
        bool placed = false;
        for (size_t i = pair; i < pairs; ++i) {
            float end = below + twins[i].Length;
            if (height <= end) {
                glm::vec3 dir = twins[i].Direction;
                point.Position = segments[i].PosNow + dir * (height - below);
                point.Rotation = LookRotation(glm::cross(data.Forward, dir), dir);
                pair = i;
                height += point.VerticalSize;
                placed = true;
                break;
            }
            below = end;
        }
        if (!placed) {
            // The rope is too short: this item and every one above it keep their last placement.
            placedAll = false;
            break;
        }
    }
    if (data.NotEnoughLength) *data.NotEnoughLength = !placedAll;
    return placedAll;
}

void RopeSolver::Process(PointData& data, float deltaTime) {
    Simulate(data, deltaTime);
    ComputeOffsetPoints(data);
    if (data.Callback) data.Callback();
}

} // namespace mq
