#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace mq {

// An axis-aligned rectangle: its lower-left corner and its size (never negative when made
// by the interface's own maths).
struct UiBox {
    glm::vec2 min{0};
    glm::vec2 size{0};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Centre() const { return min + size * 0.5f; }
    // Edges included, so a point on the border of two touching boxes hits both.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const UiBox&) const = default;

    static UiBox FromCorners(glm::vec2 a, glm::vec2 b) { return {glm::min(a, b), glm::abs(b - a)}; }
    // The part of this box inside `outer`; an empty box at the nearest point when they miss.
    UiBox ClampedTo(const UiBox& outer) const {
        glm::vec2 lo = glm::clamp(min, outer.min, outer.Max());
        glm::vec2 hi = glm::clamp(Max(), outer.min, outer.Max());
        return {lo, glm::max(hi - lo, glm::vec2(0))};
    }
};

} // namespace mq
