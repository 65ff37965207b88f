#include "engine/routine/scheduler.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace mq {
namespace {
// Resume on the first frame at or after the deadline, forgiving the rounding of summed steps.
constexpr double DEADLINE_SLACK = 1e-9;
} // namespace

void detail::RoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    h.promise().scheduler->Suspend(h.promise().slot, *this);
}

bool RoutineHandle::IsRunning() const {
    return m_Scheduler && m_Scheduler->IsRunning(m_Index, m_Generation);
}
void RoutineHandle::Stop() {
    if (m_Scheduler) m_Scheduler->Stop(m_Index, m_Generation);
}
bool DelayedCall::IsPending() const {
    return m_Scheduler && m_Scheduler->IsPending(m_Index, m_Generation);
}
void DelayedCall::Kill() {
    if (m_Scheduler) m_Scheduler->Kill(m_Index, m_Generation);
}

RoutineScheduler::RoutineScheduler() {
    m_Slots.resize(1); // slot 0 is the end marker of the per-owner lists
    m_SlotConditions.resize(1);
    m_Calls.resize(1);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < m_Slots.size(); ++i)
        if (m_Slots[i].state != State::Free && !m_Slots[i].executing) {
            Unlink(i);
            m_Slots[i].handle.destroy();
        }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    uint32_t index;
    if (!m_FreeSlots.empty()) {
        index = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.emplace_back();
        m_SlotConditions.emplace_back();
    }
    Slot& s = m_Slots[index];
    s.handle = routine.Release();
    s.handle.promise().scheduler = this;
    s.handle.promise().slot = index;
    s.owner = owner;
    s.state = State::Running;
    s.stopRequested = false;
    s.prevOfOwner = s.nextOfOwner = 0;
    if (owner) {
        s.nextOfOwner = owner->m_FirstRoutine;
        if (s.nextOfOwner) m_Slots[s.nextOfOwner].prevOfOwner = index;
        owner->m_FirstRoutine = index;
    }
    ++m_Running;
    RoutineHandle handle(this, index, s.generation);
    Resume(index);
    return handle;
}

void RoutineScheduler::Resume(uint32_t index) {
    m_Slots[index].state = State::Running;
    m_Slots[index].executing = true;
    Routine::Handle h = m_Slots[index].handle;
    h.resume(); // may start, stop or suspend other routines; m_Slots may grow
    Slot& s = m_Slots[index];
    s.executing = false;
    if (h.done() || s.stopRequested) Release(index);
}

void RoutineScheduler::Suspend(uint32_t index, detail::RoutineAwaiter& a) {
    Slot& s = m_Slots[index];
    ++s.waitSeq;
    switch (a.kind) {
    case detail::RoutineAwaiter::Kind::NextFrame:
        s.state = State::NextFrame;
        m_NextFrame.push_back({index, s.waitSeq});
        break;
    case detail::RoutineAwaiter::Kind::GameSeconds:
    case detail::RoutineAwaiter::Kind::RealSeconds: {
        if (a.seconds <= 0) { // a zero wait still yields one frame
            s.state = State::NextFrame;
            m_NextFrame.push_back({index, s.waitSeq});
            break;
        }
        bool real = a.kind == detail::RoutineAwaiter::Kind::RealSeconds;
        s.state = State::Timed;
        PushTimer(real ? m_RealTimers : m_GameTimers, (real ? m_RealTime : m_GameTime) + a.seconds, index,
                  s.waitSeq);
        break;
    }
    case detail::RoutineAwaiter::Kind::Condition:
        s.state = State::Condition;
        m_SlotConditions[index] = std::move(a.condition);
        m_Conditions.push_back({index, s.waitSeq});
        break;
    case detail::RoutineAwaiter::Kind::Routine: {
        RoutineHandle other = a.other;
        s.state = State::Condition;
        m_SlotConditions[index] = [other] { return !other.IsRunning(); };
        m_Conditions.push_back({index, s.waitSeq});
        break;
    }
    }
}

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, double deadline, uint32_t index, uint32_t seq) {
    heap.push_back({deadline, ++m_Order, index, seq});
    std::push_heap(heap.begin(), heap.end(), TimerLater{});
}

