/*
 * Integer conversions that saturate instead of overflowing, a rotation about an axis, a number
 * generator whose state the caller holds, and Bézier sampling. Sampling steps a fraction from 0 to
 * 1 and reduces the control points to one point at each step.
 */
#include "game/core/helpers/vector_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "game/core/helpers/truncate.h"

namespace mq {
namespace AddOns {

int Range(glm::ivec2 r, float f) {
    float clamped = f > 1.0f ? 1.0f : (f > 0.0f ? f : 0.0f); // NaN counts as 0
    // The difference is taken in 64 bits because r.y - r.x can exceed the int range. (2, 10) with
    // f 0.3 gives 4.4, hence 4.
    return TruncateTo<int32_t>(static_cast<float>(r.x) + clamped * static_cast<float>(int64_t(r.y) - r.x));
}

int ToMs(float f) {
    return TruncateTo<int32_t>(f * 1000.0f);
}

glm::vec3 ToVector(float angle, glm::vec3 right, glm::vec3 forward) {
    float length = glm::length(right);
    // The negated comparison also catches a NaN length before the division.
    if (!(length > 0.0f)) return forward;
    return glm::angleAxis(glm::radians(angle), -right / length) * forward;
}

float PseudoRandom(int64_t& seed) {
    uint64_t next = static_cast<uint64_t>(seed) * 1664525u + 1013904223u;
    // The signed remainder can be negative, so results run from -1 to 1. Seed 0 becomes 1013904223
    // and returns about 0.472.
    seed = static_cast<int64_t>(next) % 2147483647;
    return static_cast<float>(static_cast<double>(seed) / 2147483647.0);
}

} // namespace AddOns

namespace Extantions {
namespace {

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself, not a sum close to it, lets the sampling loop end on an exact
    // comparison with 1.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// de Casteljau: neighbours are replaced by the point a fraction t between them until one is left.
glm::vec3 BezierPoint(const std::vector<glm::vec3>& points, float t, std::vector<glm::vec3>& work) {
    work.assign(points.begin(), points.end());
    for (size_t n = work.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            work[i] = work[i] + (work[i + 1] - work[i]) * t;
    return work[0];
}

} // namespace

std::vector<glm::vec3> BezierSmoothing(const std::vector<glm::vec3>& points, float resolution) {
    std::vector<glm::vec3> out;
    if (points.empty()) return out;
    if (!(resolution >= 0.0f)) {
        Log::Error("Bezier smoothing needs a resolution of 0 or more, got {}; using 0", resolution);
        resolution = 0.0f;
    } else if (resolution > MAX_BEZIER_RESOLUTION) {
        Log::Error("Bezier smoothing resolution {} is above {}; using {}", resolution, MAX_BEZIER_RESOLUTION,
                   MAX_BEZIER_RESOLUTION);
        // At this limit the step is 1e-5, far above the spacing of floats near 1, so each addition
        // still moves t.
        resolution = MAX_BEZIER_RESOLUTION;
    }
    float step = 1.0f / resolution; // 0 gives an infinite step: the start, then the end
    std::vector<glm::vec3> work;
    for (float t = 0.0f; t != 1.0f; t = MoveTowards(t, 1.0f, step))
        out.push_back(BezierPoint(points, t, work));
    out.push_back(points.back());
    return out;
}

} // namespace Extantions
} // namespace mq
