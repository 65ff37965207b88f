#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_keys.h"

// The tween system's inner records. Game code uses the handles in tween.h instead.
namespace mq::tweening {

// What a tween writes.
enum class Kind : uint8_t {
    Value1, // float, vec2, vec3, vec4 through a setter
    Value2,
    Value3,
    Value4,
    Position,
    LocalPosition,
    Scale, // local scale
    Jump,
    LocalJump,
    Rotation, // shortest way between two orientations
    LocalRotation,
    Euler, // Euler angles interpolated one by one
    LocalEuler,
    Turn,  // local rotation about the node's own axis, any number of degrees
    Punch, // local rotation kicked away and back
    Sequence,
};

enum class State : uint8_t { Free, Alive, Dead };

struct CallbackList {
    uint32_t head = NONE;
    uint32_t tail = NONE;
};

struct CallbackSlot {
    std::function<void()> fn;
    uint32_t next = NONE;
};

template <class T>
struct Access {
    std::function<T()> get; // empty when the start value was given
    std::function<void(T)> set;
};
using Accessor =
    std::variant<std::monostate, Access<float>, Access<glm::vec2>, Access<glm::vec3>, Access<glm::vec4>>;

// One entry of a sequence, placed on its timeline when the sequence starts.
struct Element {
    enum class Op : uint8_t { Append, Insert, Join, Interval, AppendCallback, InsertCallback };
    Op op = Op::Append;
    float at = 0;        // Insert time, or an interval's length
    uint32_t ref = NONE; // child tween, or callback slot
    float start = 0;     // resolved start on the timeline
    float span = 0;      // resolved length (delay and loops included)
    bool IsCallback() const { return op == Op::AppendCallback || op == Op::InsertCallback; }
};

struct SequenceData {
    std::vector<Element> elements;
    float lastTime = 0;       // eased timeline position last played
    bool includeStart = true; // callbacks at the very start of a pass still have to fire
};

// One tween. The fields read at every update come first and fill one cache line, so a
// frame of running tweens reads little more than that line and the end values.
struct alignas(64) Record {
    float time = 0; // within the current round, after the delay
    float duration = 0;
    float invDuration = 0; // 1 / duration (0 for an instant tween)
    float delayLeft = 0;
    int32_t loops = 1; // negative: forever
    int32_t loopIndex = 0;
    Kind kind = Kind::Value1;
    Ease ease = DEFAULT_EASE;
    LoopMode loopMode = LoopMode::Restart;
    State state = State::Free;
    uint8_t axes = AXIS_ALL;
    RotatePath path = RotatePath::Shortest;
    bool started = false;
    bool playing = false;    // started, on its own (not in a sequence), not a sequence, not over
    uint32_t parent = NONE;  // the sequence that plays this tween
    uint32_t generation = 0; // kept by the pool; moved on once the tween is over, too
    CallbackList onUpdate;
    void* target = nullptr; // the Node, or the value's Accessor
    ObjectId nodeId;        // tells whether the node still exists

    // Meaning by kind: from/to are the end values (quaternions as x, y, z, w); extra holds a
    // jump's height and hop count, a turn's axis and degrees, a punch's vibrato and elasticity.
    glm::vec4 from{0}, to{0}, extra{0};
    const void* key = nullptr;
    float delay = 0;
    float childTime = -1; // in a sequence: the local time last played (-1: not yet)
    bool hasFrom = false;

    CallbackList onComplete;
    uint32_t prevSameKey = NONE, nextSameKey = NONE;
    uint32_t accessorSlot = NONE;
    uint32_t sequenceSlot = NONE;
    SequenceData* sequence = nullptr;

    Accessor* GetAccessor() const { return static_cast<Accessor*>(target); }
    // The node of a transform tween, or null once it has been destroyed.
    Node* LiveNode() const { return ObjectRegistry::Find(nodeId) ? static_cast<Node*>(target) : nullptr; }
    void SetDuration(float seconds) {
        duration = seconds > 0 ? seconds : 0; // negative and NaN play at once
        invDuration = duration > 0 ? 1 / duration : 0;
    }
};

static_assert(offsetof(Record, from) == 64, "the per-update fields fill the first cache line");

inline bool IsNodeKind(Kind kind) {
    return kind >= Kind::Position && kind <= Kind::Punch;
}

} // namespace mq::tweening
