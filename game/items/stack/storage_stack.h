#pragma once
#include "game/items/stack/item_stack.h"

namespace mq {

// An input pile: a projector's disc storage, the packing counter's input, a truck's load.
// Whoever stands in its zone carrying something drops its top item onto it, one every
// `giveTime` seconds; items of another kind than the pile takes stay where they are.
class StorageStack : public ItemStack {
    MQ_COMPONENT(StorageStack)
public:
    float giveTime = 0.1f;
    static void Describe(Fields<StorageStack>& f) {
        DescribeStoragePile(f);
        f.Add("giveTime", &StorageStack::giveTime);
    }

    bool Load() override;
    // Starts the zone loop unless it runs.
    void OnEnter(InventoryController& inventory);
    bool IsGiveRunning() const { return m_Give.IsRunning(); }

private:
    RoutineHandle m_Give;
};

} // namespace mq
