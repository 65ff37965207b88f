// Sequences: a timeline of tweens and callbacks played as one tween.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace mq {

using namespace tweening;

namespace {
// A sequence much shorter than a frame plays at most this many rounds in one step.
constexpr int MAX_ROUNDS_PER_STEP = 64;
} // namespace

void TweenSystem::AddElement(const Sequence& sequence, Element element, const Tween* child,
                             std::function<void()> callback) {
    Record* s = sequence.m_System == this ? Find(sequence.m_Id) : nullptr;
    if (!s) return;
    if (s->started) {
        Log::Error("A sequence can only be filled in before it starts");
        return;
    }
    if (child) {
        Record* c = child->m_System == this ? Find(child->m_Id) : nullptr;
        if (!c) {
            Log::Error("A tween that is over cannot join a sequence");
            return;
        }
        if (c->kind == Kind::Sequence) {
            Log::Error("A sequence cannot hold another sequence");
            return;
        }
        if (c->parent != NONE) {
            Log::Error("A tween can belong to one sequence only");
            return;
        }
        if (c->started) {
            Log::Error("A tween that has started cannot join a sequence");
            return;
        }
        c->parent = sequence.m_Id.index;
        LeaveActiveList(*c);
        element.ref = child->m_Id.index;
    } else if (element.IsCallback()) {
        if (!callback) return;
        element.ref = m_Callbacks.Acquire().index;
        m_Callbacks[element.ref].fn = std::move(callback);
        m_Callbacks[element.ref].next = NONE;
    }
    s->sequence->elements.push_back(element);
}

// A tween that joins a sequence is stepped by it from then on. It has not started, so it
// was made since the last step and its entry is near the end of the list.
void TweenSystem::LeaveActiveList(const Record& r) {
    for (size_t k = m_Active.size(); k-- > 0;)
        if (m_Active[k].record == &r) {
            m_Active[k].record = nullptr;
            m_HasHoles = true;
            return;
        }
}

// Places every entry on the timeline, in the order they were added, and sets the length.
void TweenSystem::Resolve(Record& s) {
    float end = 0, last = 0;
    for (Element& el : s.sequence->elements) {
        switch (el.op) {
        case Element::Op::Interval:
            end += el.at;
            continue;
        case Element::Op::Append:
        case Element::Op::AppendCallback:
            el.start = end;
            break;
        case Element::Op::Insert:
        case Element::Op::InsertCallback:
            el.start = el.at;
            break;
        case Element::Op::Join:
            el.start = last;
            break;
        }
        el.span = 0;
        if (!el.IsCallback()) {
            Record& c = m_Records[el.ref];
            if (c.loops < 0) {
                Log::Warning("A tween inside a sequence cannot loop forever; it plays once");
                c.loops = 1;
            }
            el.span = c.delay + c.duration * static_cast<float>(c.loops);
        }
        last = el.start;
        end = std::max(end, el.start + el.span);
    }
    s.SetDuration(end);
}

float TweenSystem::TimelineAt(const Record& s, float time) const {
    const float d = s.duration;
    float u = d > 0 ? time / d : 1;
    if (s.loopMode == LoopMode::Yoyo && (s.loopIndex & 1)) u = 1 - u;
    return d * EaseValue(s.ease, u);
}

bool TweenSystem::AdvanceSequence(Record& s, float dt, bool& done) {
    done = false;
    const uint32_t generation = s.generation;
    const float d = s.duration;
    s.time += dt;
    for (int round = 0;; ++round) {
        if (d > 0 && s.time < d) return PlayTimeline(s, TimelineAt(s, s.time), false);
        if (!PlayTimeline(s, TimelineAt(s, d), false)) return false;
        if (s.loops >= 0 && s.loopIndex >= s.loops - 1) {
            s.time = d;
            done = true;
            return true;
        }
        s.time = d > 0 ? s.time - d : 0;
        NextRound(s);
        if (s.generation != generation) return false;
        if (d <= 0 && s.loops < 0) return true; // an empty timeline forever: one round a step
        if (round >= MAX_ROUNDS_PER_STEP) {
            s.time = std::fmod(s.time, d);
            return true;
        }
    }
}

