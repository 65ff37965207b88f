/*
 * Finds the two piles that each carrying task works between. FindTargets looks them up and stores
 * them as Refs, Source and Destination read those, and ForgetTargets clears them. A missing
 * building or pile leaves a null end rather than an error.
 */
#include "game/cinema/shipping/shipping_tasks.h"

#include "game/cinema/shipping/shipping_station.h"
#include "game/cinema/shooting_scene.h"
#include "game/tasks/task_chain.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingCounterTask);
MQ_REGISTER_COMPONENT(ShippingTruckTask);

ItemStack* ShippingCounterTask::Destination() const {
    const ShippingCounter* counter = m_Counter.Get();
    return counter ? counter->InputStack.Get() : nullptr;
}

void ShippingCounterTask::FindTargets() {
    m_Counter = GetNode().GetComponent<ShippingCounter>();
    // Cleared first, so an early return below cannot leave the source of a previous search in
    // place.
    m_Target = {};
    const ItemStack* input = Destination();
    const ShootingScene* set = ShootingScene::Instance();
    if (!input || !set) return;
    const glm::vec3 from = ApproachPoint(*input);
    // Distance is measured between approach points, starting at the input pile. The position
    // callback dereferences Factory, so it relies on the filter having rejected buildings without
    // one.
    FactoryBuilding* nearest = set->GetClosest(
        from, [](const FactoryBuilding& f) { return ApproachPoint(*f.Factory); },
        [](const FactoryBuilding& f) {
            return f.Factory && f.Factory->Config().Version == mq::ItemVersion::MovieDisc;
        });
    if (nearest) m_Target = nearest->Factory.Get();
}

void ShippingCounterTask::ForgetTargets() {
    m_Counter = {};
    m_Target = {};
}

ItemStack* ShippingTruckTask::Destination() const {
    const ShippingTruck* truck = m_Truck.Get();
    return truck ? truck->Storage.Get() : nullptr;
}

void ShippingTruckTask::FindTargets() {
    m_Truck = GetNode().GetComponent<ShippingTruck>();
    const ShippingStation* dock = ShippingStation::Instance();
    const ShippingCounter* counter = dock ? dock->ShippingCounter.Get() : nullptr;
    m_Source = counter ? counter->OutputStack.Get() : nullptr;
}

void ShippingTruckTask::ForgetTargets() {
    m_Truck = {};
    m_Source = {};
}

} // namespace mq
