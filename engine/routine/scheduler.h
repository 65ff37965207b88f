#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/slot_pool.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_owner.h"

namespace mq {

// Runs the routines of one scene. Sleeping routines sit in timer heaps, so they cost
// nothing per frame until their deadline; only WaitUntil conditions are polled.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; `owner` may be null (no owner).
    RoutineHandle Start(RoutineOwner* owner, Routine routine);
    void StopAll(RoutineOwner& owner);

    // Resumes every routine whose wait is over at these clock readings, then fires due calls.
    void Step(double gameTime, double realTime);

    // Calls `action` once `seconds` have passed, in game or real time.
    DelayedCall Invoke(float seconds, std::function<void()> action, bool realTime = false);

    size_t RunningCount() const { return m_Slots.Count(); }
    size_t PendingCallCount() const { return m_Calls.Count(); }

    // Used by handles and awaiters.
    bool IsRunning(SlotId id) const;
    void Stop(SlotId id);
    bool IsPending(SlotId id) const { return m_Calls.IsLive(id); }
    void Kill(SlotId id);
    void Suspend(uint32_t index, detail::RoutineAwaiter& awaiter);
    void SuspendForFrame(uint32_t index) {
        Slot& s = m_Slots[index];
        ++s.waitSeq;
        s.state = State::NextFrame;
        m_NextFrame.push_back({index, s.waitSeq});
    }

private:
    static constexpr uint32_t NONE = RoutineOwner::NONE;
    enum class State : uint8_t { Free, Running, NextFrame, Timed, Condition };
    // Kept small: the per-frame pass walks these.
    struct Slot {
        Routine::Handle handle;
        RoutineOwner* owner = nullptr;
        uint32_t generation = 0;
        uint32_t waitSeq = 0;
        uint32_t prevOfOwner = NONE, nextOfOwner = NONE;
        State state = State::Free;
        bool executing = false;
        bool stopRequested = false;
    };
    struct Timer {
        double deadline;
        uint64_t order;
        uint32_t index;
        uint32_t seq;
    };
    struct Call {
        std::function<void()> action;
        uint32_t generation = 0; // kept by the pool
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.deadline != b.deadline ? a.deadline > b.deadline : a.order > b.order;
        }
    };

    void Resume(uint32_t index);
    void Release(uint32_t index);
    void ReleaseCall(SlotId id);
    void Unlink(uint32_t index);
    void PushTimer(std::vector<Timer>& heap, double deadline, uint32_t index, uint32_t seq);
    void ResumeDue(std::vector<Timer>& heap, double now);
    void FireCalls(std::vector<Timer>& heap, double now);

    SlotPool<Slot> m_Slots;
    std::vector<std::function<bool()>> m_SlotConditions; // by slot, for WaitUntil
    struct Waiting {
        uint32_t index;
        uint32_t seq; // the wait it was filed under; a stale entry is skipped
    };
    std::vector<Waiting> m_NextFrame, m_NextFrameSwap;
    std::vector<Waiting> m_Conditions, m_ConditionsSwap;
    std::vector<Timer> m_GameTimers, m_RealTimers;
    std::vector<Timer> m_FiledDuringPass; // held back to the next frame
    SlotPool<Call> m_Calls;
    std::vector<Timer> m_GameCalls, m_RealCalls; // seq: the call's generation
    double m_GameTime = 0, m_RealTime = 0;
    uint64_t m_Order = 0;
};

} // namespace mq

inline void
mq::detail::NextFrameAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    h.promise().scheduler->SuspendForFrame(h.promise().slot);
}
