/*
 * Turns linear progress into eased progress with closed formulas and no state. EaseCurve settles t
 * at or beyond either end first, so the formulas after those checks need not be exact or even
 * defined there. The power curves share the small helpers, and the in and in-out bounces are
 * mirrored or halved copies of the out bounce.
 */
#pragma once
// The easing curves, inline so the per-frame tween path can evaluate them without a call.
#include <cmath>
#include <numbers>

#include "engine/tween/ease.h"

namespace mq::ease_curves {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f; // overshoot of the back easings (about 10 %)
constexpr float BACK_IN_OUT = BACK * 1.525f;
constexpr float ELASTIC = 2 * PI / 3; // one wobble every 0.3 of the duration
// The in-out form feeds 20 * t into the sine, so one wobble lasts 4.5 / 20 = 0.225 of the
// duration.
constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

// Expects n of 1 or more; the loop multiplies n - 1 times.
inline float Power(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i)
        r *= t;
    return r;
}

inline float InPower(float t, int n) {
    return Power(t, n);
}
inline float OutPower(float t, int n) {
    return 1 - Power(1 - t, n);
}
// Two half-size copies of the curve that meet at 0.5. With n = 2, t = 0.25 gives 0.5 * 0.5 / 2 =
// 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
inline float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2 * t, n) / 2 : 1 - Power(2 - 2 * t, n) / 2;
}

// Four parabolas of equal curvature. N is D squared, so the first reaches 1 at t = 1 / D; the
// added constants are the low points of the later arcs, which touch 1 at their borders.
inline float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1 / D) return N * t * t;
    if (t < 2 / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

[[gnu::always_inline]] inline float EaseCurve(Ease ease, float t) {
    if (!(t > 0)) return 0; // also catches NaN
    // Needed for an exact end: OutExpo's formula at t = 1 would stop at 1 - 2^-10, about 0.999.
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * PI / 2);
    case Ease::OutSine:
        return std::sin(t * PI / 2);
    case Ease::InOutSine:
        return (1 - std::cos(PI * t)) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack:
        return (BACK + 1) * t * t * t - BACK * t * t;
    case Ease::OutBack: {
        float u = t - 1;
        // With u from -1 to 0 the curve passes 1 before it settles: t = 0.5 gives about 1.088.
        return 1 + (BACK + 1) * u * u * u + BACK * u * u;
    }
    case Ease::InOutBack: {
        float u = 2 * t;
        if (t < 0.5f) return u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT) / 2;
        u -= 2;
        return (u * u * ((BACK_IN_OUT + 1) * u + BACK_IN_OUT) + 2) / 2;
    }
    case Ease::InElastic:
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
    case Ease::OutElastic:
        // The 0.75 shift starts the sine at -PI / 2, so the curve leaves from -1 + 1 = 0.
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
    case Ease::InOutElastic:
        return t < 0.5f ? -std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT) / 2
                        : std::exp2(10 - 20 * t) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT) / 2 + 1;
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::COUNT:
        break;
    }
    return t; // an unknown value (damaged data) plays linearly
}

} // namespace mq::ease_curves
