#pragma once
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "game/items/inventory/inv_trigger.h"
#include "game/items/stack/stack_point.h"

namespace mq {

// Litter around a seat: a set of single-item spots. Whoever stands in its zone with room for
// trash picks one piece up every LOOP_TIME seconds; a cleaner can be handed all of it at once.
// Not saved: litter is made again by whatever dropped it.
class PointStack : public Component {
    MQ_COMPONENT(PointStack)
public:
    static constexpr float LOOP_TIME = 0.1f;

    std::vector<Ref<StackPoint>> points;
    Ref<InvTrigger> trigger;
    static void Describe(Fields<PointStack>& f) {
        f.Add("points", &PointStack::points).Add("trigger", &PointStack::trigger);
    }

    // No spot holds an item.
    bool IsEmpty() const;
    // Puts one item on a free spot chosen at random; false, making nothing, when all are taken.
    bool CreateItem(const Item& itemTemplate);
    // Hands the first item, in spot order, to the inventory; at most one moves.
    void SendFirstItem(BaseInventory& inventory);
    // Hands all litter to one inventory, one piece a step, the first at once, until the spots
    // are empty or the inventory takes no more trash. Returned unstarted.
    Routine SendAll(BaseInventory& inventory, std::function<void()> onComplete);

    // Starts the pick-up loop unless it runs.
    void OnEnter(InventoryController& inventory);
    bool IsRunning() const { return m_Running.IsRunning(); }

    void OnStart() override;
    void OnDestroy() override;

private:
    RoutineHandle m_Running;
    EventToken m_EnterToken = 0;
};

} // namespace mq
