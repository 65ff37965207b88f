// The per-frame path: advancing tweens, writing their values and running their callbacks.
// Kept in one file so the compiler can fold it into the step loop.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/tween/ease_curves.h"
#include "engine/tween/tween_system.h"

namespace mq {

using namespace tweening;

namespace {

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
    return a * (1 - p) + b * p;
}

template <int N>
glm::vec<N, float> Merge(glm::vec<N, float> current, glm::vec<N, float> value, uint8_t axes) {
    for (int i = 0; i < N; ++i)
        if (axes & (1u << i)) current[i] = value[i];
    return current;
}

glm::quat SlerpShortest(glm::quat a, glm::quat b, float p) {
    if (p == 0) return a;
    if (p == 1) return b;
    float c = glm::dot(a, b);
    if (c < 0) {
        b = -b;
        c = -c;
    }
    if (c > 0.9995f) return glm::normalize(a * (1 - p) + b * p);
    float angle = std::acos(c);
    return (a * std::sin((1 - p) * angle) + b * std::sin(p * angle)) / std::sin(angle);
}

// `q` applied `times` times.
glm::quat Repeat(glm::quat q, float times) {
    glm::vec3 v(q.x, q.y, q.z);
    float s = glm::length(v);
    if (s < 1e-7f) return glm::quat(1, 0, 0, 0);
    float angle = 2 * std::atan2(s, q.w);
    return glm::angleAxis(angle * times, v / s);
}

// Height of the hop at progress p, 0 at each end of every hop and 1 at its middle.
float Hop(float p, float hops) {
    float f = p * hops;
    f -= std::floor(f);
    return 4 * f * (1 - f);
}

// The punch's share of its full kick at progress p: swings that die out by the end.
float PunchWave(float p, float vibrato, float elasticity) {
    if (p <= 0 || p >= 1) return 0;
    float s = std::sin(std::numbers::pi_v<float> * vibrato * p);
    if (s < 0) s *= elasticity;
    return (1 - p) * s;
}

float WrapHalfTurn(float degrees) {
    return degrees - 360.0f * std::round(degrees / 360.0f);
}

// Records are fetched this many tweens ahead of the one being updated.
constexpr size_t PREFETCH_AHEAD = 4;

struct RoundEnds {
    glm::vec4 from, to;
};

// Incremental rounds carry on from where the last one ended (rotations and turns count their
// rounds themselves).
RoundEnds EndsOfRound(const Record& r, float k) {
    if (k == 0 || r.kind == Kind::Turn || r.kind == Kind::Rotation || r.kind == Kind::LocalRotation)
        return {r.from, r.to};
    glm::vec4 step = (r.to - r.from) * k;
    return {r.from + step, r.to + step};
}

// Through the accessor; only the tween's axes change when the current value can be read.
void WriteValue(const Record& r, glm::vec4 v) {
    Accessor& accessor = *r.GetAccessor();
    switch (r.kind) {
    case Kind::Value1:
        if (auto* acc = std::get_if<Access<float>>(&accessor)) acc->set(v.x);
        break;
    case Kind::Value2:
        if (auto* acc = std::get_if<Access<glm::vec2>>(&accessor))
            acc->set(r.axes == AXIS_ALL || !acc->get ? glm::vec2(v) : Merge<2>(acc->get(), v, r.axes));
        break;
    case Kind::Value3:
        if (auto* acc = std::get_if<Access<glm::vec3>>(&accessor))
            acc->set(r.axes == AXIS_ALL || !acc->get ? glm::vec3(v) : Merge<3>(acc->get(), v, r.axes));
        break;
    default:
        if (auto* acc = std::get_if<Access<glm::vec4>>(&accessor))
            acc->set(r.axes == AXIS_ALL || !acc->get ? v : Merge<4>(acc->get(), v, r.axes));
        break;
    }
}

// The shortest way between the two orientations, turned on by `k` whole rounds.
glm::quat RotationAt(const Record& r, float p, float k) {
    glm::quat from = AsQuat(r.from), to = AsQuat(r.to);
    glm::quat q = SlerpShortest(from, to, p);
    if (k == 0) return q;
    glm::quat delta = to * glm::inverse(from);
    if (delta.w < 0) delta = -delta; // the short way round
    return Repeat(delta, k) * q;
}

void WriteTransform(const Record& r, Transform& t, float p, float k) {
    RoundEnds ends = EndsOfRound(r, k);
    switch (r.kind) {
    case Kind::Position: {
        glm::vec3 v = Mix(ends.from, ends.to, p);
        t.SetPosition(r.axes == AXIS_ALL ? v : Merge<3>(t.Position(), v, r.axes));
        break;
    }
    case Kind::LocalPosition: {
        glm::vec3 v = Mix(ends.from, ends.to, p);
        t.SetLocalPosition(r.axes == AXIS_ALL ? v : Merge<3>(t.LocalPosition(), v, r.axes));
        break;
    }
    case Kind::Scale: {
        glm::vec3 v = Mix(ends.from, ends.to, p);
        t.SetLocalScale(r.axes == AXIS_ALL ? v : Merge<3>(t.LocalScale(), v, r.axes));
        break;
    }
    case Kind::Jump:
    case Kind::LocalJump: {
        glm::vec3 v = Mix(ends.from, ends.to, p);
        v.y += r.extra.x * Hop(p, r.extra.y);
        if (r.kind == Kind::Jump)
            t.SetPosition(v);
        else
            t.SetLocalPosition(v);
        break;
    }
    case Kind::Rotation:
        t.SetRotation(RotationAt(r, p, k));
        break;
    case Kind::LocalRotation:
        t.SetLocalRotation(RotationAt(r, p, k));
        break;
    case Kind::Euler:
        t.SetEulerAngles(Mix(ends.from, ends.to, p));
        break;
    case Kind::LocalEuler:
        t.SetLocalEulerAngles(Mix(ends.from, ends.to, p));
        break;
    case Kind::Turn: {
        // Whole rounds are wrapped in double so a spin that runs for hours stays exact.
        double degrees =
            std::fmod(static_cast<double>(k) * r.extra.w, 360.0) + static_cast<double>(p) * r.extra.w;
        float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
        t.SetLocalRotation(AsQuat(r.from) * glm::angleAxis(radians, glm::vec3(r.extra)));
        break;
    }
    case Kind::Punch: {
        float w = PunchWave(p, r.extra.x, r.extra.y);
        t.SetLocalRotation(AsQuat(r.from) * EulerToQuat(glm::vec3(r.to) * w));
        break;
    }
    default:
        break;
    }
}

} // namespace

