#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace mq {

using namespace tweening;

namespace {
// Enough for a small scene; the bootstrap sets the game's own numbers.
constexpr int DEFAULT_TWEENS = 256;
constexpr int DEFAULT_SEQUENCES = 32;
// Room kept in each sequence's entry list, so filling a typical sequence does not allocate.
constexpr size_t SEQUENCE_ENTRIES = 8;

float Duration(float seconds) {
    return seconds > 0 ? seconds : 0;
} // negative and NaN play at once

bool IsNodeKind(Kind kind) {
    return kind >= Kind::Position && kind <= Kind::Punch;
}
} // namespace

TweenSystem::TweenSystem() {
    SetCapacity(DEFAULT_TWEENS, DEFAULT_SEQUENCES);
}

TweenSystem::TweenSystem(Scene& scene) : TweenSystem() {
    scene.AddPhaseWork(FramePhase::Tweens, [this, &scene] { Step(scene.DeltaTime()); });
}

TweenSystem::~TweenSystem() = default;

void TweenSystem::SetCapacity(int tweens, int sequences) {
    m_ReservedTweens = static_cast<size_t>(std::max(tweens, 1));
    m_ReservedSequences = static_cast<size_t>(std::max(sequences, 1));
    m_Records.Reserve(m_ReservedTweens);
    m_Active.reserve(m_ReservedTweens);
    // Most tweens carry one or two callbacks; value tweens carry an accessor.
    m_Callbacks.Reserve(m_ReservedTweens * 2);
    m_Accessors.Reserve(m_ReservedTweens / 2);
    size_t had = m_Sequences.Capacity();
    m_Sequences.Reserve(m_ReservedSequences);
    for (size_t i = had; i < m_Sequences.Capacity(); ++i)
        m_Sequences[static_cast<uint32_t>(i)].elements.reserve(SEQUENCE_ENTRIES);
}

size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (const Active& a : m_Active)
        if (a.record->state == State::Alive && a.record->parent == NONE) ++n;
    return n;
}

// ---------------------------------------------------------------- creation

uint32_t TweenSystem::NewRecord(Kind kind, float duration) {
    if (m_Records.Full())
        Log::Warning("More than {} tweens at once; the tween pool grows", m_Records.Capacity());
    uint32_t index = m_Records.Acquire();
    Record& r = m_Records[index];
    uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.state = State::Alive;
    r.kind = kind;
    r.duration = Duration(duration);
    m_Active.push_back({&r, index});
    return index;
}

uint32_t TweenSystem::NewNodeRecord(Kind kind, Node& node, float duration) {
    uint32_t index = NewRecord(kind, duration);
    Record& r = m_Records[index];
    r.node = Ref<Node>(&node);
    r.key = &node;
    return index;
}

uint32_t TweenSystem::NewValue(Kind kind, const void* key, Accessor accessor, glm::vec4 from, bool hasFrom,
                               glm::vec4 to, float duration) {
    uint32_t index = NewRecord(kind, duration);
    uint32_t slot = m_Accessors.Acquire();
    m_Accessors[slot] = std::move(accessor);
    Record& r = m_Records[index];
    r.key = key;
    r.accessor = &m_Accessors[slot];
    r.accessorSlot = slot;
    r.from = from;
    r.hasFrom = hasFrom;
    r.to = to;
    return index;
}

Tween TweenSystem::Handle(uint32_t index) {
    return Tween(this, index, m_Records[index].generation);
}

Tween TweenSystem::Move(Node& node, glm::vec3 to, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Position : Kind::LocalPosition, node, duration);
    m_Records[i].to = glm::vec4(to, 0);
    return Handle(i);
}

Tween TweenSystem::Jump(Node& node, glm::vec3 to, float height, int hops, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Jump : Kind::LocalJump, node, duration);
    m_Records[i].to = glm::vec4(to, 0);
    m_Records[i].extra = glm::vec4(height, static_cast<float>(std::max(hops, 1)), 0, 0);
    return Handle(i);
}

Tween TweenSystem::Rotate(Node& node, glm::quat to, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Rotation : Kind::LocalRotation, node, duration);
    to = glm::normalize(to);
    m_Records[i].to = glm::vec4(to.x, to.y, to.z, to.w);
    return Handle(i);
}

Tween TweenSystem::Rotate(Node& node, glm::vec3 eulerDegrees, float duration, Space space, RotatePath path) {
    if (path == RotatePath::Shortest) return Rotate(node, EulerToQuat(eulerDegrees), duration, space);
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Euler : Kind::LocalEuler, node, duration);
    m_Records[i].to = glm::vec4(eulerDegrees, 0);
    m_Records[i].path = path;
    return Handle(i);
}