void TweenSystem::NextRound(Record& s) {
    ++s.loopIndex;
    if (s.loopMode == LoopMode::Yoyo) return; // plays back from where it is
    PlayTimeline(s, 0, true);
    s.sequence->includeStart = true;
}

// Moves the timeline to `to`. Children play in timeline order going forward and in reverse
// going back, so the earliest child's start value is the one left after a rewind. Callbacks
// fire when the timeline passes them (not on a rewind). Returns false when the sequence was
// stopped by one of the callbacks.
bool TweenSystem::PlayTimeline(Record& s, float to, bool rewind) {
    SequenceData& q = *s.sequence;
    const uint32_t generation = s.generation;
    const float from = q.lastTime;
    const bool forward = to >= from;
    const bool includeStart = forward && !rewind && q.includeStart;
    if (forward && !rewind) q.includeStart = false;
    q.lastTime = to;
    const size_t n = q.elements.size();
    for (size_t j = 0; j < n; ++j) {
        const Element el = q.elements[forward ? j : n - 1 - j];
        if (el.op == Element::Op::Interval) continue;
        if (el.IsCallback()) {
            if (rewind) continue;
            bool passed = forward ? el.start <= to && (el.start > from || (includeStart && el.start >= from))
                                  : el.start >= to && el.start < from;
            if (!passed) continue;
            RunCallback(el.ref);
            if (s.generation != generation) return false;
            continue;
        }
        Record& c = m_Records[el.ref];
        if (c.state != State::Alive) continue;
        const float local = to - el.start;
        if (!c.started) {
            if (rewind || local < c.delay) continue; // not begun yet
            if (!Start(c)) {
                Finish(c);
                continue;
            }
        }
        const float clamped = std::clamp(local, 0.0f, el.span);
        if (clamped == c.childTime) continue;
        const bool reachesEnd = forward && !rewind && clamped >= el.span && c.childTime < el.span;
        c.childTime = clamped;
        PlayChildAt(c, clamped);
        if (!Render(c)) {
            Finish(c); // its node is gone; the rest of the sequence plays on
            continue;
        }
        const uint32_t childGeneration = c.generation;
        RunCallbacks(c.onUpdate);
        if (s.generation != generation) return false;
        if (reachesEnd && c.generation == childGeneration) {
            RunCallbacks(c.onComplete);
            if (s.generation != generation) return false;
        }
    }
    return true;
}

// Sets a child's round and time for `local` seconds into its slot (its delay included).
void TweenSystem::PlayChildAt(Record& c, float local) {
    const int32_t rounds = std::max(c.loops, 1);
    const float active = std::max(local - c.delay, 0.0f);
    if (c.duration <= 0) {
        c.loopIndex = rounds - 1;
        c.time = 0;
        return;
    }
    auto round = static_cast<int32_t>(std::floor(active / c.duration));
    c.loopIndex = std::clamp(round, 0, rounds - 1);
    c.time = std::clamp(active - static_cast<float>(c.loopIndex) * c.duration, 0.0f, c.duration);
}

// ---------------------------------------------------------------- the handle's side

Sequence& Sequence::Append(Tween tween) {
    if (m_System) m_System->AddElement(*this, {Element::Op::Append}, &tween, {});
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    if (m_System) m_System->AddElement(*this, {Element::Op::Insert, std::max(time, 0.0f)}, &tween, {});
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (m_System) m_System->AddElement(*this, {Element::Op::Join}, &tween, {});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (m_System && seconds > 0) m_System->AddElement(*this, {Element::Op::Interval, seconds}, nullptr, {});
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (m_System) m_System->AddElement(*this, {Element::Op::AppendCallback}, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    if (m_System)
        m_System->AddElement(*this, {Element::Op::InsertCallback, std::max(time, 0.0f)}, nullptr,
                             std::move(callback));
    return *this;
}

} // namespace mq
