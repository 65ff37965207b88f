#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/slot_pool.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_keys.h"
#include "engine/tween/tween_record.h"

namespace mq {

// Every tween of a scene. Tweens advance once a frame on game time, in the order they were
// made, and ignore whether their objects are active. A transform tween whose node has been
// destroyed stops silently at its next update. Tweens made while the system steps (from
// callbacks) start on the next step.
//
// Tweens and sequences live in pools sized by SetCapacity; the pools grow when more are
// needed, so the capacity is a hint, never a limit. Running tweens do not allocate. Making
// one allocates only when a pool or the table of targets grows, when a callback or accessor
// captures more than a std::function holds in place (two pointers), or when a sequence has
// more than 8 entries. Main thread only.
class TweenSystem : public SceneService {
public:
    TweenSystem();
    // A scene's system, stepped in the scene's tween phase.
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void SetCapacity(int tweens, int sequences);
    size_t TweenCapacity() const { return m_Records.Capacity(); }
    size_t SequenceCapacity() const { return m_Sequences.Capacity(); }
    // Tweens and sequences being stepped (tweens inside sequences not counted).
    size_t ActiveCount() const;

    void Step(float dt);

    // --- Transform tweens. Each starts from the node's value when it starts.
    Tween Move(Node& node, glm::vec3 to, float duration, Space space = Space::World);
    // Hops to `to`: `height` is the top of each hop above the straight path. The position is
    // written whole at every update, so a change made after an update does not build up, and
    // the last update puts the node exactly on `to`.
    Tween Jump(Node& node, glm::vec3 to, float height, int hops, float duration, Space space = Space::World);
    Tween Rotate(Node& node, glm::quat to, float duration, Space space = Space::World);
    Tween Rotate(Node& node, glm::vec3 eulerDegrees, float duration, Space space = Space::World,
                 RotatePath path = RotatePath::Shortest);
    // Turns by `degrees` about the node's own `axis` (any amount: 720 is two turns).
    Tween Turn(Node& node, glm::vec3 axis, float degrees, float duration);
    // Kicks the local rotation by `punchDegrees` (Euler) and shakes it back to where it was:
    // `vibrato` swings over the duration; `elasticity` (0..1) is how far each swing goes past
    // the start on the other side.
    Tween PunchRotation(Node& node, glm::vec3 punchDegrees, float duration, int vibrato = 10,
                        float elasticity = 1);
    Tween Scale(Node& node, float to, float duration);
    Tween Scale(Node& node, glm::vec3 to, float duration);

    // --- Values through a getter and setter (float, vec2, vec3 or vec4). `key` identifies
    // what is animated, for KillAll and IsTweening; it may be null.
    template <class T>
    Tween Value(const void* key, std::type_identity_t<std::function<T()>> get,
                std::type_identity_t<std::function<void(T)>> set, T to, float duration);
    // From a given start value; no getter needed.
    template <class T>
    Tween Value(const void* key, T from, T to, float duration,
                std::type_identity_t<std::function<void(T)>> set);
    // A colour's alpha only.
    Tween Alpha(const void* key, std::function<glm::vec4()> get, std::function<void(glm::vec4)> set,
                float alpha, float duration);

    Sequence CreateSequence(const void* key = nullptr);

    // --- By target. A node's tweens have the node as key (a Transform stands for its node).
    // Sequences count by their own key and by the keys of the tweens inside them.
    // Returns how many tweens were killed.
    int KillAll(const void* key, bool complete = false);
    int KillAll(const Transform* transform, bool complete = false) {
        return KillAll(transform ? &transform->GetNode() : nullptr, complete);
    }
    int KillAll(const Transform& transform, bool complete = false) { return KillAll(&transform, complete); }
    int KillAll(const Node& node, bool complete = false) {
        return KillAll(static_cast<const void*>(&node), complete);
    }
    bool IsTweening(const void* key) const;
    bool IsTweening(const Transform* transform) const {
        return transform && IsTweening(&transform->GetNode());
    }
    bool IsTweening(const Transform& transform) const { return IsTweening(&transform); }
    bool IsTweening(const Node& node) const { return IsTweening(static_cast<const void*>(&node)); }

private:
    friend class Tween;
    friend class Sequence;
    using Record = tweening::Record;
    using Kind = tweening::Kind;