void TweenSystem::Step(float dt) {
    if (m_Stepping || m_CallbackDepth > 0) {
        Log::Error("The tween system cannot step from inside its own step or callbacks");
        return;
    }
    if (!(dt > 0)) dt = 0;
    m_Stepping = true;
    // Tweens made during this step are appended past `count` and wait for the next one. A
    // tween that is over is released as soon as its own update is done (so a landing that
    // starts the next flight reuses the slot at once); its entry is left as a hole.
    const size_t count = m_Active.size();
    for (size_t k = 0; k < count; ++k) {
        // Memory is fetched ahead in two stages: a record, and later (once that record is in
        // the cache) whatever it writes through.
        if (k + 2 * PREFETCH_AHEAD < count) {
            const char* ahead = reinterpret_cast<const char*>(m_Active[k + 2 * PREFETCH_AHEAD].record);
            __builtin_prefetch(ahead); // a prefetch of a hole (null) does no harm
            __builtin_prefetch(ahead + 64);
        }
        if (k + PREFETCH_AHEAD < count)
            if (const Record* ahead = m_Active[k + PREFETCH_AHEAD].record) {
                const char* target = static_cast<const char*>(ahead->target);
                __builtin_prefetch(target);
                __builtin_prefetch(target + 64); // a node's transform lies past its first line
            }
        Record* record = m_Active[k].record;
        if (!record) [[unlikely]]
            continue;
        Record& r = *record;
        // Most tweens, most frames: playing and staying inside their round.
        if (r.playing && r.time + dt < r.duration) [[likely]] {
            r.time += dt;
            if (RenderInline(r)) [[likely]] {
                if (r.onUpdate.head != NONE) RunCallbacks(r.onUpdate);
                if (r.playing) [[likely]]
                    continue;
            } else {
                Finish(r);
            }
        } else if (r.state == State::Alive) {
            Advance(r, dt);
        }
        if (r.state == State::Alive && r.parent == NONE) continue; // waiting, or a sequence playing on
        const uint32_t index = m_Active[k].index;
        m_Active[k].record = nullptr;
        m_HasHoles = true;
        if (r.state == State::Dead && r.parent == NONE) Reap(index); // else: now played by a sequence
    }
    if (m_HasHoles) {
        m_HasHoles = false;
        size_t kept = 0;
        for (const Active& a : m_Active)
            if (a.record) m_Active[kept++] = a;
        m_Active.resize(kept);
    }
    m_Stepping = false;
}
void TweenSystem::Advance(Record& r, float dt) {
    if (r.delayLeft > 0) {
        r.delayLeft -= dt;
        if (r.delayLeft > 0) return;
        dt = -r.delayLeft;
        r.delayLeft = 0;
    }
    const uint32_t generation = r.generation;
    if (!r.started && !Start(r)) {
        Finish(r); // the target is gone
        return;
    }
    bool done = false;
    if (r.kind == Kind::Sequence) {
        if (!AdvanceSequence(r, dt, done)) return;
    } else {
        done = StepTime(r, dt);
        if (!Render(r)) {
            Finish(r);
            return;
        }
    }
    if (r.onUpdate.head != NONE) RunCallbacks(r.onUpdate);
    if (done && r.generation == generation) Complete(r);
}

