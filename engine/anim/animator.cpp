/*
 * Plays one clip at a time, chosen by parameters that are all stored as floats. Setters write
 * values by id; OnLateTick then runs Advance, which adopts a changed controller, lets a fired
 * trigger start its clip or else picks the first triggerless clip whose conditions hold, and moves
 * the playhead while raising the events it crosses. The hand pass comes last. The current clip is
 * a pointer into the controller's list, so that list must stay alive and in place while it is
 * used.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mq {

MQ_REGISTER_COMPONENT(Animator);

namespace {
// Looked up by view, so asking for a known name every frame makes no string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
} // namespace

// The table is shared by every animator, so one name has the same id in all of them. Ids start at
// 1 and follow the order of first use, so they should not be stored between runs.
int Animator::ParameterId(std::string_view name) {
    static std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    if (auto it = ids.find(name); it != ids.end()) return it->second;
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

const Animator::Param* Animator::Find(int id) const {
    for (const Param& p : m_Params)
        if (p.id == id) return &p;
    return nullptr;
}
Animator::Param* Animator::Find(int id) {
    // as_const selects the const overload; without it this function would call itself forever.
    return const_cast<Param*>(std::as_const(*this).Find(id));
}

// The kind counts only when the parameter is new; an existing one keeps its own. The reference
// holds until the next parameter is added, since the vector may then move.
Animator::Param& Animator::Ensure(int id, AnimParamKind kind) {
    if (Param* p = Find(id)) return *p;
    m_Params.push_back({id, kind, 0});
    return m_Params.back();
}

void Animator::SetFloat(int id, float value) {
    Ensure(id, AnimParamKind::Float).value = value;
}
void Animator::SetInt(int id, int value) {
    Ensure(id, AnimParamKind::Int).value = static_cast<float>(value);
}
void Animator::SetBool(int id, bool value) {
    Ensure(id, AnimParamKind::Bool).value = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(int id) {
    Ensure(id, AnimParamKind::Trigger).value = 1;
}
float Animator::GetFloat(int id) const {
    const Param* p = Find(id);
    return p ? p->value : 0;
}
int Animator::GetInt(int id) const {
    return static_cast<int>(std::lround(GetFloat(id)));
}
bool Animator::GetBool(int id) const {
    return GetFloat(id) != 0;
}

void Animator::OnCreate() {
    Adopt();
}

// Takes on the controller's parameters (values already set by game code are kept).
void Animator::Adopt() {
    m_Adopted = controller;
    if (!controller) return;
    for (const AnimParameterConfig& p : controller->parameters) {
        int id = ParameterId(p.name);
        // Tested with Find first because Ensure alone would not tell a new parameter from one
        // already set, and the initial value would overwrite it.
        if (!Find(id)) Ensure(id, p.kind).value = p.initial;
    }
    m_Clip = ChooseLooping();
    m_ClipTime = 0;
}

bool Animator::Holds(const AnimationClipConfig& clip) const {
    // All conditions must pass, so an empty list always holds. A parameter nobody has set reads as
    // 0: IsFalse passes on it and IsTrue fails.
    for (const AnimCondition& c : clip.when) {
        float v = GetFloat(ParameterId(c.parameter));
        bool ok = false;
        switch (c.compare) {
        case AnimCompare::Greater:
            ok = v > c.value;
            break;
        case AnimCompare::Less:
            ok = v < c.value;
            break;
        case AnimCompare::Equal:
            ok = v == c.value;
            break;
        case AnimCompare::NotEqual:
            ok = v != c.value;
            break;
        case AnimCompare::IsTrue:
            ok = v != 0;
            break;
        case AnimCompare::IsFalse:
            ok = v == 0;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimationClipConfig* Animator::ChooseLooping() const {
    if (!controller) return nullptr;
    // List order is priority: a clip without conditions hides every triggerless clip after it.
    for (const AnimationClipConfig& clip : controller->clips)
        if (clip.trigger.empty() && Holds(clip)) return &clip;
    return nullptr;
}

void Animator::Advance(float dt) {
    if (m_Adopted != controller) Adopt();
    // A fired trigger starts its one-shot clip and is used up.
    if (controller) {
        for (const AnimationClipConfig& clip : controller->clips) {
            if (clip.trigger.empty()) continue;
            Param* t = Find(ParameterId(clip.trigger));
            // A trigger whose clip's conditions fail is not cleared, so it can still start the
            // clip on a later frame.
            if (t && t->kind == AnimParamKind::Trigger && t->value != 0 && Holds(clip)) {
                t->value = 0;
                m_Clip = &clip;
                m_ClipTime = 0;
                // At most one trigger is used per frame; others stay set for the next ones. This
                // also lets a trigger cut off a one-shot in progress.
                break;
            }
        }
    }
    bool oneShot = m_Clip && !m_Clip->trigger.empty();
    if (!oneShot) {
        const AnimationClipConfig* next = ChooseLooping();
        // The playhead restarts only on a real change; otherwise a clip chosen again each frame
        // would never get past its start.
        if (next != m_Clip) {
            m_Clip = next;
            m_ClipTime = 0;
        }
    }
    if (!m_Clip || m_Clip->length <= 0) return;

    float rate = speed;
    if (!m_Clip->rateParameter.empty()) rate *= GetFloat(ParameterId(m_Clip->rateParameter));
    float before = m_ClipTime;
    // A negative rate counts as 0, so the playhead can pause but not run backwards.
    float after = before + dt * std::max(rate, 0.0f);
    const AnimationClipConfig* clip = m_Clip;
    // Events in (before, after], carried round the loop when the clip wraps.
    auto fire = [&](float from, float to) {
        for (const AnimationEventKey& e : clip->events)
            if (e.time > from && e.time <= to) onAnimationEvent.Raise(e.name);
    };
    if (after < clip->length) {
        fire(before, after);
        m_ClipTime = after;
    } else if (clip->loop) {
        fire(before, clip->length);
        float wrapped = std::fmod(after, clip->length);
        // The lower bound of -1 lets an event at time 0 fire on the wrap. With length 1, going
        // from 0.9 to 1.2 fires (0.9, 1] and then everything up to 0.2.
        fire(-1.0f, wrapped);
        m_ClipTime = wrapped;
    } else {
        fire(before, clip->length);
        m_ClipTime = 0;
        m_Clip = ChooseLooping(); // the one-shot is over
    }
}

void Animator::OnLateTick(float dt) {
    Advance(dt);
    // Raised even when Advance returned early for want of a clip.
    onHandPass.Raise();
}

} // namespace mq
