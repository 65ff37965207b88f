#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/slot_pool.h"

namespace mq {

class Component;
class RoutineScheduler;

// A behaviour over time, written as a C++20 coroutine:
//     Routine TakeFromLoop() { while (...) { co_await WaitSeconds{0.1f}; ... } }
// It is created suspended and runs only when a component starts it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = {};
        return h;
    }

private:
    Handle m_Handle;
};

// Waits a routine can co_await.
struct WaitNextFrame {};
struct WaitSeconds {
    float seconds; // game time
};
struct WaitRealSeconds {
    float seconds; // unscaled time
};
struct WaitUntil {
    std::function<bool()> condition; // checked once a frame
};

// Stops a started routine. Stopping one that has finished, or the one that is running
// (from its own callback chain), is safe.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* s, SlotId id) : m_Scheduler(s), m_Id(id) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    RoutineScheduler* m_Scheduler = nullptr;
    SlotId m_Id;
};

// A call after a delay, independent of any object's activation. Kill() cancels it.
class DelayedCall {
public:
    DelayedCall() = default;
    DelayedCall(RoutineScheduler* s, SlotId id) : m_Scheduler(s), m_Id(id) {}
    bool IsPending() const;
    void Kill();

private:
    RoutineScheduler* m_Scheduler = nullptr;
    SlotId m_Id;
};

} // namespace mq

#include "engine/routine/routine_promise.h"
