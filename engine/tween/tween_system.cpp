// Making tweens, finding them by handle or target, and releasing them.
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/core/log.h"

namespace mq {

using namespace tweening;

namespace {
// Enough for a small scene; the bootstrap sets the game's own numbers.
constexpr int DEFAULT_TWEENS = 256;
constexpr int DEFAULT_SEQUENCES = 32;
// Room kept in each sequence's entry list, so filling a typical sequence does not allocate.
constexpr size_t SEQUENCE_ENTRIES = 8;
} // namespace

TweenSystem::TweenSystem() {
    SetCapacity(DEFAULT_TWEENS, DEFAULT_SEQUENCES);
}

// Registers Step as the scene's work for the Tweens phase, after the delegated constructor has
// reserved the default pools. The callback keeps plain references to this system and the scene, so
// both must be alive whenever that phase runs.
TweenSystem::TweenSystem(Scene& scene) : TweenSystem() {
    scene.AddPhaseWork(FramePhase::Tweens, [this, &scene] { Step(scene.DeltaTime()); });
}

TweenSystem::~TweenSystem() = default;

// Grows the pools and never shrinks them; counts below 1 become 1. Slots come in whole chunks of
// 256, so asking for 300 tweens gives 512 records.
void TweenSystem::SetCapacity(int tweens, int sequences) {
    const auto t = static_cast<size_t>(std::max(tweens, 1));
    const auto s = static_cast<size_t>(std::max(sequences, 1));
    m_Records.Reserve(t);
    m_Active.reserve(t);
    // Most tweens carry one or two callbacks; value tweens carry an accessor.
    m_Callbacks.Reserve(t * 2);
    m_Accessors.Reserve(t / 2);
    m_Keys.Reserve(t);
    // Only sequences added by this call need their entry lists reserved. Earlier ones keep their
    // room, because clearing a vector does not give up its capacity.
    size_t had = m_Sequences.Capacity();
    m_Sequences.Reserve(s);
    for (size_t i = had; i < m_Sequences.Capacity(); ++i)
        m_Sequences[static_cast<uint32_t>(i)].elements.reserve(SEQUENCE_ENTRIES);
}

// Walks the list rather than taking its size: during a step it contains holes, and a tween that is
// over stays listed until the step gets to it.
size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (const Active& a : m_Active)
        if (a.record && a.record->state == State::Alive) ++n;
    return n;
}

// ---------------------------------------------------------------- creation

uint32_t TweenSystem::NewRecord(Kind kind, float duration, const void* key) {
    // Full means the next Acquire adds a chunk, so this warns once per growth, not once per tween.
    if (m_Records.Full())
        Log::Warning("More than {} tweens at once; the tween pool grows", m_Records.Capacity());
    uint32_t index = m_Records.Acquire().index;
    Record& r = m_Records[index];
    // Wiping the record clears whatever the slot's last tween left behind, but the generation has
    // to survive: it is what tells this tween from earlier ones in the same slot.
    uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.state = State::Alive;
    r.kind = kind;
    r.SetDuration(duration);
    r.key = key;
    // LinkKey reads r.key, so the key must be set first.
    if (key) LinkKey(index);
    // Storing the address is sound because pool chunks never move. An entry added in the middle of
    // a step lies past that step's count and first runs in the next one.
    m_Active.push_back({&r, index});
    return index;
}

// The node's address serves as both key and target, while its id lets LiveNode notice that the
// node is gone. No start value is read here: Start reads it once the delay is over, so the tween
// sets out from wherever the node is by then.
uint32_t TweenSystem::NewNodeRecord(Kind kind, Node& node, float duration) {
    uint32_t index = NewRecord(kind, duration, &node);
    Record& r = m_Records[index];
    r.target = &node;
    r.nodeId = node.Id();
    return index;
}

uint32_t TweenSystem::NewValue(Kind kind, const void* key, Accessor accessor, glm::vec4 from, bool hasFrom,
                               glm::vec4 to, float duration) {
    // A tween without a setter plays (its callbacks still run) but writes nowhere.
    std::visit(
        [](auto& access) {
            if constexpr (requires { access.set; }) {
                if (!access.set) access.set = [](auto) {};
            }
        },
        accessor);
    uint32_t index = NewRecord(kind, duration, key);
    uint32_t slot = m_Accessors.Acquire().index;
    m_Accessors[slot] = std::move(accessor);
    Record& r = m_Records[index];
    // Points into the pool slot, not at the moved-from parameter; accessorSlot is kept so that
    // Reap can give the slot back.
    r.target = &m_Accessors[slot];
    r.accessorSlot = slot;
    r.from = from;
    // When false, Start replaces `from` with the getter's value, if there is a getter.
    r.hasFrom = hasFrom;
    r.to = to;
    return index;
}