bool TweenSystem::Start(Record& r) {
    r.started = true;
    r.playing = r.parent == NONE && r.kind != Kind::Sequence;
    r.delayLeft = 0;
    if (r.kind == Kind::Sequence) {
        Resolve(r);
        return true;
    }
    if (r.kind <= Kind::Value4) {
        Accessor& accessor = *r.GetAccessor();
        if (r.hasFrom) return true;
        std::visit(
            [&](auto& access) {
                using A = std::decay_t<decltype(access)>;
                if constexpr (!std::is_same_v<A, std::monostate>) {
                    if (access.get) r.from = Widen(access.get());
                }
            },
            accessor);
        return true;
    }
    Node* node = r.LiveNode();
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

// Moves the clock of a tween on by dt; true when its last round has ended.
bool TweenSystem::StepTime(Record& r, float dt) {
    const float d = r.duration;
    if (d <= 0) { // each round is over at once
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
    float rounds = std::floor(r.time * r.invDuration);
    if (r.loops >= 0 && rounds > static_cast<float>(r.loops - 1 - r.loopIndex)) {
        r.loopIndex = r.loops - 1;
        r.time = d;
        return true;
    }
    r.loopIndex += static_cast<int32_t>(rounds);
    r.time = std::clamp(r.time - rounds * d, 0.0f, d);
    return false;
}

// The value at the record's round and time: eased, then written to its target.
[[gnu::always_inline]] inline bool TweenSystem::RenderInline(Record& r) {
    float u = r.duration > 0 ? r.time * r.invDuration : 1;
    if (r.loopMode == LoopMode::Yoyo && (r.loopIndex & 1)) u = 1 - u; // the way back
    const float p = ease_curves::EaseCurve(r.ease, u);
    if (r.loopMode == LoopMode::Incremental) return Apply(r, p, static_cast<float>(r.loopIndex));
    // The commonest kinds are written straight away; the rest go through Apply.
    if (r.kind == Kind::Value1) {
        if (auto* acc = std::get_if<Access<float>>(r.GetAccessor()))
            acc->set(r.from.x * (1 - p) + r.to.x * p);
        return true;
    }
    if (r.kind == Kind::LocalPosition && r.axes == AXIS_ALL) {
        Node* node = r.LiveNode();
        if (!node) return false;
        node->GetTransform().SetLocalPosition(glm::vec3(r.from) * (1 - p) + glm::vec3(r.to) * p);
        return true;
    }
    return Apply(r, p, 0);
}

bool TweenSystem::Render(Record& r) {
    return RenderInline(r);
}

bool TweenSystem::Apply(Record& r, float p, float k) {
    if (r.kind <= Kind::Value4) {
        RoundEnds ends = EndsOfRound(r, k);
        WriteValue(r, Mix(ends.from, ends.to, p));
        return true;
    }
    Node* node = r.LiveNode();
    if (!node) return false;
    WriteTransform(r, node->GetTransform(), p, k);
    return true;
}

void TweenSystem::RunCallbacks(CallbackList list) {
    if (list.head == NONE) return;
    // The list as it is now: callbacks added while it runs wait for the next time.
    ++m_CallbackDepth;
    for (uint32_t j = list.head;;) {
        CallbackSlot& slot = m_Callbacks[j];
        if (slot.fn) slot.fn();
        if (j == list.tail) break;
        j = m_Callbacks[j].next;
    }
    --m_CallbackDepth;
}

void TweenSystem::RunCallback(uint32_t slot) {
    ++m_CallbackDepth;
    if (m_Callbacks[slot].fn) m_Callbacks[slot].fn();
    --m_CallbackDepth;
}

void TweenSystem::Finish(Record& r) {
    if (r.state != State::Alive) return;
    r.state = State::Dead;
    r.playing = false;
    RenewGeneration(r); // its handles go stale now; the slot is given back at the end of the step
    if (r.sequence)
        for (const Element& el : r.sequence->elements) {
            if (el.IsCallback() || el.op == Element::Op::Interval) continue;
            Record& c = m_Records[el.ref];
            if (c.state == State::Alive) {
                c.state = State::Dead;
                c.playing = false;
                RenewGeneration(c);
            }
        }
}

void TweenSystem::Complete(Record& r) {
    // Over before its completion runs: a kill from a completion callback finds nothing to
    // stop, and the remaining callbacks still run.
    Finish(r);
    RunCallbacks(r.onComplete);
}

void TweenSystem::Kill(Record& r, bool complete) {
    if (r.state != State::Alive) return;
    if (!complete) {
        Finish(r);
        return;
    }
    const uint32_t generation = r.generation;
    if (!r.started && !Start(r)) {
        Finish(r);
        return;
    }
    r.loopIndex = r.loops > 0 ? r.loops - 1 : r.loopIndex; // forever: the end of this round
    r.time = r.duration;
    if (r.kind == Kind::Sequence) {
        if (!PlayTimeline(r, TimelineAt(r, r.duration), false)) return;
    } else if (!Render(r)) {
        Finish(r);
        return;
    }
    RunCallbacks(r.onUpdate);
    if (r.generation == generation) Complete(r);
}

} // namespace mq
