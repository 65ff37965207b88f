#include "game/buildings/rooms/boss_room.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(BossRoom);

void BossRoom::OnCreate() {
    PlayerIncome.SetLevel(0);
    PlayerSpeed.SetLevel(0);
    PlayerCapacity.SetLevel(0);
    if (PlayerSpeed.valueCurve.Empty())
        Log::Error("BossRoom {} has no PlayerSpeed curve; the player cannot walk", GetNode().Name());
    if (PlayerCapacity.valueCurve.Empty())
        Log::Error("BossRoom {} has no PlayerCapacity curve; the player can carry nothing", GetNode().Name());
}

} // namespace mq
