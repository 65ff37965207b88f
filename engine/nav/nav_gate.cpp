/*
 * Ties a gate's closed state to whether its component is enabled and reports each change to the
 * NavWorld, once m_World is set.
 */
#include "engine/nav/nav_gate.h"

#include "engine/nav/nav_world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(NavGate);

NavBox NavGate::Box() const {
    const Transform& t = GetTransform();
    return NavBox{t.Position(), size * t.LossyScale(), t.EulerAngles().y};
}

void NavGate::OnCreate() {
    if (Scene* scene = GetScene()) scene->Service<NavWorld>().AddGate(*this);
}

void NavGate::OnEnable() {
    m_Closed = true;
    if (m_World) m_World->GateChanged(*this);
}

void NavGate::OnDisable() {
    m_Closed = false;
    if (m_World) m_World->GateChanged(*this);
}

void NavGate::OnDestroy() {
    if (!m_World) return;
    // A gate destroyed while closed is reported open before removal, while the world still knows
    // it.
    if (m_Closed) {
        m_Closed = false;
        m_World->GateChanged(*this);
    }
    m_World->RemoveGate(*this);
}

} // namespace mq
