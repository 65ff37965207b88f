#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace mq {

WorldShape WorldShape::Box(glm::vec3 center, const glm::mat3& axes, glm::vec3 half) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.axes = axes;
    s.half = half;
    return s;
}

WorldShape WorldShape::Sphere(glm::vec3 center, float radius) {
    return Capsule(center, center, radius);
}

WorldShape WorldShape::Capsule(glm::vec3 a, glm::vec3 b, float radius) {
    WorldShape s;
    s.kind = Kind::Rounded;
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}

Aabb WorldShape::Bounds() const {
    if (kind == Kind::Box) {
        glm::vec3 extent =
            glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
        return {center - extent, center + extent};
    }
    return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)};
}

float SegmentSegmentDistanceSq(glm::vec3 p0, glm::vec3 p1, glm::vec3 q0, glm::vec3 q1) {
    const float TINY = 1e-12f;
    glm::vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0, t = 0;
    if (a <= TINY && e <= TINY) return glm::dot(r, r);
    if (a <= TINY) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= TINY) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denom = a * e - b * b;
            // Near-parallel segments: any s works as a start; the clamping below finds the pair.
            s = denom > 1e-6f * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    glm::vec3 gap = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(gap, gap);
}

// The squared distance from a point moving along the segment to the box is a convex
// function made of quadratic pieces that change only where the point crosses a face plane.
// Minimising each piece over its interval gives the exact answer.
float SegmentBoxDistanceSq(glm::vec3 p0, glm::vec3 p1, glm::vec3 half) {
    glm::vec3 d = p1 - p0;
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    cuts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float plane : {-half[i], half[i]}) {
            float t = (plane - p0[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    // At most eight cuts: an insertion sort (std::sort here draws a false bounds warning from GCC 12).
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    float best = INFINITY;
    for (int k = 0; k + 1 < n; ++k) {
        float lo = cuts[k], hi = cuts[k + 1], mid = 0.5f * (lo + hi);
        float qa = 0, qb = 0, qc = 0; // qa t^2 + qb t + qc on this piece
        for (int i = 0; i < 3; ++i) {
            float x = p0[i] + mid * d[i];
            float plane;
            if (x > half[i])
                plane = half[i];
            else if (x < -half[i])
                plane = -half[i];
            else
                continue;
            float off = p0[i] - plane;
            qa += d[i] * d[i];
            qb += 2 * off * d[i];
            qc += off * off;
        }
        float t = qa > 0 ? std::clamp(-qb / (2 * qa), lo, hi) : lo;
        best = std::min(best, (qa * t + qb) * t + qc);
    }
    return std::max(best, 0.0f);
}

namespace {

// Separating-axis test for two oriented boxes: the three axes of each box and the nine
// cross products of their axes. A small allowance on the rotation terms keeps nearly
// parallel edges from producing a false gap.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    const float ALLOWANCE = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            AbsR[i][j] = std::abs(R[i][j]) + ALLOWANCE;
        }
    glm::vec3 w = B.center - A.center;
    float t[3] = {glm::dot(w, A.axes[0]), glm::dot(w, A.axes[1]), glm::dot(w, A.axes[2])};
    const glm::vec3& ea = A.half;
    const glm::vec3& eb = B.half;

    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(dist) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            float rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::abs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool RoundedBox(const WorldShape& round, const WorldShape& box) {
    glm::mat3 toBox = glm::transpose(box.axes);
    glm::vec3 p0 = toBox * (round.a - box.center);
    glm::vec3 p1 = toBox * (round.b - box.center);
    return SegmentBoxDistanceSq(p0, p1, box.half) <= round.radius * round.radius;
}

} // namespace

bool Overlaps(const WorldShape& s, const WorldShape& t) {
    using Kind = WorldShape::Kind;
    if (s.kind == Kind::Box && t.kind == Kind::Box) return BoxBox(s, t);
    if (s.kind == Kind::Rounded && t.kind == Kind::Rounded) {
        float reach = s.radius + t.radius;
        return SegmentSegmentDistanceSq(s.a, s.b, t.a, t.b) <= reach * reach;
    }
    return s.kind == Kind::Rounded ? RoundedBox(s, t) : RoundedBox(t, s);
}

} // namespace mq
