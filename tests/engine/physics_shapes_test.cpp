/*
 * Tests the exact overlap and distance functions for boxes, spheres and capsules. A table of
 * placed shapes covers known situations, and a randomised test sets shapes just into and just off
 * contact with the help of their support points. The segment distance functions are compared with
 * dense sampling, and bounds are compared with values worked out by hand. The random generators
 * have fixed seeds, so a failing trial number can be reproduced on the same toolchain.
 */
#include <cmath>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/shapes.h"

namespace mq {
namespace {

glm::mat3 Turn(float degrees, glm::vec3 axis) {
    // The axis is normalised here, so callers may pass one of any length except zero.
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

// Takes half extents, and the default identity matrix leaves the box unturned.
WorldShape Box(glm::vec3 c, glm::vec3 half, const glm::mat3& axes = glm::mat3(1)) {
    return WorldShape::Box(c, axes, half);
}

struct PairCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

// Hand-picked situations, most of them with bounds that overlap while the shapes do not.
TEST(PhysicsShapes, OverlapCases) {
    // Touching counts as overlap. The turned boxes sit 2.3·√2 ≈ 3.25 from the origin along the
    // diagonal, where the first box's corner reaches 1.41. Turned by 45° the long box shows its
    // half width of 1 (2.41, apart); by -45° it points its half length of 2 at the corner (3.41,
    // overlapping). Each crossed bar reaches 0.1·√2 along y, together 0.283, which lies between
    // the offsets 0.26 and 0.32. For the sphere off a corner, 0.3·√3 ≈ 0.52 exceeds the radius
    // 0.5, while 0.25·√3 ≈ 0.43 does not.
    const PairCase cases[] = {
        {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.1f, 0, 0}, {1, 1, 1}), false},
        {"boxes touching", Box({0, 0, 0}, {1, 1, 1}), Box({2, 0, 0}, {1, 1, 1}), true},
        {"box inside box", Box({0, 0, 0}, {3, 3, 3}), Box({0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"turned box clears corner", Box({0, 0, 0}, {1, 1, 1}),
         Box({2.3f, 0, 2.3f}, {1, 1, 1}, Turn(45, {0, 1, 0})), false},
        {"turned long box beside corner", Box({0, 0, 0}, {1, 1, 1}),
         Box({2.3f, 0, 2.3f}, {2, 1, 1}, Turn(45, {0, 1, 0})), false},
        {"turned box long way", Box({0, 0, 0}, {1, 1, 1}),
         Box({2.3f, 0, 2.3f}, {2, 1, 1}, Turn(-45, {0, 1, 0})), true},
        // Two crossed bars whose only separating direction is the cross product of their edges.
        {"crossed edges apart", Box({0, 0, 0}, {2, 0.1f, 0.1f}, Turn(45, {1, 0, 0})),
         Box({0, 0.32f, 0}, {0.1f, 0.1f, 2}, Turn(45, {0, 0, 1})), false},
        {"crossed edges meet", Box({0, 0, 0}, {2, 0.1f, 0.1f}, Turn(45, {1, 0, 0})),
         Box({0, 0.26f, 0}, {0.1f, 0.1f, 2}, Turn(45, {0, 0, 1})), true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({1.5f, 1.5f, 0}, 1), false},
        {"spheres meet", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({1.4f, 1.4f, 0}, 1), true},
        {"sphere off box corner", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Sphere({1.3f, 1.3f, 1.3f}, 0.5f),
         false},
        {"sphere on box corner", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Sphere({1.25f, 1.25f, 1.25f}, 0.5f),
         true},
        {"sphere on box face", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Sphere({0, 1.45f, 0.9f}, 0.5f), true},
        {"sphere inside box", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Sphere({0.2f, 0, 0}, 0.1f), true},
        {"capsule past box edge", Box({0, 0, 0}, {1, 1, 1}),
         WorldShape::Capsule({1.45f, -1, 1.45f}, {1.45f, 1, 1.45f}, 0.6f), false},
        {"capsule across box edge", Box({0, 0, 0}, {1, 1, 1}),
         WorldShape::Capsule({1.4f, -1, 1.4f}, {1.4f, 1, 1.4f}, 0.6f), true},
        {"capsule diagonal misses corner", Box({0, 0, 0}, {1, 1, 1}),
         WorldShape::Capsule({3, 0, 0.8f}, {0, 3, 0.8f}, 0.4f), false},
        {"capsule through box", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Capsule({-5, 0, 0}, {5, 0, 0}, 0.1f),
         true},
        {"capsule end near box", Box({0, 0, 0}, {1, 1, 1}, Turn(30, {0, 0, 1})),
         WorldShape::Capsule({0, 1.6f, 0}, {0, 4, 0}, 0.3f), false},
        {"capsules parallel apart", WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
         WorldShape::Capsule({1.1f, 1, 0}, {1.1f, 3, 0}, 0.5f), false},
        {"capsules parallel meet", WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
         WorldShape::Capsule({0.9f, 1, 0}, {0.9f, 3, 0}, 0.5f), true},
        {"capsules end to end", WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
         WorldShape::Capsule({0, 3.1f, 0}, {0, 5, 0}, 0.5f), false},
        {"capsules crossed", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.3f),
         WorldShape::Capsule({0, 0.5f, -2}, {0, 0.5f, 2}, 0.3f), true},
        {"capsules skew apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.3f),
         WorldShape::Capsule({0, 0.7f, -2}, {0, 0.7f, 2}, 0.3f), false},
        {"sphere by capsule side", WorldShape::Capsule({0, 0, 0}, {0, 4, 0}, 0.5f),
         WorldShape::Sphere({0.9f, 2, 0}, 0.5f), true},
        {"sphere beyond capsule cap", WorldShape::Capsule({0, 0, 0}, {0, 4, 0}, 0.5f),
         WorldShape::Sphere({0.7f, 4.8f, 0}, 0.5f), false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on argument order, although the two shapes may be of
        // different kinds.
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

// Farthest point of the shape along n.
glm::vec3 Support(const WorldShape& s, glm::vec3 n) {
    // A rounded shape is the segment from a to b thickened by its radius, so the farther end is
    // pushed out along n. This needs n to be of unit length.
    if (s.kind == WorldShape::Kind::Rounded)
        return (glm::dot(s.a, n) >= glm::dot(s.b, n) ? s.a : s.b) + n * s.radius;
    glm::vec3 p = s.center;
    // Picks the side of the box that faces n on each of its axes, which ends at a corner. A zero
    // dot product takes the positive side, as either is equally far.
    for (int i = 0; i < 3; ++i)
        p += s.axes[i] * (glm::dot(s.axes[i], n) >= 0 ? s.half[i] : -s.half[i]);
    return p;
}

WorldShape Moved(WorldShape s, glm::vec3 by) {
    // Shifts the centre and both segment ends whatever the kind, so there is no need to ask which
    // of them the shape uses. The shape is passed by value, so the caller's copy stays put.
    s.center += by;
    s.a += by;
    s.b += by;
    return s;
}

WorldShape RandomShape(std::mt19937& rng, int kind) {
    std::uniform_real_distribution<float> unit(-1, 1), size(0.2f, 1.5f);
    // Four arbitrary numbers become a rotation only once normalised; without that the matrix would
    // also distort the axes.
    glm::quat q = glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)));
    glm::mat3 axes = glm::mat3_cast(q);
    switch (kind) {
    case 0:
        return WorldShape::Box({0, 0, 0}, axes, {size(rng), size(rng), size(rng)});
    case 1:
        return WorldShape::Sphere({0, 0, 0}, size(rng));
    default: {
        // The ends lie at equal distances either side of the origin, so the capsule is centred
        // there like the box and the sphere.
        float reach = size(rng);
        return WorldShape::Capsule(-axes[1] * reach, axes[1] * reach, size(rng) * 0.5f);
    }
    }
}

// Puts the second shape against the first along a random direction: pushed a little into it
// they share a point; held a little off, a plane separates them.
TEST(PhysicsShapes, ContactAlongRandomDirections) {
    const char* NAMES[] = {"box", "sphere", "capsule"};
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int ka = 0; ka < 3; ++ka)
        for (int kb = 0; kb < 3; ++kb)
            for (int trial = 0; trial < 300; ++trial) {
                WorldShape s = RandomShape(rng, ka);
                WorldShape t = RandomShape(rng, kb);
                glm::vec3 n;
                // Draws again when the vector is very short, since normalising one near zero is
                // unreliable.
                do
                    n = {unit(rng), unit(rng), unit(rng)};
                while (glm::length(n) < 0.1f);
                n = glm::normalize(n);
                // The offset that brings t's rearmost point along n onto s's foremost point. For
                // spheres of radius 1 and 0.5 it is 1.5 along n, so the checks below place the
                // centres 1.49 and 1.51 apart.
                glm::vec3 meet = Support(s, n) - Support(t, -n);
                const float STEP = 0.01f;
                EXPECT_TRUE(Overlaps(s, Moved(t, meet - n * STEP)))
                    << NAMES[ka] << " / " << NAMES[kb] << " pushed in, trial " << trial;
                EXPECT_FALSE(Overlaps(s, Moved(t, meet + n * STEP)))
                    << NAMES[ka] << " / " << NAMES[kb] << " held off, trial " << trial;
            }
}

float PointBoxDistanceSq(glm::vec3 p, glm::vec3 half) {
    // The box is centred on the origin and aligned with the axes. Each axis contributes only the
    // part beyond the half extent, so a point inside gives 0; (2, 0, 0.5) against a half extent of
    // 1 gives 1.
    glm::vec3 d = glm::max(glm::abs(p) - half, glm::vec3(0));
    return glm::dot(d, d);
}

// The exact distances agree with a fine sampling of the segments.
TEST(PhysicsShapes, DistancesMatchSampling) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-3, 3), size(0.1f, 1.5f);
    // Segment ends lie within a cube of side 6, so a segment is at most about 10.4 long and its
    // samples at most 0.026 apart. The nearest sample is then within about 0.013 of the true
    // closest point, inside the 0.02 allowed below.
    const int SAMPLES = 400;
    for (int trial = 0; trial < 200; ++trial) {
        glm::vec3 p0(coord(rng), coord(rng), coord(rng)), p1(coord(rng), coord(rng), coord(rng));
        glm::vec3 q0(coord(rng), coord(rng), coord(rng)), q1(coord(rng), coord(rng), coord(rng));
        if (trial % 10 == 0) p1 = p0;                    // a point
        if (trial % 10 == 1) q1 = q0 + (p1 - p0) * 0.5f; // parallel
        glm::vec3 half(size(rng), size(rng), size(rng));

        float boxSampled = INFINITY;
        for (int i = 0; i <= SAMPLES; ++i)
            boxSampled = std::min(boxSampled, PointBoxDistanceSq(glm::mix(p0, p1, float(i) / SAMPLES), half));
        float boxExact = SegmentBoxDistanceSq(p0, p1, half);
        // Samples lie on the segment, so their minimum cannot be below the true one. An exact
        // result noticeably above it has missed the closest point.
        EXPECT_LE(boxExact, boxSampled + 1e-4f) << "trial " << trial;
        // The roots are compared because the tolerance is a length, not a squared length.
        EXPECT_NEAR(std::sqrt(boxExact), std::sqrt(boxSampled), 0.02f) << "trial " << trial;

        // The closest point of the second segment to each sample is found exactly (a point
        // against a segment), so the minimum over samples bounds the distance from above.
        float segSampled = INFINITY;
        for (int i = 0; i <= SAMPLES; ++i) {
            glm::vec3 p = glm::mix(p0, p1, float(i) / SAMPLES);
            // Passing p as both ends turns the first segment into a point.
            segSampled = std::min(segSampled, SegmentSegmentDistanceSq(p, p, q0, q1));
        }
        float segExact = SegmentSegmentDistanceSq(p0, p1, q0, q1);
        EXPECT_LE(segExact, segSampled + 1e-4f) << "trial " << trial;
        EXPECT_NEAR(std::sqrt(segExact), std::sqrt(segSampled), 0.02f) << "trial " << trial;
    }
}

TEST(PhysicsShapes, BoundsEncloseTheShape) {
    // The quarter turn about z swaps the x and y half extents: x becomes 1 ± 2, y becomes 2 ± 1,
    // and z keeps 3 ± 0.5.
    WorldShape box = Box({1, 2, 3}, {1, 2, 0.5f}, Turn(90, {0, 0, 1}));
    Aabb b = box.Bounds();
    EXPECT_NEAR(b.min.x, -1, 1e-5f);
    EXPECT_NEAR(b.max.x, 3, 1e-5f);
    EXPECT_NEAR(b.min.y, 1, 1e-5f);
    EXPECT_NEAR(b.max.y, 3, 1e-5f);
    EXPECT_NEAR(b.max.z, 3.5f, 1e-5f);
    Aabb c = WorldShape::Capsule({0, 0, 0}, {2, -1, 0}, 0.5f).Bounds();
    // The segment's own bounds grow by the radius 0.5 on every side. These values are exact in
    // binary floating point, so no tolerance is needed.
    EXPECT_EQ(c.min, glm::vec3(-0.5f, -1.5f, -0.5f));
    EXPECT_EQ(c.max, glm::vec3(2.5f, 0.5f, 0.5f));
}

} // namespace
} // namespace mq
