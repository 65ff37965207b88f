/*
 * Checks curve evaluation against hand-worked numbers, then the loading of curves from JSON. A key
 * holds time, value, incoming slope and outgoing slope in that order, and both the constructor and
 * the loader sort keys by time. Evaluation blends the two keys around the asked time and holds the
 * end values outside them. Copies share one key array, which the threaded test reads from several
 * workers at once.
 */
#include "engine/anim/curve.h"

#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/reflect/test_load_context.h"

namespace mq {
namespace {

// One evaluation: a fresh curve is built from the keys and asked for its value at the time; the
// name labels a failure.
struct CurveCase {
    const char* name;
    std::vector<CurveKey> keys;
    float time;
    float expected;
};

// Expected values worked out by hand from the Hermite basis
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2,
// value = h00 v0 + h10 dt out0 + h01 v1 + h11 dt in1.
const std::vector<CurveKey> SLOPED = {{0, 0, 0, 2}, {2, 4, 1, 0}};
// Flat slopes and segments of unequal length, so that scaling by the segment's own length shows.
// At time 1.5 the second segment is a quarter through: 10 + 20 * 0.15625 = 13.125.
const std::vector<CurveKey> THREE = {{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 30, 0, 0}};

TEST(Curve, EvaluatesHermiteBetweenKeysAndHoldsOutside) {
    const CurveCase cases[] = {
        {"quarter of a sloped segment", SLOPED, 0.5f, 1.09375f},
        {"middle of a sloped segment", SLOPED, 1.0f, 2.25f},
        {"three quarters of a sloped segment", SLOPED, 1.5f, 3.28125f},
        {"at the first key", SLOPED, 0.0f, 0.0f},
        {"at the last key", SLOPED, 2.0f, 4.0f},
        {"before the first key", SLOPED, -3.0f, 0.0f},
        {"after the last key", SLOPED, 100.0f, 4.0f},
        {"at an inner key", THREE, 1.0f, 10.0f},
        {"second segment, flat tangents", THREE, 1.5f, 13.125f},
        {"second segment, middle", THREE, 2.0f, 20.0f},
        {"first segment, middle", THREE, 0.5f, 5.0f},
        {"straight line from matching slopes", {{0, 0, 1, 1}, {4, 4, 1, 1}}, 1.3f, 1.3f},
        {"one key is constant", {{5, 7, 3, 3}}, -1.0f, 7.0f},
        {"one key is constant after", {{5, 7, 3, 3}}, 9.0f, 7.0f},
        {"keys out of order are sorted", {{2, 4, 1, 0}, {0, 0, 0, 2}}, 1.0f, 2.25f},
        {"a price from 10.9 to 20", {{0, 10.9f, 0, 0}, {1, 20, 0, 0}}, 0.0f, 10.9f},
        {"no keys is zero", {}, 3.0f, 0.0f},
        {"NaN time holds the first key", SLOPED, NAN, 0.0f},
    };
    // A quarter into SLOPED, dt is 2 and the terms are 0.140625 * 2 * 2 + 0.15625 * 4 - 0.046875 *
    // 2 * 1 = 1.09375.
    for (const auto& c : cases) {
        Curve curve(c.keys);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
    }
}

TEST(Curve, KeysAtTheSameTimeJumpToTheLaterKey) {
    Curve curve({{0, 0, 0, 0}, {1, 5, 0, 0}, {1, 9, 0, 0}, {2, 9, 0, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 2.5f);
    // Two keys sit at time 1; the segment before it heads for 5, but the time itself already
    // belongs to the later key's 9.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 9.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 9.0f);
}

TEST(Curve, CopiesShareTheirKeys) {
    Curve a(SLOPED);
    Curve b = a;
    // Equal addresses prove shared storage; comparing the values alone would also pass for a deep
    // copy.
    EXPECT_EQ(a.Keys().data(), b.Keys().data());
    EXPECT_EQ(b.Keys(), SLOPED);
    EXPECT_TRUE(Curve().Empty());
    EXPECT_TRUE(Curve().Keys().empty());
}

TEST(ThreadedCurve, EvaluatesFromManyThreadsAtOnce) {
    const Curve curve({{0, 0, 0, 2}, {2, 4, 1, 0}, {5, -1, -3, 0.5f}, {6, 2, 0, 0}});
    std::vector<float> expected;
    // Samples run from -0.5 to 6.49, past both end keys, so the held ends are covered as well as
    // the three segments.
    for (int i = 0; i < 700; ++i)
        expected.push_back(curve.Evaluate(i * 0.01f - 0.5f));

    // Each worker writes only its own counter, and the counters are read after the joins, so the
    // test adds no data race of its own.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Curve copy = curve; // copies made on the worker share the keys too
            for (int round = 0; round < 200; ++round)
                for (int i = 0; i < 700; ++i)
                    if ((round % 2 ? copy : curve).Evaluate(i * 0.01f - 0.5f) != expected[i]) mismatches[t]++;
        });
    for (auto& th : threads)
        th.join();
    for (int m : mismatches)
        EXPECT_EQ(m, 0);
}

TEST(CurveField, LoadsKeysFromData) {
    Curve curve = test::LoadField<Curve>(R"({"keys": [[2, 4, 1, 0], [0, 0, 0, 2]]})");
    ASSERT_EQ(curve.Keys().size(), 2u);
    // The keys were given latest first, so finding time 0 in front shows that loading sorts them.
    EXPECT_EQ(curve.Keys()[0], (CurveKey{0, 0, 0, 2}));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.25f);
    EXPECT_TRUE(test::LoadField<Curve>(R"({"keys": []})").Empty());
}

TEST(CurveField, RefusesMalformedCurvesNamingThePlace) {
    struct Bad {
        const char* json;
        const char* where;
    } cases[] = {
        {R"([[0, 1, 0, 0]])", "a curve like"},
        {R"({})", "a curve like"},
        {R"({"keys": 3})", "a curve like"},
        {R"({"keys": [[0, 1, 0, 0], [1, 2, 0]]})", "keys/1: a key as"},
        {R"({"keys": [[0, "1", 0, 0]]})", "keys/0: a key as"},
        {R"({"keys": [[0, 1e300, 0, 0]]})", "keys/0: finite numbers"},
        {R"({"keys": [], "kyes": []})", "kyes: no member other than"},
    };
    // A load that succeeds is a failure here, and the error must name the place: keys/1 is the
    // second key, counted from zero. 1e300 fits a double but not a float, hence the complaint
    // about finite numbers.
    for (const auto& c : cases) {
        try {
            test::LoadField<Curve>(c.json);
            ADD_FAILURE() << c.json << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << c.json << " -> " << e.what();
        }
    }
}

} // namespace
} // namespace mq
