#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace mq {

// Small arithmetic on numbers and vectors shared by the game.
namespace AddOns {

inline bool ToBool(int val) {
    return val == 1;
}
// Ground-plane conversions: x and z of the world are x and y of the plane.
inline glm::vec2 TOV2(glm::vec3 p) {
    return {p.x, p.z};
}
inline glm::vec3 ToV3(glm::vec2 p) {
    return {p.x, 0.0f, p.y};
}
inline glm::vec3 NotYMultiplication(glm::vec3 v, float value) {
    return {v.x * value, v.y, v.z * value};
}
inline float XzSqrMagnitude(glm::vec3 v) {
    return v.x * v.x + v.z * v.z;
}
inline bool InRange(glm::vec2 v, glm::vec2 range) {
    return v.x >= 0.0f && v.x <= range.x && v.y >= 0.0f && v.y <= range.y;
}
inline glm::vec3 Divide(glm::vec3 a, glm::vec3 b) {
    return a / b;
}

// From r.x toward r.y by the fraction f; f is not clamped, so 1.5 goes past r.y.
inline float Range(glm::vec2 r, float f) {
    return r.x + (r.y - r.x) * f;
}
// From r.x toward r.y by f clamped to [0, 1], truncated toward zero.
int Range(glm::ivec2 r, float f);
// r.x plus r.y per level.
inline float Level(glm::vec2 r, int level) {
    return r.x + r.y * static_cast<float>(level);
}
// Seconds to whole milliseconds, truncated toward zero (saturating at the int range).
int ToMs(float f);
// `value` moved from the range [from1, to1] to [from2, to2], without clamping.
inline float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}
// `forward` turned by `angle` degrees about the axis -`right`; a zero `right` leaves it as is.
glm::vec3 ToVector(float angle, glm::vec3 right, glm::vec3 forward);

// A deterministic generator: seed = (seed * 1664525 + 1013904223) mod 2147483647 in wrapping
// 64-bit arithmetic (the remainder keeps the dividend's sign); returns seed / 2147483647.
float PseudoRandom(int64_t& seed);

} // namespace AddOns

namespace Extantions {

inline glm::vec2 To2D(glm::vec3 v) {
    return {v.x, v.z};
}

// Samples the Bézier curve whose control points are all of `points` at t = 0, 1/resolution,
// 2/resolution, ... short of 1, then adds the last point: resolution 4 gives 5 points. A
// resolution of zero gives the first and last points. A negative (or NaN) resolution is
// treated as zero and one above MAX_BEZIER_RESOLUTION as that maximum, each with an error:
// either would otherwise never finish.
constexpr float MAX_BEZIER_RESOLUTION = 1e5f;
std::vector<glm::vec3> BezierSmoothing(const std::vector<glm::vec3>& points, float resolution);

} // namespace Extantions
} // namespace mq
