/*
 * Runs up to two routines on one pile: one hands items to inventories in the zone, the other
 * spawns products. Load copies the production time and hooks the zone, whose enter event starts
 * the first routine; StartProduction starts the second.
 */
#include "game/items/stack/factory_stack.h"

#include "engine/core/log.h"
#include "game/items/stack/zone_loop.h"

namespace mq {

MQ_REGISTER_COMPONENT(FactoryStack);

bool FactoryStack::Load() {
    if (!ItemStack::Load()) return false;
    if (m_FactoryConfig) {
        ProductionTime = m_FactoryConfig->ProductionTime.Clone();
        ProductionTime.SetLevel(0);
    }
    if (Trigger) ListenToZone([this](InventoryController& inventory) { OnEnter(inventory); });
    return true;
}

void FactoryStack::OnEnter(InventoryController&) {
    if (m_Take.IsRunning()) return;
    m_Take = StartRoutine(ZoneLoop(
        Trigger, [](InventoryController& inventory) { return inventory.HasSpace(); },
        [this](InventoryController& inventory) { Take(inventory); }, [this] { return takeTime; }));
}

void FactoryStack::StartProduction() {
    if (ProductionIsActive) return;
    if (!m_FactoryConfig || !m_FactoryConfig->productTemplate) {
        Log::Error("FactoryStack {} has no product to make", saveFileIdentifier);
        return;
    }
    ProductionIsActive = true;
    m_Production = StartRoutine(ProductionLoop());
}

void FactoryStack::OnEnable() {
    ItemStack::OnEnable();
    // ProductionIsActive stays set when the routine stops, and so tells that it must be started
    // again.
    if (ProductionIsActive && !m_Production.IsRunning()) m_Production = StartRoutine(ProductionLoop());
}

Routine FactoryStack::ProductionLoop() {
    for (;;) {
        // Waiting first delays the first product by a full period; the time is reread each round,
        // so a new level counts from the next wait.
        co_await WaitSeconds{ProductionTime.Value()};
        const Item* product = m_FactoryConfig ? m_FactoryConfig->productTemplate.Get() : nullptr;
        if (!product) continue;
        // A full pile yields null, and that round's product is skipped, not owed.
        if (Item* item = CreateObject(*product, StartPoint.Get(), true)) onCreate(*item);
    }
}

} // namespace mq
