#include "game/buildings/rooms/hr_room.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(HRRoom);

void HRRoom::OnCreate() {
    AIPrice.SetLevel(0);
    AISpeed.SetLevel(0);
    AICapacity.SetLevel(0);
    if (AICapacity.valueCurve.Empty())
        Log::Error("HRRoom {} has no AICapacity curve; workers can carry nothing", GetNode().Name());
    if (AISpeed.valueCurve.Empty())
        Log::Error("HRRoom {} has no AISpeed curve; workers cannot walk", GetNode().Name());
}

} // namespace mq
