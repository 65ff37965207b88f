#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/physics/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

// An interaction zone: keeps the occupants of kind T inside its volume, in order of entry.
// T is looked up on the entering body's own node only. The volume is switched on and off with
// this component; switching off forgets the occupants without exits.
template <class T>
class Trigger : public Component {
public:
    using Validation = std::function<bool(T&)>;
    using Execution = std::function<void(T&)>;

    Ref<Collider> coll;
    Event<T&> onEnter;
    Event<T&> onExit;
    std::vector<T*> Objects;

    template <class Self>
    static void DescribeTrigger(Fields<Self>& f) {
        f.Add("coll", &Trigger::coll);
    }

    void OnCreate() override {
        if (!coll) coll = GetComponent<Collider>();
        if (!coll) return;
        m_BodyEnter = coll->onEnter.Subscribe([this](Collider& body) { Enter(body); });
        m_BodyExit = coll->onExit.Subscribe([this](Collider& body) { Exit(body); });
    }
    void OnEnable() override {
        if (coll) coll->SetEnabled(true);
    }
    void OnDisable() override {
        if (coll) coll->SetEnabled(false);
        Objects.clear();
    }

    // Runs `exec` on every occupant that passes `condition`, in order of entry. True when anyone
    // is inside (whatever the filter said); false at once when the zone is switched off.
    // `exec` must not add or remove occupants.
    bool Each(const Validation& condition, const Execution& exec) {
        if (!IsEnabled()) return false;
        for (size_t i = 0; i < Objects.size(); ++i)
            if (condition(*Objects[i])) exec(*Objects[i]);
        return !Objects.empty();
    }

    // Whether any occupant passes `condition`.
    bool Has(const Validation& condition) const {
        return std::any_of(Objects.begin(), Objects.end(), [&](T* t) { return condition(*t); });
    }

    void ClearEvents() {
        onEnter.Clear();
        onExit.Clear();
    }

private:
    void Enter(Collider& body) {
        T* t = body.GetNode().template GetComponent<T>();
        if (!t) return;
        Objects.push_back(t); // a body with two colliders is listed twice
        onEnter.Raise(*t);
    }
    void Exit(Collider& body) {
        T* t = body.GetNode().template GetComponent<T>();
        if (!t) return;
        auto it = std::find(Objects.begin(), Objects.end(), t);
        if (it == Objects.end()) return;
        Objects.erase(it);
        onExit.Raise(*t);
    }

    Subscription m_BodyEnter, m_BodyExit;
};

} // namespace mq
