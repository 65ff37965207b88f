/*
 * Spreads single items over a set of spots and hands them out again by two paced routes: a loop
 * started from the zone, and a routine that empties the spots into one given inventory. Both go
 * through SendFirstItem and look at the spots afresh each step, so they can run at the same time.
 * The zone subscription made in OnStart is dropped in OnDestroy.
 */
#include "game/items/stack/point_stack.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/helpers/random_pick.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/stack/zone_loop.h"

namespace mq {

MQ_REGISTER_COMPONENT(PointStack);

namespace {
// The routine outlives the call that made it, so it holds Refs and tests both after every wait; if
// either object is gone it ends without calling onComplete.
Routine SendEverything(Ref<PointStack> litter, Ref<BaseInventory> inventory,
                       std::function<void()> onComplete) {
    for (;;) {
        if (!litter || !inventory) co_return;
        if (litter->IsEmpty() || !inventory->CanTakeItem(ItemVersion::Trash)) break;
        litter->SendFirstItem(*inventory);
        // Three pieces leave at 0, 0.1 and 0.2 seconds; the empty spots are noticed, and
        // onComplete called, at 0.3.
        co_await WaitSeconds{PointStack::LOOP_TIME};
    }
    if (onComplete) onComplete();
}
} // namespace

bool PointStack::IsEmpty() const {
    for (const Ref<StackPoint>& point : points)
        if (point && point->IsFull()) return false;
    return true;
}

bool PointStack::CreateItem(const Item& itemTemplate) {
    std::vector<StackPoint*> free;
    for (const Ref<StackPoint>& point : points)
        if (StackPoint* p = point.Get(); p && !p->IsFull()) free.push_back(p);
    if (free.empty()) return false;
    AddOns::Random(GetScene()->GetRandom(), free)->CreateItem(itemTemplate);
    return true;
}

void PointStack::SendFirstItem(BaseInventory& inventory) {
    for (const Ref<StackPoint>& point : points)
        if (StackPoint* p = point.Get(); p && p->IsFull()) {
            p->SendItem(inventory);
            return;
        }
}

Routine PointStack::SendAll(BaseInventory& inventory, std::function<void()> onComplete) {
    return SendEverything(this, &inventory, std::move(onComplete));
}

void PointStack::OnEnter(InventoryController&) {
    // Without this test a second inventory entering would start another loop beside the first.
    if (m_Running.IsRunning()) return;
    m_Running = StartRoutine(ZoneLoop(
        trigger,
        [](InventoryController& inventory) {
            return inventory.HasSpace() && inventory.CanTakeItem(ItemVersion::Trash);
        },
        [this](InventoryController& inventory) { SendFirstItem(inventory); }, [] { return LOOP_TIME; }));
}

void PointStack::OnStart() {
    InvTrigger* zone = trigger.Get();
    if (!zone) {
        Log::Error("PointStack {} has no zone; its litter can only be handed out", GetNode().Name());
        return;
    }
    m_EnterToken = zone->onEnter.Subscribe([this](InventoryController& inventory) { OnEnter(inventory); });
}

void PointStack::OnDestroy() {
    if (InvTrigger* zone = trigger.Get(); zone && m_EnterToken) zone->onEnter.Unsubscribe(m_EnterToken);
    m_EnterToken = 0;
}

} // namespace mq
