/*
 * Converts between Euler angles and quaternions and does the usual turning work: facing a
 * direction, measuring an angle, turning by a limited step. QuatToEuler undoes the Y * X * Z
 * product that EulerToQuat builds, so the two must change together. RotateTowards takes its step
 * from AngleBetween and inherits its cut-off for tiny angles.
 */
#include "engine/core/rotation.h"

#include <cmath>

namespace mq {

glm::quat EulerToQuat(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign: -90 stays -90 and becomes 270 below. A tiny negative can round to
    // exactly 360 after the addition, which the last check turns into 0.
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
} // namespace

glm::vec3 QuatToEuler(glm::quat q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the entry just past 1, where asin gives NaN.
    float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about one axis; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1) * (f.y > 0 ? -1.0f : 1.0f), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float AngleBetween(glm::quat a, glm::quat b) {
    // q and -q are the same rotation; abs picks the shorter way. The cut-off below treats angles
    // under about 0.16 degrees as 0, so RotateTowards then lands exactly on its target.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 0.999999f) return 0;
    return glm::degrees(2.0f * std::acos(glm::min(d, 1.0f)));
}

glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= 0) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting.
    float t = glm::min(1.0f, maxDegrees / angle);
    return glm::normalize(glm::slerp(from, to, t));
}

} // namespace mq
