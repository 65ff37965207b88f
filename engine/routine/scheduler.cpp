/*
 * Drives coroutines from wait to wait. Starting one gives it a slot, links it to its owner and
 * runs it to its first co_await, which files the slot in a next-frame list, a timer heap or a
 * condition list. Step resumes what is due in that order, then fires delayed calls. Stopping a
 * routine leaves its filed entry behind; the entry carries the slot's wait number and is skipped
 * once that no longer matches. Resumed code can grow the slot pool, so slots are looked up again
 * afterwards.
 */
#include "engine/routine/scheduler.h"

#include <algorithm>

namespace mq {
namespace {
// Resume on the first frame at or after the deadline, forgiving the rounding of summed steps.
constexpr double DEADLINE_SLACK = 1e-9;
} // namespace

void detail::RoutineAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    // Start sets the promise's scheduler and slot before the first resume, so both are in place by
    // the first wait.
    h.promise().scheduler->Suspend(h.promise().slot, *this);
}

bool RoutineHandle::IsRunning() const {
    return m_Scheduler && m_Scheduler->IsRunning(m_Id);
}
void RoutineHandle::Stop() {
    if (m_Scheduler) m_Scheduler->Stop(m_Id);
}
bool DelayedCall::IsPending() const {
    return m_Scheduler && m_Scheduler->IsPending(m_Id);
}
void DelayedCall::Kill() {
    if (m_Scheduler) m_Scheduler->Kill(m_Id);
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // An executing routine is passed over, because a coroutine may only be destroyed while
    // suspended.
    for (uint32_t i = 0; i < m_Slots.Size(); ++i)
        if (m_Slots.IsLiveAt(i) && !m_Slots[i].executing) {
            Unlink(i);
            m_Slots[i].handle.destroy();
        }
}

RoutineHandle RoutineScheduler::Start(RoutineOwner* owner, Routine routine) {
    if (!routine.Valid()) return {};
    const SlotId id = m_Slots.Acquire();
    const uint32_t index = id.index;
    // Conditions sit in a parallel array, grown here so that Suspend and Release can index it
    // without a check.
    if (index >= m_SlotConditions.size()) m_SlotConditions.resize(index + 1);
    Slot& s = m_Slots[index];
    s.handle = routine.Release();
    s.handle.promise().scheduler = this;
    s.handle.promise().slot = index;
    s.owner = owner;
    s.state = State::Running;
    s.stopRequested = false;
    s.prevOfOwner = s.nextOfOwner = NONE;
    if (owner) {
        // The new routine becomes the head of its owner's list, so StopAll reaches the newest
        // first.
        s.nextOfOwner = owner->m_First;
        if (s.nextOfOwner != NONE) m_Slots[s.nextOfOwner].prevOfOwner = index;
        owner->m_First = index;
    }
    Resume(index);
    return RoutineHandle(this, id);
}

void RoutineScheduler::Resume(uint32_t index) {
    m_Slots[index].state = State::Running;
    m_Slots[index].executing = true;
    Routine::Handle h = m_Slots[index].handle;
    h.resume(); // may start, stop or suspend other routines; m_Slots may grow
    Slot& s = m_Slots[index];
    s.executing = false;
    // A routine stopped while executing was only marked; it is suspended by now, so its frame can
    // be destroyed.
    if (h.done() || s.stopRequested) Release(index);
}

void RoutineScheduler::Suspend(uint32_t index, detail::RoutineAwaiter& a) {
    Slot& s = m_Slots[index];
    // A new number for each wait makes entries filed under earlier waits stale.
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
        // The deadline counts from the clock of the latest Step: a 0.5 second wait filed at game
        // time 2 is due at 2.5.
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
        // Waiting on a routine is polled like any condition. An empty handle is not running, so
        // that wait ends at the next condition pass.
        m_SlotConditions[index] = [other] { return !other.IsRunning(); };
        m_Conditions.push_back({index, s.waitSeq});
        break;
    }
    }
}

void RoutineScheduler::PushTimer(std::vector<Timer>& heap, double deadline, uint32_t index, uint32_t seq) {
    // The rising order number breaks ties, so equal deadlines come due in the order they were
    // filed.
    heap.push_back({deadline, ++m_Order, index, seq});
    std::push_heap(heap.begin(), heap.end(), TimerLater{});
}

