/*
 * Supplies the rope tests with ropes, solver input and comparisons. StraightRope makes points at
 * rest; RopeRequest takes such a list, owns the other arrays the solver works on and wires a
 * PointData to them; ExpectNear and IsFinite check what comes back. FakeTargets plays the items of
 * a pile, handing out sizes and recording placements without a scene.
 */
#pragma once
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "game/rope/rope_body.h"

namespace mq::test {

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

inline bool IsFinite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A pile's items as plain records: sizes in, placements out.
class FakeTargets : public RopeTargets {
public:
    struct Item {
        float size = 0.5f;
        bool sent = false;
        // Counts calls to Place, so a repeated placement shows even when the position stays the
        // same.
        int placed = 0;
        glm::vec3 position{0};
        glm::quat rotation = glm::identity<glm::quat>();
    };
    std::vector<Item> items;

    explicit FakeTargets(int count = 0, float size = 0.5f) : items(static_cast<size_t>(count), Item{size}) {}

    int Count() const override { return static_cast<int>(items.size()); }
    float VerticalSize(int index) const override { return items.at(static_cast<size_t>(index)).size; }
    bool IsBeingSent(int index) const override { return items.at(static_cast<size_t>(index)).sent; }
    void Place(int index, glm::vec3 position, glm::quat rotation) override {
        Item& item = items.at(static_cast<size_t>(index));
        ++item.placed;
        item.position = position;
        item.rotation = rotation;
    }
    int TotalPlaced() const {
        int total = 0;
        for (const Item& item : items)
            total += item.placed;
        return total;
    }
};

// A rope standing or lying along `direction` from `base`, `count` points `spacing` apart, at rest.
inline std::vector<PhysicsSegment> StraightRope(glm::vec3 base, glm::vec3 direction, int count,
                                                float spacing) {
    std::vector<PhysicsSegment> rope(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The gap is spacing times the length of direction, so pass a unit vector to get spacing
        // itself. A spacing of 0 puts every point on base.
        rope[i].PosNow = base + direction * (spacing * static_cast<float>(i));
        rope[i].PosOld = rope[i].PosNow;
    }
    return rope;
}

// A request over test-owned arrays.
struct RopeRequest {
    std::vector<PhysicsSegment> segments;
    std::vector<TwinPointData> twins;
    std::vector<OffsetPoint> offsets;
    Curve curve;
    bool notEnoughLength = false;
    PointData data;

    explicit RopeRequest(std::vector<PhysicsSegment> rope) : segments(std::move(rope)) {
        // One pair fewer than points; the check keeps 0 - 1 from wrapping round to a huge size.
        twins.resize(segments.empty() ? 0 : segments.size() - 1);
        data.PhysicsSegments = &segments;
        data.TwinPointDatas = &twins;
        data.OffsetPoints = &offsets;
        data.NotEnoughLength = &notEnoughLength;
        data.DragCurve = &curve;
        data.StartPoint = segments.empty() ? glm::vec3(0) : segments[0].PosNow;
    }
    // The data member holds addresses of this object's own members, so a copy would still work on
    // the original's arrays. Growing the vectors is fine, as the pointers go to the vectors and
    // not to their elements.
    RopeRequest(const RopeRequest&) = delete;
    RopeRequest& operator=(const RopeRequest&) = delete;
};

} // namespace mq::test
