/*
 * Checks the rope solver by running it on small ropes and comparing points, pairs and items with
 * hand-worked results. The tests work outwards: one integration step with constraint passes
 * switched off, constraint passes called directly, many whole steps, items laid along the rope,
 * and a batch compared with single calls. Each test builds a RopeRequest, sets fields of its data
 * member and hands that to RopeSolver. The solver writes through the pointers in it, so results
 * are read back from the request's segments, twins and offsets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/rope/rope_solver.h"
#include "rope_test_support.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::RopeRequest;
using test::StraightRope;

// Length of pair i, between points i and i + 1, so i must stay below rope.size() - 1.
float Distance(const std::vector<PhysicsSegment>& rope, size_t i) {
    return glm::length(rope[i + 1].PosNow - rope[i].PosNow);
}

// ---- integration step (no constraint passes) ----

struct StepCase {
    // Printed with a failure and also turned into the test's name, so it has to stay unique within
    // the suite once punctuation has become underscores.
    const char* name;
    float drag;
    float curveValue;
    glm::vec3 gravity;
    float dt;
    // Velocity is not stored: it is now - old, the distance covered in the previous step.
    glm::vec3 now, old;
    float minY;
    glm::vec3 expected;
};

class RopeSolverStep : public testing::TestWithParam<StepCase> {};

TEST_P(RopeSolverStep, MovesEachPointByDampedVelocityPlusGravityTimesDt) {
    const StepCase c = GetParam();
    // Both points get the same state, and the base is expected to move just like the other one.
    // Pinning the base belongs to the constraint pass, which a count of 0 leaves out.
    RopeRequest r({{c.now, c.old}, {c.now, c.old}});
    r.curve = Curve({{0, c.curveValue, 0, 0}});
    r.data.Drag = c.drag;
    r.data.Gravity = c.gravity;
    r.data.MinY = c.minY;
    r.data.ConstApplyCount = 0;
    RopeSolver::Simulate(r.data, c.dt);
    for (const PhysicsSegment& s : r.segments) {
        ExpectNear(s.PosNow, c.expected, 1e-6f, c.name);
        // The position before the step becomes the old one, so the next step's velocity already
        // contains what gravity and the floor did in this one.
        EXPECT_EQ(s.PosOld, c.now) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopeSolverStep,
    testing::Values(
        StepCase{"resting, no gravity", 0.8f, 1, {0, 0, 0}, 0.1f, {1, 2, 3}, {1, 2, 3}, -10, {1, 2, 3}},
        // Gravity is a displacement per second: 1 * 0.5, not 1 * 0.5^2.
        StepCase{"gravity times dt", 0.8f, 1, {0, -1, 0}, 0.5f, {0, 5, 0}, {0, 5, 0}, -10, {0, 4.5f, 0}},
        StepCase{"no drag keeps velocity", 0, 1, {0, 0, 0}, 0.1f, {1, 0, 0}, {0, 0, 0}, -10, {2, 0, 0}},
        StepCase{"drag 0.8 keeps a fifth", 0.8f, 1, {0, 0, 0}, 0.1f, {1, 0, 0}, {0, 0, 0}, -10, {1.2f, 0, 0}},
        StepCase{
            "curve scales the drag", 0.8f, 0.5f, {0, 0, 0}, 0.1f, {1, 0, 0}, {0, 0, 0}, -10, {1.6f, 0, 0}},
        StepCase{"floor stops the fall", 0, 1, {0, -1, 0}, 1, {0, 0.2f, 0}, {0, 0.5f, 0}, 0, {0, 0, 0}},
        StepCase{"floor lifts a point below it", 0, 1, {0, 0, 0}, 1, {3, -2, 0}, {3, -2, 0}, 0, {3, 0, 0}}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in these names, so other characters are
        // replaced one for one: "resting, no gravity" becomes resting__no_gravity. The cast is
        // needed because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RopeSolver, ReadsTheDragCurveFromBaseToTip) {
    RopeRequest r(StraightRope({0, 0, 0}, {0, 1, 0}, 5, 1));
    for (PhysicsSegment& s : r.segments)
        s.PosOld = s.PosNow - glm::vec3(1, 0, 0);  // moving +x by 1
    // A key is time, value and two tangents. Slopes of 1 between (0, 0) and (1, 1) make a straight
    // line, so the base keeps its whole velocity and the tip none; a curve read from tip to base
    // would mirror the expected values.
    r.curve = Curve({{0, 0, 1, 1}, {1, 1, 1, 1}}); // the curve's value is t
    r.data.Drag = 1;
    r.data.ConstApplyCount = 0;
    r.data.MinY = -10;
    RopeSolver::Simulate(r.data, 0.1f);
    // Point i is read at t = i / 4 and keeps 1 - t of its velocity.
    for (size_t i = 0; i < r.segments.size(); ++i)
        EXPECT_NEAR(r.segments[i].PosNow.x, 1.0f - 0.25f * static_cast<float>(i), 1e-6f) << i;
}

TEST(RopeSolver, AnEmptyDragCurveMeansNoDamping) {
    RopeRequest r({{{1, 0, 0}, {0, 0, 0}}, {{1, 1, 0}, {0, 1, 0}}});
    // The request's curve has no keys here, so this drag has no effect and each point moves on by
    // its full velocity of 1 in x.
    r.data.Drag = 0.8f;
    r.data.ConstApplyCount = 0;
    r.data.MinY = -10;
    RopeSolver::Simulate(r.data, 0.1f);
    ExpectNear(r.segments[0].PosNow, {2, 0, 0}, 1e-6f);
    ExpectNear(r.segments[1].PosNow, {2, 1, 0}, 1e-6f);
}

// ---- constraint pass ----

struct PassCase {
    const char* name;
    std::vector<glm::vec3> points;
    // Where the base must end up. It may differ from points[0], and then the pass has to move the
    // base as well.
    glm::vec3 start;
    float segLength;
};

class RopeSolverPass : public testing::TestWithParam<PassCase> {};

// A pass works from the base to the tip. Correcting a pair can disturb the one below it, but
// nothing follows the last pair, so its length can be checked after a single pass. The lengths of
// the pairs in between are left unchecked.
TEST_P(RopeSolverPass, PinsTheBaseAndMakesTheLastPairExact) {
    const PassCase& c = GetParam();
    std::vector<PhysicsSegment> rope;
    // The old positions differ from the current ones, so a pass that touched PosOld would be
    // noticed.
    for (glm::vec3 p : c.points)
        rope.push_back({p, p - glm::vec3(0.3f, 0.1f, 0)});
    RopeRequest r(rope);
    r.data.StartPoint = c.start;
    RopeSolver::Constraints(r.data, c.segLength);
    EXPECT_EQ(r.segments[0].PosNow, c.start);
    EXPECT_EQ(r.segments[0].PosOld, c.start); // no velocity left at the base
    // Index of the last pair's lower point. A case needs at least two points, or the subtraction
    // wraps round.
    const size_t last = r.segments.size() - 2;
    EXPECT_NEAR(Distance(r.segments, last), c.segLength, 1e-5f * c.segLength);
    // With two points the first pair is also the last. Its lower end is pinned, so the upper point
    // takes the whole correction.
    if (r.segments.size() == 2) {
        EXPECT_NEAR(Distance(r.segments, 0), c.segLength, 1e-5f * c.segLength);
    }
    for (size_t i = 1; i < r.segments.size(); ++i) // only positions move
        EXPECT_EQ(r.segments[i].PosOld, rope[i].PosOld);
}

INSTANTIATE_TEST_SUITE_P(
    Ropes, RopeSolverPass,
    testing::Values(
        PassCase{"two points stretched", {{0, 0, 0}, {0, 3, 0}}, {0, 0, 0}, 1},
        PassCase{"two points squeezed, base moved", {{0, 0, 0}, {0.1f, 0.2f, 0}}, {2, 1, -1}, 0.75f},
        PassCase{"bent chain", {{0, 0, 0}, {0, 1, 0}, {1, 1.5f, 0}, {1, 3, 2}, {0, 4, 2}}, {0, 0, 0}, 0.5f},
        PassCase{"chain far from its base", {{5, 5, 5}, {5, 6, 5}, {5, 7, 5}}, {0, 0, 0}, 2}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RopeSolver, UpperPairsShareTheCorrectionWhileTheFirstGoesToTheUpperPoint) {
    RopeRequest r({{{0, 0, 0}, {0, 0, 0}}, {{0, 2, 0}, {0, 2, 0}}, {{0, 4, 0}, {0, 4, 0}}});
    // The pass undoes part of its own work: pair 1 is 1 long after its turn, then pair 2 pulls
    // point 1 back up to y = 2. One pass therefore does not settle a rope of three or more points.
    RopeSolver::Constraints(r.data, 1);
    // Pair 1: point 1 pulled to 1. Pair 2: 3 apart, both ends move 1 towards each other.
    ExpectNear(r.segments[1].PosNow, {0, 2, 0}, 1e-6f);
    ExpectNear(r.segments[2].PosNow, {0, 3, 0}, 1e-6f);
}

TEST(RopeSolver, RepeatedPassesBringEveryPairToTheSegmentLength) {
    RopeRequest r(
        {{{0, 0, 0}, {}}, {{0.2f, 0.9f, 0}, {}}, {{1, 2, 0}, {}}, {{1, 2.1f, 1}, {}}, {{3, 3, 1}, {}}});
    // Each upper pair hands half of its correction down to the pair below, so the lengths approach
    // 0.6 gradually instead of reaching it at once.
    for (int pass = 0; pass < 200; ++pass)
        RopeSolver::Constraints(r.data, 0.6f);
    for (size_t i = 0; i + 1 < r.segments.size(); ++i)
        EXPECT_NEAR(Distance(r.segments, i), 0.6f, 1e-4f) << i;
}

TEST(RopeSolver, CoincidingNeighboursAreSeparatedUpwards) {
    RopeRequest r({{{0, 0, 0}, {}}, {{0, 1, 0}, {}}, {{0, 1, 0}, {}}});
    // Points 1 and 2 have no direction between them, so the solver has to pick one, which is up.
    // The gap is short by the full length of 1, and each end takes half: 1 - 0.5 = 0.5 and 1 + 0.5
    // = 1.5.
    RopeSolver::Constraints(r.data, 1);
    ExpectNear(r.segments[1].PosNow, {0, 0.5f, 0}, 1e-6f);
    ExpectNear(r.segments[2].PosNow, {0, 1.5f, 0}, 1e-6f);
    for (int pass = 0; pass < 100; ++pass)
        RopeSolver::Constraints(r.data, 1);
    ExpectNear(r.segments[1].PosNow, {0, 1, 0}, 1e-4f);
    ExpectNear(r.segments[2].PosNow, {0, 2, 0}, 1e-4f);
}

TEST(RopeSolver, ARopeCollapsedOntoItsBaseComesApart) {
    RopeRequest r({{{0, 0, 0}, {}}, {{0, 0, 0}, {}}, {{0, 0, 0}, {}}, {{0, 0, 0}, {}}});
    RopeSolver::Constraints(r.data, 1);
    for (size_t i = 0; i + 1 < r.segments.size(); ++i) {
        // Normalising a zero-length difference would give NaN, which would spread to the following
        // pairs. One pass leaves the lengths uneven, so the gaps are held to a loose bound and not
        // to 1.
        EXPECT_TRUE(test::IsFinite(r.segments[i + 1].PosNow)) << i;
        EXPECT_GT(Distance(r.segments, i), 0.1f) << i;
    }
}

// ---- whole steps ----

struct RestCase {
    const char* name;
    glm::vec3 direction;
    int points;
    float spacing;
};

class RopeSolverRest : public testing::TestWithParam<RestCase> {};

TEST_P(RopeSolverRest, WithoutGravityOrDragTheRopeKeepsItsShape) {
    const RestCase c = GetParam();
    const glm::vec3 base(1, 0.5f, -2);
    const auto start = StraightRope(base, glm::normalize(c.direction), c.points, c.spacing);
    RopeRequest r(start);
    // Equals the sum of the gaps the rope starts with, 19 * 0.15 = 2.85 for the upright case, so
    // the constraints begin with nothing to correct.
    r.data.FullLength = c.spacing * static_cast<float>(c.points - 1);
    r.data.ConstApplyCount = 5;
    // Without drag, an error that a pass puts into a position turns into undamped velocity, so a
    // slow drift has 600 steps in which to show.
    r.data.Drag = 0;
    r.data.Gravity = {0, 0, 0};
    r.data.MinY = -100;
    r.curve = Curve({{0, 1, 0, 0}});
    for (int step = 0; step < 600; ++step)
        RopeSolver::Simulate(r.data, 1.0f / 60);
    for (size_t i = 0; i < start.size(); ++i)
        ExpectNear(r.segments[i].PosNow, start[i].PosNow, 1e-4f, c.name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RopeSolverRest,
                         testing::Values(RestCase{"upright", {0, 1, 0}, 20, 0.15f},
                                         RestCase{"leaning", {1, 2, 0.5f}, 12, 0.3f},
                                         RestCase{"two points", {0, 1, 1}, 2, 1}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(RopeSolver, WithDefaultGravityAnUprightRopeSagsUntilTheConstraintsBalance) {
    const PointBodyConfig config;
    const float minY = 0;
    RopeRequest r(StraightRope({0, minY, 0}, {0, 1, 0}, config.Resolution, 0.2f));
    r.data.FullLength = 0.2f * static_cast<float>(config.Resolution - 1);
    r.data.ConstApplyCount = config.ConstApplyCount;
    r.data.Drag = config.Drag;
    r.data.Gravity = config.Gravity;
    r.data.MinY = minY;
    r.curve = Curve({{0, 1, -0.5f, -0.5f}, {1, 0.5f, -0.5f, -0.5f}}); // 1 - t / 2
    const float top = r.segments.back().PosNow.y;

    std::vector<PhysicsSegment> before;
    for (int step = 0; step < 2000; ++step) {
        // After the loop this holds the state before the last step, and comparing it with the
        // final state shows whether the rope has come to rest.
        before = r.segments;
        RopeSolver::Simulate(r.data, 1.0f / 60);
        for (const PhysicsSegment& s : r.segments)
            ASSERT_GE(s.PosNow.y, minY) << "step " << step;
    }
    // Settled: a further step moves nothing noticeably.
    for (size_t i = 0; i < r.segments.size(); ++i)
        ExpectNear(r.segments[i].PosNow, before[i].PosNow, 1e-5f);
    // Sagged below its rest height, but held up by the constraints, and still upright.
    EXPECT_LT(r.segments.back().PosNow.y, top - 1e-3f);
    EXPECT_GT(r.segments.back().PosNow.y, 0.5f * top);
    // The rope starts on the vertical line through its base, and nothing may push it off that
    // line.
    for (const PhysicsSegment& s : r.segments) {
        EXPECT_FLOAT_EQ(s.PosNow.x, 0);
        EXPECT_FLOAT_EQ(s.PosNow.z, 0);
    }
}

// ---- items along the rope ----

glm::vec3 UpAxis(glm::quat q) {
    return q * glm::vec3(0, 1, 0);
}
// The two axis helpers let rotations be compared as directions, where q and -q count as the same
// turn.
glm::vec3 ForwardAxis(glm::quat q) {
    return q * glm::vec3(0, 0, 1);
}

struct LayCase {
    const char* name;
    std::vector<glm::vec3> points;
    std::vector<float> sizes;
    std::vector<glm::vec3> expected; // item positions
    // Index of the pair's lower point, which is also the pair's index in twins.
    std::vector<int> pairs;          // the pair each item lies on
};

class RopeSolverLay : public testing::TestWithParam<LayCase> {};

// An item's place is the sum of the sizes below it, measured along the rope; its own size does not
// count. In the bent case the third item is at 0.25 + 1.0 = 1.25, which is 0.25 into the second
// pair, so at (0.25, 1, 0).
TEST_P(RopeSolverLay, ItemsSitAtTheHeightOfTheItemsBelowThem) {
    const LayCase& c = GetParam();
    std::vector<PhysicsSegment> rope;
    for (glm::vec3 p : c.points)
        rope.push_back({p, p});
    RopeRequest r(rope);
    r.data.Forward = {0, 0, -1};
    // The position of 99 lies on none of these ropes, so an item the solver skipped could not pass
    // by accident.
    for (float size : c.sizes)
        r.offsets.push_back({glm::vec3(99), glm::identity<glm::quat>(), size});
    EXPECT_TRUE(RopeSolver::ComputeOffsetPoints(r.data));
    EXPECT_FALSE(r.notEnoughLength);
    // Laying out items also refreshes the length and direction of each pair from the current
    // points.
    for (size_t i = 0; i + 1 < rope.size(); ++i) {
        glm::vec3 d = rope[i + 1].PosNow - rope[i].PosNow;
        EXPECT_NEAR(r.twins[i].Length, glm::length(d), 1e-6f);
        ExpectNear(r.twins[i].Direction, glm::normalize(d), 1e-6f);
    }
    for (size_t k = 0; k < c.sizes.size(); ++k) {
        const OffsetPoint& o = r.offsets[k];
        ExpectNear(o.Position, c.expected[k], 1e-5f, c.name);
        EXPECT_EQ(o.VerticalSize, c.sizes[k]);
        glm::vec3 dir = r.twins[static_cast<size_t>(c.pairs[k])].Direction;
        ExpectNear(UpAxis(o.Rotation), dir, 1e-5f, c.name);
        // An item's forward is perpendicular to both the rope and data.Forward. On an upright pair
        // (0, 0, -1) x (0, 1, 0) gives +x; on the bent rope's second pair, which runs along +x,
        // the result is -y. A pair parallel to data.Forward would have no such direction, and the
        // cases contain none.
        ExpectNear(ForwardAxis(o.Rotation), glm::normalize(glm::cross(r.data.Forward, dir)), 1e-5f, c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Ropes, RopeSolverLay,
                         testing::Values(
                             // Three items of 0.5 on a rope of length 3: at 0, 0.5 and 1.0 along it.
                             LayCase{"three items upright",
                                     {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
                                     {0.5f, 0.5f, 0.5f},
                                     {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}},
                                     {0, 0, 0}},
                             LayCase{"leaning rope",
                                     {{1, 1, 1}, {1.6f, 1.8f, 1}, {2.2f, 2.6f, 1}},
                                     {0.5f, 0.5f, 0.5f},
                                     {{1, 1, 1}, {1.3f, 1.4f, 1}, {1.6f, 1.8f, 1}},
                                     {0, 0, 0}},
                             // Bent: up 1, then along +x. Items of mixed height cross onto the second pair.
                             LayCase{"bent rope",
                                     {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}},
                                     {0.25f, 1.0f, 0.5f, 0.1f},
                                     {{0, 0, 0}, {0, 0.25f, 0}, {0.25f, 1, 0}, {0.75f, 1, 0}},
                                     {0, 0, 1, 1}},
                             // An item exactly at the end of a pair stays on that pair.
                             LayCase{"item at a pair's end",
                                     {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                     {1, 0.5f},
                                     {{0, 0, 0}, {0, 1, 0}},
                                     {0, 0}}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(RopeSolver, ItemsPastTheRopesEndKeepTheirPlacementAndAreReported) {
    RopeRequest r(StraightRope({0, 0, 0}, {0, 1, 0}, 3, 0.5f)); // length 1
    r.data.Forward = {0, 0, -1};
    const glm::vec3 earlier(7, 7, 7);
    const glm::quat earlierTurn = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    // Five items of 0.5 ask for places at 0, 0.5, 1, 1.5 and 2. The third still fits, because its
    // place is exactly the rope's end, while the last two do not.
    for (int k = 0; k < 5; ++k)
        r.offsets.push_back({earlier, earlierTurn, 0.5f});
    EXPECT_FALSE(RopeSolver::ComputeOffsetPoints(r.data));
    EXPECT_TRUE(r.notEnoughLength);
    ExpectNear(r.offsets[0].Position, {0, 0, 0}, 1e-6f);
    ExpectNear(r.offsets[1].Position, {0, 0.5f, 0}, 1e-6f);
    ExpectNear(r.offsets[2].Position, {0, 1, 0}, 1e-6f);
    for (int k = 3; k < 5; ++k) {
        EXPECT_EQ(r.offsets[k].Position, earlier) << k;
        EXPECT_EQ(r.offsets[k].Rotation, earlierTurn) << k;
    }
    // Long enough again: the flag clears.
    r.offsets.resize(3);
    EXPECT_TRUE(RopeSolver::ComputeOffsetPoints(r.data));
    EXPECT_FALSE(r.notEnoughLength);
}

// A batch of ropes of several shapes, with runs of up to eight alike: the same results as one
// request at a time (points, pairs and items), and every callback after its own rope's result is
// written.
TEST(RopeSolver, ABatchGivesEachRopeTheResultOfStepsOneAtATime) {
    struct Shape {
        int points;
        int passes;
        bool collapsed = false; // every point in one place
    };
    // Besides the common 20 points and 5 passes there are a single point, which has no pairs, a
    // rope of two points and one without passes, so neighbours in the batch differ in size and in
    // work.
    const std::vector<Shape> shapes = {{20, 5}, {20, 5, true}, {20, 5}, {7, 5},  {20, 3}, {1, 5},
                                       {20, 5}, {2, 1},        {20, 5}, {20, 5}, {20, 5}, {20, 5},
                                       {20, 5}, {20, 5},       {20, 5}, {20, 0}};
    std::vector<std::unique_ptr<RopeRequest>> one, batched;
    for (size_t k = 0; k < shapes.size(); ++k) {
        // Both lists are filled by the same code, so a difference at the end comes from the way
        // the ropes were stepped.
        for (auto* list : {&one, &batched}) {
            float lean = 0.1f * static_cast<float>(k);
            auto r = std::make_unique<RopeRequest>(
                StraightRope({float(k), 0, 0}, glm::normalize(glm::vec3(lean, 1, 0)), shapes[k].points,
                             shapes[k].collapsed ? 0 : 0.3f));
            // A collapsed rope stays on its base, so its pairs start out coinciding.
            r->data.StartPoint =
                shapes[k].collapsed ? glm::vec3(float(k), 0, 0) : glm::vec3(float(k) + 0.2f, 0.1f, -0.3f);
            r->data.Gravity = {0, -1, 0};
            r->data.Drag = 0.8f;
            r->curve = Curve({{0, 1, -0.5f, -0.5f}, {1, 0.5f, -0.5f, -0.5f}}); // 1 - t / 2
            // Shorter than the 20-point ropes start out: 0.25 * 20 = 5 against 19 * 0.3 = 5.7, so
            // their constraints have work from the first step.
            r->data.FullLength = 0.25f * static_cast<float>(shapes[k].points);
            r->data.ConstApplyCount = shapes[k].passes;
            r->data.MinY = 0;
            r->data.Forward = {0, 0, -1};
            for (int item = 0; item < 4; ++item)
                r->offsets.push_back({glm::vec3(0), glm::identity<glm::quat>(), 0.2f});
            list->push_back(std::move(r));
        }
    }
    // The batched ropes keep a table of drag factors, the others read the curve every step.
    std::vector<std::vector<float>> dragFactors(shapes.size());
    // The outer vector already has its final size, so the addresses taken here stay valid. This
    // has to come before the copies into batch, which take the pointer with them.
    for (size_t k = 0; k < shapes.size(); ++k)
        batched[k]->data.DragFactors = &dragFactors[k];
    std::vector<PointData> batch;
    std::vector<size_t> calledBack;
    std::vector<float> scratch;
    for (size_t k = 0; k < shapes.size(); ++k) {
        // The copy points at the same arrays, so the batch writes its results into batched[k]. The
        // callback is set on the copy alone.
        batch.push_back(batched[k]->data);
        // The index is captured by value because the callback runs long after its loop round has
        // ended.
        batch.back().Callback = [&, k] {
            calledBack.push_back(k);
            // The first item sits at distance 0, so it must match the base point exactly. A
            // one-point rope has no pair to lay items on and is left out.
            if (batched[k]->segments.size() >= 2) { // laid out before the call
                EXPECT_EQ(batched[k]->offsets[0].Position, batched[k]->segments[0].PosNow);
            }
        };
    }
    for (int step = 0; step < 30; ++step) {
        calledBack.clear();
        RopeSolver::ProcessBatch(batch, 1.0f / 60, scratch);
        // The reference does by hand what the batch does for a rope: step first, then lay the
        // items along the moved points.
        for (auto& r : one) {
            RopeSolver::Simulate(r->data, 1.0f / 60);
            RopeSolver::ComputeOffsetPoints(r->data);
        }
    }
    for (size_t k = 0; k < shapes.size(); ++k) {
        // The list is cleared before every step, so this looks at the last step: a call for each
        // rope in batch order, the one-point rope included.
        EXPECT_EQ(calledBack[k], k);
        for (size_t i = 0; i < one[k]->segments.size(); ++i) {
            ExpectNear(batched[k]->segments[i].PosNow, one[k]->segments[i].PosNow, 1e-6f);
            ExpectNear(batched[k]->segments[i].PosOld, one[k]->segments[i].PosOld, 1e-6f);
        }
        for (size_t i = 0; i < one[k]->twins.size(); ++i) {
            ExpectNear(batched[k]->twins[i].Direction, one[k]->twins[i].Direction, 1e-6f);
            EXPECT_NEAR(batched[k]->twins[i].Length, one[k]->twins[i].Length, 1e-6f);
        }
        for (size_t j = 0; j < one[k]->offsets.size(); ++j) {
            ExpectNear(batched[k]->offsets[j].Position, one[k]->offsets[j].Position, 1e-6f);
            // A dot product of 1 means the same quaternion, sign included; -q is the same turn but
            // would give -1.
            EXPECT_NEAR(glm::dot(batched[k]->offsets[j].Rotation, one[k]->offsets[j].Rotation), 1, 1e-6f);
        }
    }
    // The one-point rope was left alone.
    EXPECT_EQ(batched[5]->segments[0].PosNow, glm::vec3(5, 0, 0));
}

} // namespace
} // namespace mq
