/*
 * Exact and near comparisons check small numeric helpers: ranges and remapping, plane projections,
 * turning a vector, a pseudo-random sequence and Bezier sampling. Most cases are single calls with
 * hand-computed results. Only the pseudo-random sequence carries state from call to call, in the
 * seed its caller passes in. The odd inputs matter as much as the plain ones: NaN, infinity, empty
 * lists and zero axes each have a fixed result here.
 */
#include "game/core/helpers/vector_math.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace mq {
namespace {

// The label tells apart the several calls within one test when a component is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The integer form clamps and truncates toward zero: -2 + (-5 * 0.5) = -4.5 gives -4, where
// rounding down would give -5. A NaN position falls back to the first end. The float form does
// neither: 10 * 1.5 stays 15.
TEST(VectorMath, RangesAndRemapping) {
    using namespace AddOns;
    EXPECT_EQ(Range(glm::ivec2(0, 10), 1.5f), 10);   // clamped
    EXPECT_EQ(Range(glm::vec2(0, 10), 1.5f), 15.0f); // not clamped
    EXPECT_EQ(Range(glm::ivec2(0, 10), -0.5f), 0);
    EXPECT_EQ(Range(glm::ivec2(2, 7), 0.5f), 4); // 4.5 truncated
    EXPECT_EQ(Range(glm::ivec2(-2, -7), 0.5f), -4);
    EXPECT_EQ(Range(glm::ivec2(3, 9), NAN), 3);
    EXPECT_EQ(Range(glm::vec2(4, 2), 0.25f), 3.5f);
    EXPECT_EQ(Level(glm::vec2(1.5f, 0.5f), 3), 3.0f);
    EXPECT_EQ(Remap(5, 0, 10, 100, 200), 150.0f);
    EXPECT_EQ(Remap(15, 0, 10, 100, 200), 250.0f);  // not clamped
    // (1 - 2) / (0 - 2) = 0.5, which is 5 on the way from 0 to 10.
    EXPECT_EQ(Remap(1, 2, 0, 0, 10), 5.0f);         // reversed source range
    EXPECT_TRUE(std::isnan(Remap(1, 1, 1, 0, 10))); // empty source range: float rules
}

// Fractions of a millisecond are dropped toward zero, so -1.9 ms becomes -1. Results beyond int
// stop at its limits and NaN gives 0; a bare float-to-int cast would be undefined for these.
TEST(VectorMath, SecondsToMilliseconds) {
    struct Case {
        float seconds;
        int ms;
    } cases[] = {{0.1f, 100},         {1.2345f, 1234},           {-0.0019f, -1}, {0.0f, 0},
                 {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AddOns::ToMs(c.seconds), c.ms) << c.seconds;
}

TEST(VectorMath, PlaneAndComponentHelpers) {
    using namespace AddOns;
    EXPECT_TRUE(ToBool(1));
    // Only 1 counts as true, unlike the language's own conversion of nonzero integers.
    EXPECT_FALSE(ToBool(2));
    EXPECT_FALSE(ToBool(0));
    EXPECT_EQ(TOV2(glm::vec3(1, 2, 3)), glm::vec2(1, 3));
    EXPECT_EQ(Extantions::To2D(glm::vec3(1, 2, 3)), glm::vec2(1, 3));
    EXPECT_EQ(ToV3(glm::vec2(1, 3)), glm::vec3(1, 0, 3));
    EXPECT_EQ(NotYMultiplication(glm::vec3(1, 2, 3), 2), glm::vec3(2, 2, 6));
    // The height of 100 is ignored: 3 * 3 + 4 * 4 = 25.
    EXPECT_EQ(XzSqrMagnitude(glm::vec3(3, 100, 4)), 25.0f);
    // Each component has to lie between 0 and its own limit, both ends included.
    EXPECT_TRUE(InRange(glm::vec2(0, 2), glm::vec2(1, 2)));
    EXPECT_FALSE(InRange(glm::vec2(-0.1f, 1), glm::vec2(1, 2)));
    EXPECT_FALSE(InRange(glm::vec2(0.5f, 2.1f), glm::vec2(1, 2)));
    EXPECT_EQ(Divide(glm::vec3(6, 8, 1), glm::vec3(2, 4, 4)), glm::vec3(3, 2, 0.25f));
    EXPECT_TRUE(std::isinf(Divide(glm::vec3(1), glm::vec3(0)).x));
}

TEST(VectorMath, ToVectorTurnsForwardAboutMinusRight) {
    using AddOns::ToVector;
    const glm::vec3 right(1, 0, 0), forward(0, 0, 1);
    // About -x a positive angle lifts +z toward +y.
    ExpectNear(ToVector(90, right, forward), glm::vec3(0, 1, 0), "90 degrees");
    // The remaining cases fix the sign of the turn, show that the axis length does not matter, and
    // require a zero axis to return forward unchanged instead of NaN.
    ExpectNear(ToVector(-90, right, forward), glm::vec3(0, -1, 0), "-90 degrees");
    ExpectNear(ToVector(45, right * 3.0f, forward), glm::vec3(0, std::sqrt(0.5f), std::sqrt(0.5f)),
               "unnormalised axis");
    ExpectNear(ToVector(30, glm::vec3(0), forward), forward, "no axis");
}

TEST(VectorMath, PseudoRandomSequence) {
    int64_t seed = 0;
    // From seed 0 the product vanishes and only the increment 1013904223 is left. The new seed is
    // the remainder, and the returned number is that seed divided by 2147483647.
    EXPECT_EQ(AddOns::PseudoRandom(seed), static_cast<float>(1013904223 / 2147483647.0));
    EXPECT_EQ(seed, 1013904223);
    // 1013904223 * 1664525 + 1013904223 = 1687669940693298, which is 1197221644 mod 2147483647.
    EXPECT_EQ(AddOns::PseudoRandom(seed), static_cast<float>(1197221644 / 2147483647.0));
    EXPECT_EQ(seed, 1197221644);

    // A negative seed keeps the dividend's sign.
    seed = -1000;
    float r = AddOns::PseudoRandom(seed);
    // -1664525000 + 1013904223 = -650620777, already smaller in size than the modulus, so both the
    // seed and the returned number are negative.
    EXPECT_EQ(seed, (-1000 * 1664525LL + 1013904223) % 2147483647);
    EXPECT_EQ(r, static_cast<float>(seed / 2147483647.0));

    // The product wraps in 64 bits instead of overflowing.
    seed = std::numeric_limits<int64_t>::max();
    // The expected value is computed unsigned because signed overflow is undefined. It comes to
    // 2^63 + 1012239698, which is negative once cast back to signed, so the cast has to come
    // before the remainder.
    uint64_t wrapped = static_cast<uint64_t>(seed) * 1664525u + 1013904223u;
    AddOns::PseudoRandom(seed);
    EXPECT_EQ(seed, static_cast<int64_t>(wrapped) % 2147483647);
}

TEST(VectorMath, BezierSmoothing) {
    using Extantions::BezierSmoothing;
    EXPECT_TRUE(BezierSmoothing({}, 4).empty());

    const glm::vec3 a(0, 0, 0), b(4, 8, -4);
    // Resolution 4 means steps of 1/4: four samples from t = 0 to 0.75, then the last control
    // point itself. That is why the end is compared exactly and the samples only nearly.
    auto line = BezierSmoothing({a, b}, 4);
    ASSERT_EQ(line.size(), 5u);
    const float ts[] = {0, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i)
        ExpectNear(line[i], a + (b - a) * ts[i], "segment sample");
    EXPECT_EQ(line[4], b);

    // Three control points: (1-t)^2 p0 + 2t(1-t) p1 + t^2 p2.
    const glm::vec3 p0(0, 0, 0), p1(2, 4, 0), p2(4, 0, 0);
    auto curve = BezierSmoothing({p0, p1, p2}, 2);
    ASSERT_EQ(curve.size(), 3u);
    ExpectNear(curve[0], p0, "t = 0");
    // 0.25 * p0 + 0.5 * p1 + 0.25 * p2 = (1, 2, 0) + (1, 0, 0).
    ExpectNear(curve[1], glm::vec3(2, 2, 0), "t = 0.5");
    EXPECT_EQ(curve[2], p2);

    EXPECT_EQ(BezierSmoothing({p0, p1, p2}, 3).size(), 4u); // 0, 1/3, 2/3, end
    // A single control point is still sampled at every step, not collapsed to one output.
    EXPECT_EQ(BezierSmoothing({p1}, 4).size(), 5u);
    EXPECT_EQ(BezierSmoothing({p0, p2}, 0).size(), 2u); // an infinite step: start and end
}

// A negative or NaN resolution yields only the two ends, and a huge one is capped so that the loop
// ends and the output stays bounded. Either way the curve keeps its exact ends and one error is
// logged.
TEST(VectorMath, BezierSmoothingRefusesResolutionsThatNeverFinish) {
    const glm::vec3 p0(0, 0, 0), p1(1, 1, 1);
    struct Case {
        float resolution;
        bool capped; // otherwise just the start and the end
    } cases[] = {{-4.0f, false}, {NAN, false}, {INFINITY, true}, {1e30f, true}};
    for (const auto& c : cases) {
        // A new capture for each case keeps the count of one error from adding up over the loop.
        LogCapture log;
        auto out = Extantions::BezierSmoothing({p0, p1}, c.resolution);
        if (c.capped) {
            // About one sample per step of 1 / MAX_BEZIER_RESOLUTION (the float sum drifts a little).
            EXPECT_NEAR(static_cast<double>(out.size()), Extantions::MAX_BEZIER_RESOLUTION,
                        Extantions::MAX_BEZIER_RESOLUTION * 0.02);
        } else {
            EXPECT_EQ(out.size(), 2u) << c.resolution;
        }
        EXPECT_EQ(out.front(), p0) << c.resolution;
        EXPECT_EQ(out.back(), p1) << c.resolution;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.resolution;
    }
}

} // namespace
} // namespace mq