Tween TweenSystem::Handle(uint32_t index) {
    return Tween(this, m_Records.IdAt(index));
}

Tween TweenSystem::Move(Node& node, glm::vec3 to, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Position : Kind::LocalPosition, node, duration);
    m_Records[i].to = glm::vec4(to, 0);
    return Handle(i);
}

Tween TweenSystem::Jump(Node& node, glm::vec3 to, float height, int hops, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Jump : Kind::LocalJump, node, duration);
    m_Records[i].to = glm::vec4(to, 0);
    // The hop height is added to y on top of the straight path. With height 2 and 3 hops, p = 0.5
    // is 1.5 hops in, the middle of the second, so y gains the full 2. Zero hops would never leave
    // the path, hence the minimum of 1.
    m_Records[i].extra = glm::vec4(height, static_cast<float>(std::max(hops, 1)), 0, 0);
    return Handle(i);
}

Tween TweenSystem::Rotate(Node& node, glm::quat to, float duration, Space space) {
    uint32_t i = NewNodeRecord(space == Space::World ? Kind::Rotation : Kind::LocalRotation, node, duration);
    // The slerp takes the arc cosine of the dot product, which is the angle only for unit
    // quaternions.
    to = glm::normalize(to);
    m_Records[i].to = glm::vec4(to.x, to.y, to.z, to.w);
    return Handle(i);
}

// Shortest becomes a quaternion tween. The other paths interpolate angles, and RotatePath::Euler
// has Start shift each target to within half a turn of the start: from 350 to 10 becomes 350 to
// 370.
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
    // Written as a negation so that a NaN length is caught as well as a zero axis.
    if (!(length > 1e-6f)) {
        Log::Error("A turn needs an axis; turning about z");
        axis = {0, 0, 1};
        length = 1;
    }
    // Degrees are kept as a number, not as an end orientation, so 720 really makes two turns: p =
    // 0.5 stands at 360.
    m_Records[i].extra = glm::vec4(axis / length, degrees);
    return Handle(i);
}

Tween TweenSystem::PunchRotation(Node& node, glm::vec3 punchDegrees, float duration, int vibrato,
                                 float elasticity) {
    uint32_t i = NewNodeRecord(Kind::Punch, node, duration);
    m_Records[i].to = glm::vec4(punchDegrees, 0);
    // Vibrato counts half swings, and elasticity scales those that go backwards. With vibrato 4
    // and elasticity 0.5, p = 0.375 gives a sine of -1, halved to -0.5 and faded by 1 - p to
    // -0.3125 of the punch.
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
    // Restricts writes to w: WriteValue merges the new alpha into the colour `get` returns at that
    // moment, so other changes to the rgb survive. This depends on `get`; without it the setter
    // receives the whole vector, zeros included.
    m_Records[i].axes = AXIS_W;
    return Handle(i);
}

Sequence TweenSystem::CreateSequence(const void* key) {
    if (m_Sequences.Full())
        Log::Warning("More than {} sequences at once; the sequence pool grows", m_Sequences.Capacity());
    uint32_t slot = m_Sequences.Acquire().index;
    SequenceData& q = m_Sequences[slot];
    q.elements.clear();
    q.lastTime = 0;
    q.includeStart = true;
    uint32_t i = NewRecord(Kind::Sequence, 0, key);
    Record& r = m_Records[i];
    r.sequence = &q;
    r.sequenceSlot = slot;
    // A sequence's ease bends its whole timeline, on top of the children's own eases, so it does
    // not start from DEFAULT_EASE.
    r.ease = Ease::Linear;
    return Sequence(this, m_Records.IdAt(i));
}

// ---------------------------------------------------------------- handles

Record* TweenSystem::Find(SlotId id) {
    Record* r = m_Records.Find(id);
    // A tween that is over can still occupy its slot until it is reaped, so the state is checked
    // too.
    return r && r->state == State::Alive ? r : nullptr;
}

const Record* TweenSystem::Find(SlotId id) const {
    return const_cast<TweenSystem*>(this)->Find(id);
}

void TweenSystem::AddCallback(CallbackList& list, std::function<void()> fn) {
    if (!fn) return;
    uint32_t slot = m_Callbacks.Acquire().index;
    m_Callbacks[slot].fn = std::move(fn);
    // FreeCallbacks walks until NONE, so a new tail must end the list.
    m_Callbacks[slot].next = NONE;
    if (list.tail == NONE)
        list.head = slot;
    else
        m_Callbacks[list.tail].next = slot;
    list.tail = slot;
}