Tween TweenSystem::Turn(Node& node, glm::vec3 axis, float degrees, float duration) {
    uint32_t i = NewNodeRecord(Kind::Turn, node, duration);
    float length = glm::length(axis);
    if (!(length > 1e-6f)) {
        Log::Error("A turn needs an axis; turning about z");
        axis = {0, 0, 1};
        length = 1;
    }
    m_Records[i].extra = glm::vec4(axis / length, degrees);
    return Handle(i);
}

Tween TweenSystem::PunchRotation(Node& node, glm::vec3 punchDegrees, float duration, int vibrato,
                                 float elasticity) {
    uint32_t i = NewNodeRecord(Kind::Punch, node, duration);
    m_Records[i].to = glm::vec4(punchDegrees, 0);
    m_Records[i].extra =
        glm::vec4(static_cast<float>(std::max(vibrato, 1)), std::clamp(elasticity, 0.0f, 1.0f), 0, 0);
    return Handle(i);
}

Tween TweenSystem::Scale(Node& node, float to, float duration) {
    return Scale(node, glm::vec3(to), duration);
}

Tween TweenSystem::Scale(Node& node, glm::vec3 to, float duration) {
    uint32_t i = NewNodeRecord(Kind::Scale, node, duration);
    m_Records[i].to = glm::vec4(to, 0);
    return Handle(i);
}

Tween TweenSystem::Alpha(const void* key, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                         float alpha, float duration) {
    uint32_t i = NewValue(Kind::Value4, key, Access<glm::vec4>{std::move(get), std::move(set)}, glm::vec4(0),
                          false, glm::vec4(0, 0, 0, alpha), duration);
    m_Records[i].axes = AXIS_W;
    return Handle(i);
}

Sequence TweenSystem::CreateSequence(const void* key) {
    uint32_t i = NewRecord(Kind::Sequence, 0);
    if (m_Sequences.Full())
        Log::Warning("More than {} sequences at once; the sequence pool grows", m_Sequences.Capacity());
    uint32_t slot = m_Sequences.Acquire();
    SequenceData& q = m_Sequences[slot];
    q.elements.clear();
    q.lastTime = 0;
    q.includeStart = true;
    Record& r = m_Records[i];
    r.sequence = &q;
    r.sequenceSlot = slot;
    r.key = key;
    r.ease = Ease::Linear;
    return Sequence(this, i, r.generation);
}

// ---------------------------------------------------------------- handles

Record* TweenSystem::Find(uint32_t index, uint32_t generation) {
    if (index >= m_Records.Capacity()) return nullptr;
    Record& r = m_Records[index];
    return r.generation == generation && r.state == State::Alive ? &r : nullptr;
}

const Record* TweenSystem::Find(uint32_t index, uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Find(index, generation);
}

void TweenSystem::AddCallback(CallbackList& list, std::function<void()> fn) {
    if (!fn) return;
    uint32_t slot = m_Callbacks.Acquire();
    m_Callbacks[slot].fn = std::move(fn);
    m_Callbacks[slot].next = NONE;
    if (list.tail == NONE)
        list.head = slot;
    else
        m_Callbacks[list.tail].next = slot;
    list.tail = slot;
}

// ---------------------------------------------------------------- stepping