    // A tween stepped on its own (tweens in sequences are stepped by their sequence).
    struct Active {
        Record* record; // null: a hole, closed at the end of the step
        uint32_t index;
    };

    // Creation
    uint32_t NewRecord(Kind kind, float duration, const void* key);
    uint32_t NewNodeRecord(Kind kind, Node& node, float duration);
    uint32_t NewValue(Kind kind, const void* key, tweening::Accessor accessor, glm::vec4 from, bool hasFrom,
                      glm::vec4 to, float duration);
    template <class T>
    static constexpr Kind KindOf();
    template <class T>
    static glm::vec4 Widen(T v);

    // Handles
    Record* Find(SlotId id);
    const Record* Find(SlotId id) const;
    Tween Handle(uint32_t index);
    void AddCallback(tweening::CallbackList& list, std::function<void()> fn);
    void AddElement(const Sequence& s, tweening::Element element, const Tween* child,
                    std::function<void()> callback);

    // Playing (tween_step.cpp)
    void Advance(Record& r, float dt);
    bool Start(Record& r);
    bool StepTime(Record& r, float dt);
    bool Render(Record& r);
    bool RenderInline(Record& r);
    bool Apply(Record& r, float p, float k);
    void RunCallbacks(tweening::CallbackList list);
    void RunCallback(uint32_t slot);
    void Finish(Record& r);
    void Complete(Record& r);
    void Kill(Record& r, bool complete);

    // Sequences (sequence.cpp)
    void Resolve(Record& s);
    float TimelineAt(const Record& s, float time) const;
    bool AdvanceSequence(Record& s, float dt, bool& done);
    bool PlayTimeline(Record& s, float to, bool rewind);
    void NextRound(Record& s);
    void PlayChildAt(Record& c, float local);

    // Targets and cleanup
    void LinkKey(uint32_t index);
    void UnlinkKey(uint32_t index);
    void LeaveActiveList(const Record& r);
    void Reap(uint32_t index);
    void FreeCallbacks(tweening::CallbackList& list);

    // Stable slots: a record stays where it is while callbacks make new tweens.
    SlotPool<Record, true> m_Records;
    SlotPool<tweening::SequenceData, true> m_Sequences;
    SlotPool<tweening::CallbackSlot, true> m_Callbacks;
    SlotPool<tweening::Accessor, true> m_Accessors;
    tweening::KeyIndex m_Keys;
    std::vector<Active> m_Active;
    bool m_Stepping = false;
    int m_CallbackDepth = 0;
    bool m_HasHoles = false; // entries of m_Active left null
};

template <class T>
constexpr tweening::Kind TweenSystem::KindOf() {
    if constexpr (std::is_same_v<T, float>)
        return Kind::Value1;
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return Kind::Value2;
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return Kind::Value3;
    else {
        static_assert(std::is_same_v<T, glm::vec4>, "tweened values are float, vec2, vec3 or vec4");
        return Kind::Value4;
    }
}

template <class T>
glm::vec4 TweenSystem::Widen(T v) {
    if constexpr (std::is_same_v<T, float>)
        return glm::vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return glm::vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return glm::vec4(v, 0);
    else
        return v;
}

template <class T>
Tween TweenSystem::Value(const void* key, std::type_identity_t<std::function<T()>> get,
                         std::type_identity_t<std::function<void(T)>> set, T to, float duration) {
    constexpr Kind kind = KindOf<T>();
    return Handle(NewValue(kind, key, tweening::Access<T>{std::move(get), std::move(set)}, glm::vec4(0),
                           false, Widen(to), duration));
}

template <class T>
Tween TweenSystem::Value(const void* key, T from, T to, float duration,
                         std::type_identity_t<std::function<void(T)>> set) {
    constexpr Kind kind = KindOf<T>();
    return Handle(
        NewValue(kind, key, tweening::Access<T>{{}, std::move(set)}, Widen(from), true, Widen(to), duration));
}

} // namespace mq