// ---------------------------------------------------------------- by target

void TweenSystem::LinkKey(uint32_t index) {
    Record& r = m_Records[index];
    KeyIndex::Entry& e = m_Keys.FindOrAdd(r.key);
    // Appending at the tail keeps the list oldest first, the order in which KillAll works.
    r.prevSameKey = e.tail;
    r.nextSameKey = NONE;
    if (e.tail == NONE)
        e.head = index;
    else
        m_Records[e.tail].nextSameKey = index;
    e.tail = index;
}

void TweenSystem::UnlinkKey(uint32_t index) {
    Record& r = m_Records[index];
    KeyIndex::Entry* e = m_Keys.Find(r.key);
    if (!e) return;
    if (r.prevSameKey == NONE)
        e->head = r.nextSameKey;
    else
        m_Records[r.prevSameKey].nextSameKey = r.nextSameKey;
    if (r.nextSameKey == NONE)
        e->tail = r.prevSameKey;
    else
        m_Records[r.nextSameKey].prevSameKey = r.prevSameKey;
    r.prevSameKey = r.nextSameKey = NONE;
    // Drops the key with its last tween. The entry pointer must not be used after this.
    if (e->head == NONE) m_Keys.Remove(r.key);
}

// Returns how many live tweens were killed; those whose node no longer exists are ended but not
// counted.
int TweenSystem::KillAll(const void* key, bool complete) {
    KeyIndex::Entry* e = key ? m_Keys.Find(key) : nullptr;
    if (!e) return 0;
    // The tweens there now, oldest first; those that completions add are not killed here.
    // Nothing is released before the step ends, so the list stays walkable throughout.
    const uint32_t last = e->tail;
    int count = 0;
    for (uint32_t i = e->head; i != NONE;) {
        Record& r = m_Records[i];
        const uint32_t next = i == last ? NONE : r.nextSameKey;
        if (r.state == State::Alive) {
            if (IsNodeKind(r.kind) && !r.LiveNode()) {
                Finish(r); // its node is gone; the key may already name a newer object
            } else {
                Kill(r, complete);
                ++count;
            }
        }
        i = next;
    }
    return count;
}

// An entry alone proves nothing, since finished tweens stay linked until reaped. Asked from a
// tween's own completion callback, that tween no longer counts.
bool TweenSystem::IsTweening(const void* key) const {
    const KeyIndex::Entry* e = key ? m_Keys.Find(key) : nullptr;
    if (!e) return false;
    for (uint32_t i = e->head; i != NONE; i = m_Records[i].nextSameKey) {
        const Record& r = m_Records[i];
        if (r.state == State::Alive && (!IsNodeKind(r.kind) || r.LiveNode())) return true;
    }
    return false;
}

// ---------------------------------------------------------------- cleanup

void TweenSystem::Reap(uint32_t index) {
    Record& r = m_Records[index];
    if (r.key) UnlinkKey(index);
    FreeCallbacks(r.onUpdate);
    FreeCallbacks(r.onComplete);
    if (r.accessorSlot != NONE) {
        // Destroys the getter and setter now, along with whatever they captured, instead of when
        // the slot is next used.
        m_Accessors[r.accessorSlot] = std::monostate{};
        m_Accessors.Release(m_Accessors.IdAt(r.accessorSlot));
        r.accessorSlot = NONE;
    }
    if (r.sequence) {
        SequenceData& q = *r.sequence;
        for (const Element& el : q.elements) {
            if (el.op == Element::Op::Interval) continue;
            if (el.IsCallback()) {
                m_Callbacks[el.ref].fn = nullptr;
                m_Callbacks.Release(m_Callbacks.IdAt(el.ref));
            } else {
                // Children go with their sequence, since Step reaps only tweens without a parent.
                // Nested sequences are handled by the recursion.
                Reap(el.ref);
            }
        }
        q.elements.clear();
        m_Sequences.Release(m_Sequences.IdAt(r.sequenceSlot));
        r.sequence = nullptr;
    }
    r.target = nullptr;
    r.parent = NONE;
    r.state = State::Free;
    // Comes last: once released, the index can be handed out again.
    m_Records.Release(m_Records.IdAt(index));
}

void TweenSystem::FreeCallbacks(CallbackList& list) {
    for (uint32_t j = list.head; j != NONE;) {
        // Read before the slot is reset, or the rest of the list would be lost.
        uint32_t next = m_Callbacks[j].next;
        m_Callbacks[j].fn = nullptr;
        m_Callbacks[j].next = NONE;
        m_Callbacks.Release(m_Callbacks.IdAt(j));
        j = next;
    }
    list = {};
}

} // namespace mq
