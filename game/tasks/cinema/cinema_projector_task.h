#pragma once
#include "engine/library/ref_codec.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/items/stack/factory_stack.h"
#include "game/tasks/carry_task.h"

namespace mq {

// Keeps the projector fed: a worker brings discs from the film-set pile nearest to the
// projector's storage among those that hold discs. The chore sits on the projector's object
// and registers on its first frame. Before anything is taken, each validity check looks for
// the nearest pile with discs again, so a pile the player emptied is swapped for another.
class CinemaProjectorTask : public CarryTask {
    MQ_COMPONENT(CinemaProjectorTask)
public:
    static void Describe(Fields<CinemaProjectorTask>& f) {
        DescribeTask(f);
        f.Add("perDiskLackPriority", &CarryTask::perLackPriority)
            .Add("perLessDiskOnTargetPriority", &CarryTask::perLessOnTargetPriority)
            .Add("additionalPriorityOnTake", &CarryTask::additionalPriorityOnTake);
    }

    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::MovieDisc; }
    ItemStack* Source() const override { return m_Target.Get(); }
    ItemStack* Destination() const override;
    bool IsValid() override;
    // Without a source yet (the film set had no discs when the chore registered) it looks for
    // one first: otherwise the chore would never be offered and never look again.
    int Priority() const override;

    void OnStart() override { ActivateTask(); }

protected:
    void FindTargets() override;
    void ForgetTargets() override;
    void OnSourceReached() override;
    void OnTakeFinished() override;

private:
    // The film-set pile of discs nearest to the storage that holds at least one; none if none.
    FactoryStack* NearestPileWithDiscs() const;

    Ref<CinemaProjector> m_Projector;
    mutable Ref<FactoryStack> m_Target;
};

} // namespace mq
