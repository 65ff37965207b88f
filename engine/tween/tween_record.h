#pragma once
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/node.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

// The tween system's inner records. Game code uses the handles in tween.h instead.
namespace mq::tweening {

inline constexpr uint32_t NONE = 0xFFFFFFFFu;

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

struct Record {
    // Timing. `time` runs within the current loop, after the delay.
    float duration = 0;
    float time = 0;
    float delay = 0;
    float delayLeft = 0;
    int32_t loops = 1; // negative: forever
    int32_t loopIndex = 0;
    float childTime = -1; // in a sequence: the local time last played (-1: not yet)
    uint32_t generation = 1;
    uint32_t parent = NONE; // the sequence that plays this tween
    uint32_t accessorSlot = NONE;
    uint32_t sequenceSlot = NONE;

    Kind kind = Kind::Value1;
    Ease ease = DEFAULT_EASE;
    LoopMode loopMode = LoopMode::Restart;
    State state = State::Free;
    RotatePath path = RotatePath::Shortest;
    uint8_t axes = AXIS_ALL;
    bool started = false;
    bool hasFrom = false;

    // Meaning by kind: from/to are the end values (quaternions as x, y, z, w); extra holds a
    // jump's height and hop count, a turn's axis and degrees, a punch's vibrato and elasticity.
    glm::vec4 from{0}, to{0}, extra{0};

    Ref<Node> node;
    const void* key = nullptr;
    Accessor* accessor = nullptr;
    SequenceData* sequence = nullptr;
    CallbackList onUpdate, onComplete;
};

} // namespace mq::tweening
