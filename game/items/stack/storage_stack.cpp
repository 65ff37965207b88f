/*
 * Ties the pile to its zone once the base pile has loaded; an entry starts one give loop, which
 * also serves those who come in later.
 */
#include "game/items/stack/storage_stack.h"

#include "game/items/stack/zone_loop.h"

namespace mq {

MQ_REGISTER_COMPONENT(StorageStack);

bool StorageStack::Load() {
    if (!ItemStack::Load()) return false;
    if (Trigger) ListenToZone([this](InventoryController& inventory) { OnEnter(inventory); });
    return true;
}

void StorageStack::OnEnter(InventoryController&) {
    // A second loop beside the running one would drop items at twice the pace.
    if (m_Give.IsRunning()) return;
    m_Give = StartRoutine(ZoneLoop(
        Trigger, [](InventoryController& inventory) { return !inventory.IsEmpty(); },
        [this](InventoryController& inventory) { Give(inventory); }, [this] { return giveTime; }));
}

} // namespace mq
