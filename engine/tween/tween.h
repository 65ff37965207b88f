#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/slot_pool.h"
#include "engine/tween/ease.h"

namespace mq {

class TweenSystem;

// How a looping tween starts its next round: from the beginning again, back the way it came,
// or onward from where the last round ended (a spin that keeps turning).
enum class LoopMode : uint8_t { Restart, Yoyo, Incremental };

// Which placement a transform tween works in: world, or relative to the node's parent.
enum class Space : uint8_t { World, Local };

// How a rotation given as Euler angles is reached: the shortest way between the two
// orientations; each angle to the nearest equivalent of its target (never more than half a
// turn per axis); or each angle to exactly the value given, so 720 makes two full turns.
enum class RotatePath : uint8_t { Shortest, Euler, Beyond360 };

// Components a vector tween writes (others keep whatever value they have at each update).
inline constexpr uint8_t AXIS_X = 1;
inline constexpr uint8_t AXIS_Y = 2;
inline constexpr uint8_t AXIS_Z = 4;
inline constexpr uint8_t AXIS_W = 8;
inline constexpr uint8_t AXIS_ALL = 15;

// A handle to a running tween: a small value, safe to copy and keep. Once the tween has
// completed or been killed its slot may serve a newer tween, but an old handle never reaches
// it: every call on a handle whose tween is over does nothing.
// A handle must not be used after its TweenSystem is gone (the scene destroys its nodes first).
class Tween {
public:
    Tween() = default;

    // Still running (not completed, not killed).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    Tween& SetEase(Ease ease);
    // Plays `count` times (-1: forever).
    Tween& SetLoops(int count, LoopMode mode = LoopMode::Restart);
    // Waits this long before it starts (and before it reads its start value).
    Tween& SetDelay(float seconds);
    // Vector tweens only: the components to write (AXIS_Y for a height only).
    Tween& SetAxes(uint8_t axes);
    // Callbacks stack: each call adds one, and they run in the order they were added.
    // Update callbacks run after every update of the value, the last one included.
    Tween& OnUpdate(std::function<void()> callback);
    // Completion callbacks run once when the tween reaches its end; all of them run even if one
    // of them kills the tween.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. Without `complete` nothing more happens: no update, no completion.
    // With it the tween jumps to its end and runs its update and completion callbacks.
    void Kill(bool complete = false);

    // Length of one round in seconds, without delay (a sequence: its whole timeline).
    float Duration() const;

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenSystem;
    Tween(TweenSystem* system, SlotId id) : m_System(system), m_Id(id) {}

    TweenSystem* m_System = nullptr;
    SlotId m_Id;
};

// A timeline of tweens and callbacks played as one tween. It can be filled in until it
// starts, which is on the first TweenSystem::Step after it was made. The tweens added to it
// must not have started yet; from then on the sequence plays them.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline so far.
    Sequence& Append(Tween tween);
    // At `time` seconds from the start, alongside whatever plays then.
    Sequence& Insert(float time, Tween tween);
    // At the start of the tween or callback added last.
    Sequence& Join(Tween tween);
    // Lengthens the timeline by a pause.
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

    // The sequence's easing warps its whole timeline, on top of each child's own easing.
    // Sequences play linearly unless given one.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    // Restart and yoyo; incremental rounds of a sequence restart.
    Sequence& SetLoops(int count, LoopMode mode = LoopMode::Restart) {
        return Self(Tween::SetLoops(count, mode));
    }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& OnUpdate(std::function<void()> callback) { return Self(Tween::OnUpdate(std::move(callback))); }
    Sequence& OnComplete(std::function<void()> callback) {
        return Self(Tween::OnComplete(std::move(callback)));
    }

private:
    friend class TweenSystem;
    using Tween::Tween;
    Sequence& Self(Tween&) { return *this; }
};

} // namespace mq