void TweenSystem::Step(float dt) {
    if (m_Stepping || m_CallbackDepth > 0) {
        Log::Error("The tween system cannot step from inside its own step or callbacks");
        return;
    }
    if (!(dt > 0)) dt = 0;
    m_Stepping = true;
    // Tweens made during this step are appended past `count` and wait for the next one.
    const size_t count = m_Active.size();
    for (size_t k = 0; k < count; ++k) {
        Active a = m_Active[k];
        Record& r = *a.record;
        if (r.state != State::Alive || r.parent != NONE) {
            m_NeedCompact = true;
            continue;
        }
        Advance(r, dt);
    }
    m_Stepping = false;
    if (m_NeedCompact) Compact();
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
        Finish(r);
        return;
    }
    bool done = false;
    if (r.kind == Kind::Sequence) {
        if (!AdvanceSequence(r, dt, done)) return;
    } else {
        done = StepTime(r, dt);
        if (!Render(r)) {
            Finish(r); // the target is gone
            return;
        }
    }
    RunCallbacks(r.onUpdate);
    if (done && r.generation == generation) Complete(r);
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
    ++r.generation;
    m_NeedCompact = true;
    if (r.sequence)
        for (const Element& el : r.sequence->elements) {
            if (el.IsCallback() || el.op == Element::Op::Interval) continue;
            Record& c = m_Records[el.ref];
            if (c.state == State::Alive) {
                c.state = State::Dead;
                ++c.generation;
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
    const int lastRound = r.loops > 0 ? r.loops - 1 : r.loopIndex; // forever: the end of this round
    r.loopIndex = lastRound;
    if (r.kind == Kind::Sequence) {
        r.time = r.duration;
        if (!PlayTimeline(r, TimelineAt(r, r.duration), false)) return;
    } else {
        r.time = r.duration;
        if (!Render(r)) {
            Finish(r);
            return;
        }
    }
    RunCallbacks(r.onUpdate);
    if (r.generation == generation) Complete(r);
}

// ---------------------------------------------------------------- by target

int TweenSystem::KillAll(const void* key, bool complete) {
    if (!key) return 0;
    int count = 0;
    auto killOne = [&](Record& r) {
        if (IsNodeKind(r.kind) && !r.node) {
            Finish(r); // its node is gone; the key may already name a newer object
            return;
        }
        Kill(r, complete);
        ++count;
    };
    const size_t n = m_Active.size(); // completions may add tweens; those are not killed here
    for (size_t k = 0; k < n; ++k) {
        Active a = m_Active[k];
        Record& r = *a.record;
        if (r.state != State::Alive || r.parent != NONE) continue;
        if (r.key == key) {
            killOne(r);
            continue;
        }
        if (!r.sequence) continue;
        for (size_t j = 0; j < r.sequence->elements.size(); ++j) {
            const Element el = r.sequence->elements[j];
            if (el.IsCallback() || el.op == Element::Op::Interval) continue;
            Record& c = m_Records[el.ref];
            if (c.state == State::Alive && c.key == key) killOne(c);
        }
    }
    return count;
}

bool TweenSystem::IsTweening(const void* key) const {
    if (!key) return false;
    auto matches = [&](const Record& r) {
        return r.state == State::Alive && r.key == key && (!IsNodeKind(r.kind) || r.node);
    };
    for (const Active& a : m_Active) {
        const Record& r = *a.record;
        if (r.state != State::Alive || r.parent != NONE) continue;
        if (matches(r)) return true;
        if (!r.sequence) continue;
        for (const Element& el : r.sequence->elements)
            if (!el.IsCallback() && el.op != Element::Op::Interval && matches(m_Records[el.ref])) return true;
    }
    return false;
}

// ---------------------------------------------------------------- cleanup

void TweenSystem::Compact() {
    m_NeedCompact = false;
    size_t w = 0;
    for (size_t k = 0; k < m_Active.size(); ++k) {
        Active a = m_Active[k];
        Record& r = *a.record;
        if (r.parent != NONE) continue; // played by its sequence, released with it
        if (r.state == State::Alive)
            m_Active[w++] = a;
        else if (r.state == State::Dead)
            Reap(a.index);
    }
    m_Active.resize(w);
}

void TweenSystem::Reap(uint32_t index) {
    Record& r = m_Records[index];
    FreeCallbacks(r.onUpdate);
    FreeCallbacks(r.onComplete);
    if (r.accessor) {
        *r.accessor = std::monostate{};
        m_Accessors.Release(r.accessorSlot);
        r.accessor = nullptr;
    }
    if (r.sequence) {
        SequenceData& q = *r.sequence;
        for (const Element& el : q.elements) {
            if (el.op == Element::Op::Interval) continue;
            if (el.IsCallback()) {
                m_Callbacks[el.ref].fn = nullptr;
                m_Callbacks.Release(el.ref);
            } else {
                Reap(el.ref);
            }
        }
        q.elements.clear();
        m_Sequences.Release(r.sequenceSlot);
        r.sequence = nullptr;
    }
    r.node.Reset();
    r.parent = NONE;
    r.state = State::Free;
    m_Records.Release(index);
}

void TweenSystem::FreeCallbacks(CallbackList& list) {
    for (uint32_t j = list.head; j != NONE;) {
        uint32_t next = m_Callbacks[j].next;
        m_Callbacks[j].fn = nullptr;
        m_Callbacks[j].next = NONE;
        m_Callbacks.Release(j);
        j = next;
    }
    list = {};
}

} // namespace mq