void RoutineScheduler::Unlink(uint32_t index) {
    Slot& s = m_Slots[index];
    if (!s.owner) return;
    if (s.prevOfOwner)
        m_Slots[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    else
        s.owner->m_FirstRoutine = s.nextOfOwner;
    if (s.nextOfOwner) m_Slots[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    s.owner = nullptr;
    s.prevOfOwner = s.nextOfOwner = 0;
}

void RoutineScheduler::Release(uint32_t index) {
    Unlink(index);
    Slot& s = m_Slots[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.state = State::Free;
    m_SlotConditions[index] = nullptr;
    s.stopRequested = false;
    s.generation++;
    ++s.waitSeq; // invalidates timers still in a heap
    --m_Running;
    m_FreeSlots.push_back(index);
    h.destroy(); // locals' destructors may run game code; the slot is already consistent
}

bool RoutineScheduler::IsRunning(uint32_t index, uint32_t generation) const {
    return index < m_Slots.size() && m_Slots[index].generation == generation &&
           m_Slots[index].state != State::Free && !m_Slots[index].stopRequested;
}

void RoutineScheduler::Stop(uint32_t index, uint32_t generation) {
    if (!IsRunning(index, generation)) return;
    Slot& s = m_Slots[index];
    if (s.executing) {
        s.stopRequested = true; // freed when it next suspends or returns
        Unlink(index);
        return;
    }
    Release(index);
}

void RoutineScheduler::StopAll(Component* owner) {
    while (uint32_t index = owner->m_FirstRoutine)
        Stop(index, m_Slots[index].generation);
}

// A wait filed during this pass counts from the next frame on, however short it is: a
// routine resumes at most once here, so none can keep the frame from ending.
void RoutineScheduler::ResumeDue(std::vector<Timer>& heap, double now) {
    const uint64_t filedBefore = m_Order;
    while (!heap.empty() && heap.front().deadline <= now + DEADLINE_SLACK) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        Timer t = heap.back();
        heap.pop_back();
        if (t.order > filedBefore) {
            m_FiledDuringPass.push_back(t);
            continue;
        }
        Slot& s = m_Slots[t.index];
        if (s.state == State::Timed && s.waitSeq == t.seq && !s.stopRequested) Resume(t.index);
    }
    for (const Timer& t : m_FiledDuringPass) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), TimerLater{});
    }
    m_FiledDuringPass.clear();
}

void RoutineScheduler::FireCalls(std::vector<Timer>& heap, double now) {
    while (!heap.empty() && heap.front().deadline <= now + DEADLINE_SLACK) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        Timer t = heap.back();
        heap.pop_back();
        Call& c = m_Calls[t.index];
        if (!c.pending || c.generation != t.seq) continue;
        std::function<void()> action = std::move(c.action);
        c.action = nullptr;
        c.pending = false;
        c.generation++;
        --m_PendingCalls;
        m_FreeCalls.push_back(t.index);
        action();
    }
}

void RoutineScheduler::Step(double gameTime, double realTime) {
    m_GameTime = gameTime;
    m_RealTime = realTime;

    // Routines that asked for the next frame; those that ask again wait for the one after.
    m_NextFrameSwap.swap(m_NextFrame);
    for (Waiting w : m_NextFrameSwap) {
        Slot& s = m_Slots[w.index];
        if (s.state != State::NextFrame || s.waitSeq != w.seq || s.stopRequested) continue;
        s.state = State::Running;
        s.executing = true;
        Routine::Handle h = s.handle;
        h.resume(); // m_Slots may grow meanwhile: look the slot up again
        Slot& after = m_Slots[w.index];
        after.executing = false;
        if (h.done() || after.stopRequested) Release(w.index);
    }
    m_NextFrameSwap.clear();

    ResumeDue(m_GameTimers, gameTime);
    ResumeDue(m_RealTimers, realTime);

    m_ConditionsSwap.swap(m_Conditions);
    for (Waiting w : m_ConditionsSwap) {
        Slot& s = m_Slots[w.index];
        if (s.state != State::Condition || s.waitSeq != w.seq || s.stopRequested) continue;
        if (m_SlotConditions[w.index]()) {
            m_SlotConditions[w.index] = nullptr;
            Resume(w.index);
        } else {
            m_Conditions.push_back(w);
        }
    }
    m_ConditionsSwap.clear();

    FireCalls(m_GameCalls, gameTime);
    FireCalls(m_RealCalls, realTime);
}

DelayedCall RoutineScheduler::Invoke(float seconds, std::function<void()> action, bool realTime) {
    uint32_t index;
    if (!m_FreeCalls.empty()) {
        index = m_FreeCalls.back();
        m_FreeCalls.pop_back();
    } else {
        index = static_cast<uint32_t>(m_Calls.size());
        m_Calls.emplace_back();
    }
    Call& c = m_Calls[index];
    c.action = std::move(action);
    c.pending = true;
    ++m_PendingCalls;
    double now = realTime ? m_RealTime : m_GameTime;
    PushTimer(realTime ? m_RealCalls : m_GameCalls, now + std::max(0.0f, seconds), index, c.generation);
    return DelayedCall(this, index, c.generation);
}

bool RoutineScheduler::IsPending(uint32_t index, uint32_t generation) const {
    return index < m_Calls.size() && m_Calls[index].generation == generation && m_Calls[index].pending;
}

void RoutineScheduler::Kill(uint32_t index, uint32_t generation) {
    if (!IsPending(index, generation)) return;
    Call& c = m_Calls[index];
    c.action = nullptr;
    c.pending = false;
    c.generation++;
    --m_PendingCalls;
    m_FreeCalls.push_back(index);
}

} // namespace mq
