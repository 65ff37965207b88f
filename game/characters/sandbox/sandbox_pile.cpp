/*
 * Runs two routines around one pile. The refill loop starts with the component and adds items
 * while the pile is short. The zone loop starts when an inventory enters the zone, begins take
 * loops for the player and ends once the player is no longer found there.
 */
#include "game/characters/sandbox/sandbox_pile.h"

#include "engine/core/log.h"
#include "game/items/inventory/inv_trigger.h"
#include "game/items/inventory/inventory_controller.h"

namespace mq {

MQ_REGISTER_COMPONENT(SandboxPile);

void SandboxPile::OnStart() {
    if (!pile || !itemTemplate) {
        Log::Error("SandboxPile {} needs a pile and an item template", GetNode().Name());
        return;
    }
    StartRoutine(RefillLoop());
    if (InvTrigger* zone = pile->Trigger.Get())
        m_ZoneEnter = zone->onEnter.Subscribe([this](InventoryController&) {
            // Any inventory entering gets here, and ZoneLoop itself looks for the player. The
            // check keeps a second entry from starting a parallel loop.
            if (!m_Zone.IsRunning()) m_Zone = StartRoutine(ZoneLoop());
        });
    else
        Log::Error("SandboxPile {}: the pile has no zone", GetNode().Name());
}

InventoryController* SandboxPile::PlayerInside() const {
    const ItemStack* p = pile.Get();
    InvTrigger* zone = p ? p->Trigger.Get() : nullptr;
    if (!zone) return nullptr;
    for (InventoryController* inventory : zone->Objects)
        if (ICarrier* carrier = inventory->Character(); carrier && carrier->IsPlayer()) return inventory;
    return nullptr;
}

Routine SandboxPile::RefillLoop() {
    for (;;) {
        // Waits first and adds at most one item per round, so filling an empty pile to 12 at 0.5
        // seconds takes about 6 seconds.
        co_await WaitSeconds{refillTime};
        if (ItemStack* p = pile.Get(); p && p->ItemCount() < keepCount && itemTemplate)
            p->CreateObject(*itemTemplate, spawnPoint.Get(), true);
    }
}

// While the player stands in the zone: one take loop after another, each until the player's
// pile is full or this pile runs dry, so a refilled pile keeps handing out.
Routine SandboxPile::ZoneLoop() {
    RoutineHandle taking;
    while (InventoryController* inventory = PlayerInside()) {
        ItemStack* p = pile.Get();
        if (!p) break;
        // The count passed on is the player's full load: 3 items carried and room for 5 give 8.
        if (!taking.IsRunning() && inventory->HasSpace() && !p->IsEmpty())
            taking = StartRoutine(
                p->TakeFromLoop(inventory->ItemCount() + inventory->Space(), *inventory, nullptr));
        co_await WaitSeconds{ItemStack::LOOP_TIME};
    }
    // Ends a take loop still in progress when the player has left or the pile is gone.
    taking.Stop();
}

} // namespace mq
