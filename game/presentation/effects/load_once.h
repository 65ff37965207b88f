#pragma once
#include "engine/scene/component.h"

namespace mq {

// Keeps its object once across level reloads: the first one made lives on, and any later
// copy (the scene that made it loaded again) removes itself.
class LoadOnce : public Component {
    MQ_COMPONENT(LoadOnce)
public:
    static void Describe(Fields<LoadOnce>&) {}

    static LoadOnce* Kept() { return m_Instance.Get(); }

    void OnCreate() override;

private:
    static inline Ref<LoadOnce> m_Instance;
};

} // namespace mq
