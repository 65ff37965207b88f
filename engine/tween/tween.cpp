/*
 * Reads and changes a tween through its handle. Each call looks up the record by id in the tween
 * system and changes nothing when the handle has no system or the lookup fails. Setters return the
 * handle so that calls can be chained.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

namespace mq {

using tweening::Kind;

bool Tween::IsActive() const {
    return m_System && m_System->Find(m_Id);
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopMode mode) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr) {
        // Any negative count becomes -1, forever; 0 is raised to 1, so a finite tween plays at
        // least one round.
        r->loops = count < 0 ? -1 : std::max(count, 1);
        r->loopMode = mode;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr) {
        r->delay = seconds > 0 ? seconds : 0;
        // Once the tween has started, its countdown is over and must not be set again.
        if (!r->started) r->delayLeft = r->delay;
    }
    return *this;
}

Tween& Tween::SetAxes(uint8_t axes) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr) {
        bool vector = r->kind == Kind::Value2 || r->kind == Kind::Value3 || r->kind == Kind::Value4 ||
                      r->kind == Kind::Position || r->kind == Kind::LocalPosition || r->kind == Kind::Scale;
        if (vector)
            r->axes = axes & AXIS_ALL;
        else
            Log::Error("Only vector tweens (values, moves, scales) can be limited to some axes");
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr)
        m_System->AddCallback(r->onUpdate, std::move(callback));
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr)
        m_System->AddCallback(r->onComplete, std::move(callback));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* r = m_System ? m_System->Find(m_Id) : nullptr) m_System->Kill(*r, complete);
}

float Tween::Duration() const {
    auto* r = m_System ? m_System->Find(m_Id) : nullptr;
    if (!r) return 0;
    // A sequence has no length until its elements are placed. Start resolves it again, so elements
    // added after this call still count.
    if (r->kind == Kind::Sequence && !r->started) m_System->Resolve(*r);
    return r->duration;
}

} // namespace mq
