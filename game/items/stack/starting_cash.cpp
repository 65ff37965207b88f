#include "game/items/stack/starting_cash.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(StartingCash);

void StartingCash::LoadFromMemory(const StartingCashSave& save) {
    m_Placed = save.Placed;
    m_Pending = !save.Placed;
}

void StartingCash::OnStart() {
    if (!m_Pending) return;
    m_Pending = false;
    if (!pile) {
        Log::Error("StartingCash {} has no pile to put the cash on", GetNode().Name());
        return;
    }
    StartRoutine(Place());
}

Routine StartingCash::Place() {
    co_await WaitSeconds{SPAWN_DELAY};
    ResourceStack* target = pile.Get();
    if (!target) co_return;
    // Counted as placed from the first bundle: the pile saves whatever is on it by then.
    m_Placed = true;
    StartRoutine(target->TakeLoop(spawnPoint.Get(), amount, nullptr));
}

} // namespace mq
