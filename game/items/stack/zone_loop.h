#pragma once
#include <functional>

#include "engine/routine/routine.h"
#include "game/items/inventory/inv_trigger.h"

namespace mq {

// The loop a self-acting pile runs while someone stands in its zone: one pass over the
// occupants a step, in order of entry, serving each that passes `filter`; the first pass at
// once. It ends when a pass finds the zone switched off or empty, so it keeps running while
// someone stands there unserved and serves a newcomer without a new start. `interval` is read
// before each wait. The caller starts it on the pile, whose own members `filter` and `action`
// may use.
Routine ZoneLoop(Ref<InvTrigger> zone, std::function<bool(InventoryController&)> filter,
                 std::function<void(InventoryController&)> action, std::function<float()> interval);

} // namespace mq
