#include "game/buildings/rooms/hr_room.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(HRRoom);

void HRRoom::OnCreate() {
    AICapacity.SetLevel(0);
    if (AICapacity.valueCurve.Empty())
        Log::Error("HRRoom {} has no AICapacity curve; workers can carry nothing", GetNode().Name());
}

} // namespace mq
