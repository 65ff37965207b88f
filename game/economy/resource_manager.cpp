#include "game/economy/resource_manager.h"

#include "game/buildings/rooms/boss_room.h"

namespace mq {

MQ_REGISTER_COMPONENT(ResourceManager);

float ResourceManager::IncomeValue() {
    BossRoom* room = BossRoom::Instance();
    return room ? room->PlayerIncome.value : 1.0f;
}

} // namespace mq
