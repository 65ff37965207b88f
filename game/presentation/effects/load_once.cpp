/*
 * The first instance created claims a static handle, and a later one that finds it taken schedules
 * its own node's destruction.
 */
#include "game/presentation/effects/load_once.h"

#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(LoadOnce);

void LoadOnce::OnCreate() {
    if (m_Instance && m_Instance.Get() != this) {
        GetScene()->ScheduleDestroy(GetNode());
        return;
    }
    m_Instance = this;
    GetNode().KeepAcrossReloads();
}

} // namespace mq
