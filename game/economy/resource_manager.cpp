/*
 * Finds how a resource is shown, and reads from the boss room the income multiplier that each Give
 * passes on to the balances.
 */
#include "game/economy/resource_manager.h"

#include "game/buildings/rooms/boss_room.h"

namespace mq {

MQ_REGISTER_COMPONENT(ResourceManager);

ResourceData ResourceManager::GetResourceData(ResourceType type) const {
    for (const ResourceData& data : icons)
        if (data.Resource == type) return data;
    return {};
}

float ResourceManager::IncomeValue() {
    BossRoom* room = BossRoom::Instance();
    return room ? room->PlayerIncome.value : 1.0f;
}

} // namespace mq
