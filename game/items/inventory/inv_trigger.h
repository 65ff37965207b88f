#pragma once
#include "game/core/triggers/trigger.h"
#include "game/items/inventory/inventory_controller.h"

namespace mq {

// The zone of a pile: lists the carried inventories of the characters inside.
class InvTrigger : public Trigger<InventoryController> {
    MQ_COMPONENT(InvTrigger)
public:
    static void Describe(Fields<InvTrigger>& f) { DescribeTrigger(f); }
};

} // namespace mq
