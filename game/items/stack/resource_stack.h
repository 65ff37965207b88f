#pragma once
#include <cstdint>
#include <functional>

#include "game/items/stack/item_stack.h"
#include "game/items/stack/resource_stack_config.h"

namespace mq {

// A cash pile: a counter's takings, the starting cash. It is filled with bundles worth a sum,
// one, two, four... per step, and pays them out to the player standing in its zone in
// doubling bursts (2, 4, 8...), one burst every `interactionTime` seconds. Each bundle flies to
// the player and is credited, times the boss room's income, when it lands.
class ResourceStack : public ItemStack {
    MQ_COMPONENT(ResourceStack)
public:
    float interactionTime = 0.1f;
    static void Describe(Fields<ResourceStack>& f) {
        f.Add("Config", &ResourceStack::m_ResourceConfig);
        DescribeItemStack(f);
        f.Add("interactionTime", &ResourceStack::interactionTime);
    }

    const ItemStackConfig* ConfigRecord() const override { return m_ResourceConfig; }
    // The bundle the pile is filled with; null (reported on load) when the config has none.
    const ResourceItem* BundleTemplate() const;
    // What the bundles lying on the pile are worth together.
    uint64_t Worth();

    bool Load() override;
    // Starts the pay-out loop unless it runs.
    void OnEnter(InventoryController& inventory);
    bool IsGiveRunning() const { return m_Give.IsRunning(); }

    // Fills the pile with bundles until they are worth `amount` or more (rounded up to whole
    // bundles); `onComplete` one step after the last bundle. Returned unstarted.
    Routine TakeLoop(Node* spawnPoint, uint64_t amount, std::function<void()> onComplete);

protected:
    // Saved cash piles hold bundles, whatever kind number the bundle has.
    const Item* SavedTemplate(int itemType) const override;

private:
    // One occupant's share of a pay-out step.
    void Burst(InventoryController& inventory);

    const ResourceStackConfig* m_ResourceConfig = nullptr;
    RoutineHandle m_Give;
    int m_Counter = 0; // doublings of the current burst, shared by everyone in the zone
};

} // namespace mq
