// How each kind of tween reads its start and writes its value.
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace mq {

using namespace tweening;

namespace {

// Set by component name because the constructor takes w first, while the vector keeps it last.
glm::quat AsQuat(glm::vec4 v) {
    glm::quat q;
    q.x = v.x;
    q.y = v.y;
    q.z = v.z;
    q.w = v.w;
    return q;
}
glm::vec4 AsVec4(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Exact at both ends, so the last update lands on the end value itself.
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float p) {
    // The form a + (b - a) * p could miss b by a rounding error at p = 1.
    return a * (1 - p) + b * p;
}

// Bit i of `axes` selects component i: with axes = 2 only y comes from `value`.
template <int N>
glm::vec<N, float> Merge(glm::vec<N, float> current, glm::vec<N, float> value, uint8_t axes) {
    for (int i = 0; i < N; ++i)
        if (axes & (1u << i)) current[i] = value[i];
    return current;
}

// Also accepts p outside 0 to 1, as the overshooting easings produce, and then carries on along
// the same arc.
glm::quat SlerpShortest(glm::quat a, glm::quat b, float p) {
    if (p == 0) return a;
    if (p == 1) return b;
    float c = glm::dot(a, b);
    // q and -q are the same orientation. A negative dot product means the arc to `b` is the long
    // one, so its negation is used.
    if (c < 0) {
        b = -b;
        c = -c;
    }
    // Close orientations would divide by a sine near 0, and rounding could push c above 1, where
    // acos is undefined. Below an angle of about 0.03 radians a normalized straight mix is used
    // instead.
    if (c > 0.9995f) return glm::normalize(a * (1 - p) + b * p);
    float angle = std::acos(c);
    return (a * std::sin((1 - p) * angle) + b * std::sin(p * angle)) / std::sin(angle);
}

// `q` applied `times` times.
glm::quat Repeat(glm::quat q, float times) {
    glm::vec3 v(q.x, q.y, q.z);
    float s = glm::length(v);
    // Without a measurable vector part there is no axis to divide out, so the result is no
    // rotation.
    if (s < 1e-7f) return glm::quat(1, 0, 0, 0);
    float angle = 2 * std::atan2(s, q.w);
    return glm::angleAxis(angle * times, v / s);
}

// Height of the hop at progress p, 0 at each end of every hop and 1 at its middle.
float Hop(float p, float hops) {
    // With 2 hops, p = 0.25 gives f = 0.5 and height 1; p = 0.5 gives f = 0, the landing between
    // them. The floor keeps f in range for p below 0 or above 1 too.
    float f = p * hops;
    f -= std::floor(f);
    return 4 * f * (1 - f);
}

// The punch's share of its full kick at progress p: swings that die out by the end.
float PunchWave(float p, float vibrato, float elasticity) {
    if (p <= 0 || p >= 1) return 0;
    // `vibrato` counts half swings over the whole duration. With 2, p = 0.25 gives sin(PI / 2) *
    // 0.75 = 0.75; the second half swing is negative and is scaled by `elasticity`, so 0 removes
    // it.
    float s = std::sin(std::numbers::pi_v<float> * vibrato * p);
    if (s < 0) s *= elasticity;
    return (1 - p) * s;
}

// Brings an angle difference to within half a turn of zero: 270 becomes -90.
float WrapHalfTurn(float degrees) {
    return degrees - 360.0f * std::round(degrees / 360.0f);
}

} // namespace

// Marks the tween as started and captures the value it runs from. Returns false when its node is
// gone. From here on AddElement refuses both to add to this record and to put it into a sequence.
bool TweenSystem::Start(Record& r) {
    r.started = true;
    r.delayLeft = 0;
    if (r.kind == Kind::Sequence) {
        Resolve(r);
        return true;
    }
    if (r.accessor) {
        // A start value that was given beforehand wins, and the getter is not called.
        if (r.hasFrom) return true;
        std::visit(
            [&](auto& access) {
                using A = std::decay_t<decltype(access)>;
                // The empty alternative has no getter, so that case must not be compiled.
                if constexpr (!std::is_same_v<A, std::monostate>) {
                    if (access.get) r.from = Widen(access.get());
                }
            },
            *r.accessor);
        return true;
    }
    Node* node = r.node.Get();
    if (!node) return false;
    Transform& t = node->GetTransform();
    switch (r.kind) {
    case Kind::Position:
    case Kind::Jump:
        r.from = glm::vec4(t.Position(), 0);
        break;
    case Kind::LocalPosition:
    case Kind::LocalJump:
        r.from = glm::vec4(t.LocalPosition(), 0);
        break;
    case Kind::Scale:
        r.from = glm::vec4(t.LocalScale(), 0);
        break;
    case Kind::Rotation:
        r.from = AsVec4(t.Rotation());
        break;
    case Kind::LocalRotation:
    case Kind::Turn:
    case Kind::Punch:
        r.from = AsVec4(t.LocalRotation());
        break;
    case Kind::Euler:
    case Kind::LocalEuler: {
        glm::vec3 from = r.kind == Kind::Euler ? t.EulerAngles() : t.LocalEulerAngles();
        r.from = glm::vec4(from, 0);
        // Only this path moves the target. From 350 to 10 the difference -340 wraps to 20, so the
        // target becomes 370 and the node turns 20 degrees onward instead of 340 back.
        if (r.path == RotatePath::Euler)
            for (int i = 0; i < 3; ++i)
                r.to[i] = from[i] + WrapHalfTurn(r.to[i] - from[i]);
        break;
    }
    default:
        break;
    }
    return true;
}

// Advances the time within the round and the round index; returns true once the last round is
// over.
bool TweenSystem::StepTime(Record& r, float dt) {
    const float d = r.duration;
    if (d <= 0) { // each round is over at once
        // Endless rounds of no length would never use up dt, so each call counts just one.
        if (r.loops < 0) {
            ++r.loopIndex;
            return false;
        }
        r.loopIndex = r.loops - 1;
        r.time = 0;
        return true;
    }
    r.time += dt;
    if (r.time < d) return false;
    float rounds = std::floor(r.time / d);
    // One long step may cross several rounds. With d = 1, three loops and loopIndex 0, a time of
    // 2.5 gives 2 rounds, not more than the 2 left, and lands in the last one at 0.5; a time of 3
    // ends the tween.
    if (r.loops >= 0 && rounds > static_cast<float>(r.loops - 1 - r.loopIndex)) {
        r.loopIndex = r.loops - 1;
        // Stays at d rather than wrapping to 0, so Render shows the end of the last round.
        r.time = d;
        return true;
    }
    r.loopIndex += static_cast<int32_t>(rounds);
    r.time = std::clamp(r.time - rounds * d, 0.0f, d);
    return false;
}

bool TweenSystem::Render(Record& r) {
    const float d = r.duration;
    float u = d > 0 ? r.time / d : 1;
    // Flipped before easing, so the way back retraces the same curve. Two yoyo loops end in round
    // 1 with u = 0, at the start value.
    if (r.loopMode == LoopMode::Yoyo && (r.loopIndex & 1)) u = 1 - u; // the way back
    float k = r.loopMode == LoopMode::Incremental ? static_cast<float>(r.loopIndex) : 0;
    return Apply(r, EaseValue(r.ease, u), k);
}

// Writes the value for eased progress p, which may overshoot 0 to 1, and k finished incremental
// rounds. Returns false only when the node is gone.
bool TweenSystem::Apply(Record& r, float p, float k) {
    glm::vec4 a = r.from, b = r.to;
    // From 0 to 10 with k = 2 this round runs from 20 to 30. Quaternion components cannot be
    // shifted by adding, so the rotation kinds use k in their own cases.
    if (k != 0 && r.kind != Kind::Turn && r.kind != Kind::Rotation && r.kind != Kind::LocalRotation) {
        glm::vec4 step = (r.to - r.from) * k; // incremental rounds carry on from the last end
        a += step;
        b += step;
    }
    if (r.accessor) {
        glm::vec4 v = Mix(a, b, p);
        switch (r.kind) {
        case Kind::Value1:
            if (auto* acc = std::get_if<Access<float>>(r.accessor); acc && acc->set) acc->set(v.x);
            break;
        case Kind::Value2:
            // Components left out of `axes` are read afresh at each update, so changes made to
            // them elsewhere survive. Without a getter there is nothing to merge with and the
            // whole vector is written.
            if (auto* acc = std::get_if<Access<glm::vec2>>(r.accessor); acc && acc->set)
                acc->set(r.axes == AXIS_ALL || !acc->get ? glm::vec2(v) : Merge<2>(acc->get(), v, r.axes));
            break;
        case Kind::Value3:
            if (auto* acc = std::get_if<Access<glm::vec3>>(r.accessor); acc && acc->set)
                acc->set(r.axes == AXIS_ALL || !acc->get ? glm::vec3(v) : Merge<3>(acc->get(), v, r.axes));
            break;
        case Kind::Value4:
            if (auto* acc = std::get_if<Access<glm::vec4>>(r.accessor); acc && acc->set)
                acc->set(r.axes == AXIS_ALL || !acc->get ? v : Merge<4>(acc->get(), v, r.axes));
            break;
        default:
            break;
        }
        return true;
    }

    Node* node = r.node.Get();
    if (!node) return false;
    Transform& t = node->GetTransform();
    switch (r.kind) {
    case Kind::Position: {
        glm::vec3 v = Mix(a, b, p);
        t.SetPosition(r.axes == AXIS_ALL ? v : Merge<3>(t.Position(), v, r.axes));
        break;
    }
    case Kind::LocalPosition: {
        glm::vec3 v = Mix(a, b, p);
        t.SetLocalPosition(r.axes == AXIS_ALL ? v : Merge<3>(t.LocalPosition(), v, r.axes));
        break;
    }
    case Kind::Scale: {
        glm::vec3 v = Mix(a, b, p);
        t.SetLocalScale(r.axes == AXIS_ALL ? v : Merge<3>(t.LocalScale(), v, r.axes));
        break;
    }
    case Kind::Jump:
    case Kind::LocalJump: {
        glm::vec3 v = Mix(a, b, p);
        // The hop is added on top of the straight path: extra.x is its height and extra.y the
        // number of hops.
        v.y += r.extra.x * Hop(p, r.extra.y);
        if (r.kind == Kind::Jump)
            t.SetPosition(v);
        else
            t.SetLocalPosition(v);
        break;
    }
    case Kind::Rotation:
    case Kind::LocalRotation: {
        glm::quat from = AsQuat(r.from), to = AsQuat(r.to);
        glm::quat q = SlerpShortest(from, to, p);
        if (k != 0) {
            // delta * from equals to, so the repeats go on the left. With k = 1 and p = 0 the
            // result is `to`, and the new round begins where the last one ended.
            glm::quat delta = to * glm::inverse(from);
            if (delta.w < 0) delta = -delta; // the short way round
            q = Repeat(delta, k) * q;
        }
        if (r.kind == Kind::Rotation)
            t.SetRotation(q);
        else
            t.SetLocalRotation(q);
        break;
    }
    case Kind::Euler:
    case Kind::LocalEuler: {
        glm::vec3 e = Mix(a, b, p);
        if (r.kind == Kind::Euler)
            t.SetEulerAngles(e);
        else
            t.SetLocalEulerAngles(e);
        break;
    }
    case Kind::Turn: {
        // Whole rounds are wrapped in double so a spin that runs for hours stays exact.
        double degrees =
            std::fmod(static_cast<double>(k) * r.extra.w, 360.0) + static_cast<double>(p) * r.extra.w;
        // At k = 5 and p = 0.5 a 90 degree turn gives 450 mod 360 + 45 = 135 degrees.
        float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
        // Multiplying on the right makes extra.xyz an axis in the frame of the start rotation.
        t.SetLocalRotation(AsQuat(r.from) * glm::angleAxis(radians, glm::vec3(r.extra)));
        break;
    }
    case Kind::Punch: {
        // The weight is 0 at both ends, so the kick in `to` fades out and the node returns to its
        // start rotation.
        float w = PunchWave(p, r.extra.x, r.extra.y);
        t.SetLocalRotation(AsQuat(r.from) * EulerToQuat(glm::vec3(r.to) * w));
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace mq
