#pragma once
#include "engine/library/ref_codec.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/tasks/task_submitter.h"

namespace mq {

// Clears the seats: a worker visits the dirty seat nearest to it, takes all its litter, goes on
// to the next dirty seat while it has room, and dumps the lot into the nearest bin. It grows
// more urgent with every dirty seat. The chore registers on its first frame; the hall's seats
// are the hall's (Cinema).
//
//   StartActing ─ something else in hand ─► dump it, then StartActing again
//               ├ room left and a dirty seat ─► walk to it ─► its litter into the hands
//               │                                ─► HasTaken, StartActing again
//               └ otherwise ─► dump into the nearest bin ─► HasDropped
// A walk to a seat that is cut short counts as taken: with litter in hand the worker dumps it.
class TrashPickingTask : public TaskSubmitter {
    MQ_COMPONENT(TrashPickingTask)
public:
    int perDirtyChairPriority = 5;
    int additionalPriorityOnTake = 20;
    static void Describe(Fields<TrashPickingTask>& f) {
        DescribeTask(f);
        f.Add("perDirtyChairPriority", &TrashPickingTask::perDirtyChairPriority)
            .Add("additionalPriorityOnTake", &TrashPickingTask::additionalPriorityOnTake);
    }

    bool HasTaken = false;
    bool HasDropped = false;

    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::Trash; }
    void StartActing(AICharacter& worker) override;
    void ActOn(AICharacter&) override {}
    void OnTerminate(AICharacter& worker) override;
    void OnTaskActivated() override {}
    void OnTaskDisabled() override {}
    void ResetValues() override;
    // Not both taken and dumped, and some seat is dirty.
    bool IsValid() override;
    bool ShouldTerminate(AICharacter& worker) override;
    int Priority() const override;
    // Dumps into the nearest bin; HasDropped once done. Wrong items dumped before anything was
    // taken send the worker on to the seats.
    void ThrowAway(AICharacter& worker) override;
    void AfterThrowAway(AICharacter&) override { ActivateTask(); }

    // The seat being visited; null between seats.
    CinemaChair* Target() const { return m_Target.Get(); }

    void OnCreate() override;
    void OnStart() override { ActivateTask(); }

private:
    void PickUpTrash(AICharacter& worker);

    Ref<Cinema> m_Hall;
    Ref<CinemaChair> m_Target;
    RoutineHandle m_TakeRoutine;
};

} // namespace mq
