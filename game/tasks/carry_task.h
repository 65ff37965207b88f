#pragma once
#include "engine/library/ref_codec.h"
#include "game/items/stack/item_stack.h"
#include "game/tasks/task_submitter.h"

namespace mq {

class HRRoom;

// A chore that carries items of one kind from a source pile to a destination pile: discs from
// the film set to the projector or to the packing counter, boxes from the packing counter to
// the truck. Everything happens in completion callbacks, chained:
//
//   StartActing ─ empty hands ──────────────► PickUp: walk to the source's AIMoveTarget
//               ├ wrong kind in hand ───────► ThrowAway into the nearest bin, then StartActing
//               ├ room left, source not empty ► PickUp (a top-up)
//               └ otherwise ─ HasTaken ──────► Drop
//   PickUp: arrived ─► the source's TakeFromLoop(destination's Space) ─► HasTaken;
//           something in hand ─► Drop, otherwise HasDropped
//   Drop:   walk to the destination's AIMoveTarget ─► its GiveToLoop ─► HasDropped
//
// The worker's routine ends the task at its next step once ShouldTerminate says so. A member
// says where its piles are (FindTargets, Source, Destination), names its weights in its own
// fields, and may re-choose its source in IsValid; the rest is here.
class CarryTask : public TaskSubmitter {
public:
    int perLackPriority = 1;           // priority per free place at the destination
    int perLessOnTargetPriority = -2;  // per item the source lacks for a full load
    int additionalPriorityOnTake = 20; // once the worker has taken its load

    bool HasTaken = false;   // the worker has finished (or skipped) taking
    bool HasDropped = false; // the worker has finished delivering

    // Where the items come from and go to; null while unknown or gone.
    virtual ItemStack* Source() const = 0;
    virtual ItemStack* Destination() const = 0;

    void StartActing(AICharacter& worker) override;
    void ActOn(AICharacter&) override {}
    void OnTerminate(AICharacter& worker) override;
    // The hiring room (for the workers' capacity), the station and the source.
    void OnTaskActivated() override;
    void OnTaskDisabled() override {}
    void ResetValues() override;
    // Taken: not delivered yet, and the destination has room. Otherwise: a source with items
    // and a destination with room.
    bool IsValid() override;
    bool ShouldTerminate(AICharacter& worker) override;
    int Priority() const override;
    void AfterThrowAway(AICharacter& worker) override { StartActing(worker); }

protected:
    // Finds the station and the source; called on registration.
    virtual void FindTargets() = 0;
    // Forgets them; called on every reset.
    virtual void ForgetTargets() = 0;
    // Hooks for a member's own notes when the worker reaches the source and when it has taken.
    virtual void OnSourceReached() {}
    virtual void OnTakeFinished() {}

    void PickUp(AICharacter& worker);
    void Drop(AICharacter& worker);

private:
    Ref<HRRoom> m_HR;      // the workers' capacity
    bool m_Taking = false; // the worker has reached the source and is taking
    RoutineHandle m_TakeRoutine, m_DropRoutine;
};

} // namespace mq