void RoutineScheduler::Unlink(uint32_t index) {
    Slot& s = m_Slots[index];
    // Stop unlinks an executing routine and Release later unlinks it again; the cleared owner
    // makes the second call do nothing.
    if (!s.owner) return;
    if (s.prevOfOwner != NONE)
        m_Slots[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    else
        s.owner->m_First = s.nextOfOwner;
    if (s.nextOfOwner != NONE) m_Slots[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    s.owner = nullptr;
    s.prevOfOwner = s.nextOfOwner = NONE;
}

void RoutineScheduler::Release(uint32_t index) {
    Unlink(index);
    Slot& s = m_Slots[index];
    Routine::Handle h = s.handle;
    s.handle = {};
    s.state = State::Free;
    m_SlotConditions[index] = nullptr;
    s.stopRequested = false;
    ++s.waitSeq; // invalidates timers still in a heap
    m_Slots.Release(m_Slots.IdAt(index));
    h.destroy(); // locals' destructors may run game code; the slot is already consistent
}

bool RoutineScheduler::IsRunning(SlotId id) const {
    const Slot* s = m_Slots.Find(id);
    return s && !s->stopRequested;
}

void RoutineScheduler::Stop(SlotId id) {
    if (!IsRunning(id)) return;
    Slot& s = m_Slots[id.index];
    if (s.executing) {
        s.stopRequested = true; // freed when it next suspends or returns
        Unlink(id.index);
        return;
    }
    Release(id.index);
}

void RoutineScheduler::StopAll(RoutineOwner& owner) {
    // Stop takes the head off the list whether it frees the routine or only marks it, so the loop
    // advances.
    while (owner.m_First != NONE)
        Stop(m_Slots.IdAt(owner.m_First));
}

// A wait filed during this pass counts from the next frame on, however short it is: a
// routine resumes at most once here, so none can keep the frame from ending.
void RoutineScheduler::ResumeDue(std::vector<Timer>& heap, double now) {
    // Timers numbered above this were filed by routines resumed in this pass. With the clock at 5,
    // a wait of 1e-10 seconds would otherwise fall within the slack and come due again at once.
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
    // Held timers return with their original order numbers, so ties still resolve by filing order.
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
        const SlotId id{t.index, t.seq};
        if (!m_Calls.IsLive(id)) continue;
        // The action is moved out and its slot released before the call, so it can file new calls,
        // which may grow the pool, while it runs.
        std::function<void()> action = std::move(m_Calls[t.index].action);
        ReleaseCall(id);
        action();
    }
}

void RoutineScheduler::Step(double gameTime, double realTime) {
    // The clocks are set first because waits and calls filed during this step measure their
    // deadlines from them.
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

    // Swapping leaves an empty list to receive new and still unmet conditions, so the loop's own
    // list does not change under it.
    m_ConditionsSwap.swap(m_Conditions);
    for (Waiting w : m_ConditionsSwap) {
        Slot& s = m_Slots[w.index];
        if (s.state != State::Condition || s.waitSeq != w.seq || s.stopRequested) continue;
        if (m_SlotConditions[w.index]()) {
            // Cleared before resuming, since the routine may store its next condition in the same
            // place.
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
    const SlotId id = m_Calls.Acquire();
    m_Calls[id.index].action = std::move(action);
    double now = realTime ? m_RealTime : m_GameTime;
    // A negative delay counts as zero. The call's generation travels as the timer's seq, which is
    // how FireCalls recognises a killed call.
    PushTimer(realTime ? m_RealCalls : m_GameCalls, now + std::max(0.0f, seconds), id.index, id.generation);
    return DelayedCall(this, id);
}

void RoutineScheduler::Kill(SlotId id) {
    if (IsPending(id)) ReleaseCall(id);
}

void RoutineScheduler::ReleaseCall(SlotId id) {
    // Clearing the action frees what it captured now; after a Kill, the heap entry stays until its
    // deadline and is then dropped.
    m_Calls[id.index].action = nullptr;
    m_Calls.Release(id);
}

} // namespace mq
