#pragma once
// The coroutine machinery behind Routine. Game code only writes `co_await WaitSeconds{...}`.
#include <coroutine>
#include <exception>
#include <utility>

namespace mq {

class RoutineScheduler;

namespace detail {
// The common wait, kept free of anything costly to build: one frame.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};

// Suspends the routine and files it with the scheduler under the given wait.
struct RoutineAwaiter {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition, Routine };
    Kind kind;
    float seconds = 0;
    std::function<bool()> condition;
    RoutineHandle other;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
} // namespace detail

struct Routine::promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }

    detail::NextFrameAwaiter await_transform(WaitNextFrame) noexcept { return {}; }
    detail::RoutineAwaiter await_transform(WaitSeconds w) {
        return {detail::RoutineAwaiter::Kind::GameSeconds, w.seconds, {}, {}};
    }
    detail::RoutineAwaiter await_transform(WaitRealSeconds w) {
        return {detail::RoutineAwaiter::Kind::RealSeconds, w.seconds, {}, {}};
    }
    detail::RoutineAwaiter await_transform(WaitUntil w) {
        return {detail::RoutineAwaiter::Kind::Condition, 0, std::move(w.condition), {}};
    }
    // Waits until another routine has finished or been stopped.
    detail::RoutineAwaiter await_transform(RoutineHandle other) {
        return {detail::RoutineAwaiter::Kind::Routine, 0, {}, other};
    }
};

inline Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = std::exchange(o.m_Handle, {});
    }
    return *this;
}

inline Routine::~Routine() {
    if (m_Handle) m_Handle.destroy(); // never started
}

} // namespace mq
