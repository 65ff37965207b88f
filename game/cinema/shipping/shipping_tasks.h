#pragma once
#include "engine/library/ref_codec.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/tasks/carry_task.h"

namespace mq {

// A worker carries discs from the film set to the packing counter's input pile. The source is
// the disc pile nearest to the input pile, empty or not, chosen when the task registers.
class ShippingCounterTask : public CarryTask {
    MQ_COMPONENT(ShippingCounterTask)
public:
    static void Describe(Fields<ShippingCounterTask>& f) {
        DescribeTask(f);
        f.Add("perDiskLackPriority", &CarryTask::perLackPriority)
            .Add("perLessDiskOnTargetPriority", &CarryTask::perLessOnTargetPriority)
            .Add("additionalPriorityOnTake", &CarryTask::additionalPriorityOnTake);
    }

    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::MovieDisc; }
    ItemStack* Source() const override { return m_Target.Get(); }
    ItemStack* Destination() const override;
    ShippingCounter* Counter() const { return m_Counter.Get(); }

protected:
    void FindTargets() override;
    void ForgetTargets() override;

private:
    Ref<ShippingCounter> m_Counter;
    Ref<ItemStack> m_Target;
};

// A worker carries boxes from the packing counter's output pile into the docked truck. The
// truck offers it from its arrival until it is full.
class ShippingTruckTask : public CarryTask {
    MQ_COMPONENT(ShippingTruckTask)
public:
    ShippingTruckTask() {
        perLackPriority = 5;
        perLessOnTargetPriority = -2;
        additionalPriorityOnTake = 100;
    }
    static void Describe(Fields<ShippingTruckTask>& f) {
        DescribeTask(f);
        f.Add("perBoxLackPriority", &CarryTask::perLackPriority)
            .Add("perLessBoxOnTargetPriority", &CarryTask::perLessOnTargetPriority)
            .Add("additionalPriorityOnTake", &CarryTask::additionalPriorityOnTake);
    }

    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::Box; }
    ItemStack* Source() const override { return m_Source.Get(); }
    ItemStack* Destination() const override;

protected:
    void FindTargets() override;
    void ForgetTargets() override;

private:
    Ref<ShippingTruck> m_Truck;
    Ref<ItemStack> m_Source;
};

} // namespace mq
