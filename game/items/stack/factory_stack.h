#pragma once
#include "game/items/stack/factory_stack_config.h"
#include "game/items/stack/item_stack.h"

namespace mq {

// An output pile: the film set's discs, the packing counter's boxes. Whoever stands in its
// zone with room takes its top item, one every `takeTime` seconds. It can also produce by
// itself: once started, one product every ProductionTime seconds while it has room.
class FactoryStack : public ItemStack {
    MQ_COMPONENT(FactoryStack)
public:
    Ref<Node> StartPoint; // where produced items appear before they hop onto the pile
    float takeTime = 0.1f;
    static void Describe(Fields<FactoryStack>& f) {
        f.Add("Config", &FactoryStack::m_FactoryConfig);
        DescribeItemStack(f);
        f.Add("StartPoint", &FactoryStack::StartPoint).Add("takeTime", &FactoryStack::takeTime);
    }

    // Seconds per produced item, the config's copy; owners set its level.
    LeveledFloat ProductionTime;
    bool ProductionIsActive = false;
    Event<Item&> onCreate; // an item was produced

    const ItemStackConfig* ConfigRecord() const override { return m_FactoryConfig; }
    const FactoryStackConfig* FactoryConfig() const { return m_FactoryConfig; }

    bool Load() override;
    // Starts the zone loop unless it runs.
    void OnEnter(InventoryController& inventory);
    bool IsTakeRunning() const { return m_Take.IsRunning(); }
    // Starts producing, once.
    void StartProduction();

    // Production stops with the object and picks up again when it is switched back on.
    void OnEnable() override;

private:
    Routine ProductionLoop();

    const FactoryStackConfig* m_FactoryConfig = nullptr;
    RoutineHandle m_Take;
    RoutineHandle m_Production;
};

} // namespace mq
