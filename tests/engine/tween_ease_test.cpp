/*
 * Checks the easing curves, their names and the easing a tween gets by default. The curves are
 * addressed by number through small helpers that depend on the enum's order, so whole groups can
 * be tested in loops. A table of single values then pins down the shapes that the general rules
 * leave open.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/fields.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_system.h"

using namespace mq;

namespace {
// COUNT is used as the number of easings, so it must stay last in the enum.
constexpr int EASE_COUNT = static_cast<int>(Ease::COUNT);
Ease EaseAt(int i) {
    return static_cast<Ease>(i);
}

// Families in enum order: Linear, then (In, Out, InOut) for each shape.
constexpr int FAMILIES = (EASE_COUNT - 1) / 3;
// Family 0 takes the indices 1, 2 and 3 for In, Out and InOut, and family 1 takes 4, 5 and 6. An
// easing added out of this pattern would shift every later family.
Ease In(int family) {
    return EaseAt(1 + 3 * family);
}
Ease Out(int family) {
    return EaseAt(2 + 3 * family);
}
Ease InOut(int family) {
    return EaseAt(3 + 3 * family);
}
} // namespace

TEST(TweenEase, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        SCOPED_TRACE(EnumName(EaseAt(i)));
        EXPECT_EQ(EaseValue(EaseAt(i), 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(EaseAt(i), 1.0f), 1.0f);
        // The curve itself meets the ends, not only the end points.
        EXPECT_NEAR(EaseValue(EaseAt(i), 1e-4f), 0.0f, 0.02f);
        // The tolerance leaves room for steep ends: InCirc is still about 0.014 short of 1 here.
        EXPECT_NEAR(EaseValue(EaseAt(i), 1 - 1e-4f), 1.0f, 0.02f);
    }
}

TEST(TweenEase, OutMirrorsInAndInOutIsSymmetric) {
    for (int f = 0; f < FAMILIES; ++f) {
        SCOPED_TRACE(EnumName(In(f)));
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            // For the quadratic family at 0.3, Out gives 0.51, which is 1 - 0.7 * 0.7.
            EXPECT_NEAR(EaseValue(Out(f), t), 1 - EaseValue(In(f), 1 - t), 1e-5f) << t;
            EXPECT_NEAR(EaseValue(InOut(f), t) + EaseValue(InOut(f), 1 - t), 1.0f, 1e-5f) << t;
        }
    }
}

// InBack falls below 0 while OutBack and OutElastic pass 1, so results must not be clamped.
TEST(TweenEase, ReferenceValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},      {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.1339746f},    {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EnumName(c.ease) << " at " << c.t;
}

TEST(TweenEase, DataFilesNameEveryEasing) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        // The ASSERT matters for index 0, where this starting value would otherwise match without
        // any lookup.
        Ease back = Ease::Linear;
        ASSERT_TRUE(EnumFromName(EnumName(EaseAt(i)), back)) << i;
        EXPECT_EQ(back, EaseAt(i));
    }
    Ease e{};
    EXPECT_TRUE(EnumFromName("OutBack", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_TRUE(EnumFromName("InExpo", e));
    EXPECT_EQ(e, Ease::InExpo);
    EXPECT_FALSE(EnumFromName("in-expo", e));
}

TEST(TweenEase, UnnamedEasingIsOutQuad) {
    TweenSystem tweens;
    float v = 0;
    tweens.Value(
        &v, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    // 64 steps of 1/128 make exactly half the duration, where OutQuad gives 1 - 0.5 * 0.5 = 0.75
    // and a linear tween would give 0.5.
    for (int i = 0; i < 64; ++i)
        tweens.Step(1.0f / 128);
    EXPECT_FLOAT_EQ(v, 0.75f);
}
