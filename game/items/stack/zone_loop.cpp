/*
 * Repeats passes over a zone, looking it up anew after every wait, so a lost zone ends the loop
 * too.
 */
#include "game/items/stack/zone_loop.h"

namespace mq {

Routine ZoneLoop(Ref<InvTrigger> zone, std::function<bool(InventoryController&)> filter,
                 std::function<void(InventoryController&)> action, std::function<float()> interval) {
    while (InvTrigger* z = zone.Get()) {
        if (!z->Each(filter, action)) break;
        co_await WaitSeconds{interval()};
    }
}

} // namespace mq
