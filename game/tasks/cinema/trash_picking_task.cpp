#include "game/tasks/cinema/trash_picking_task.h"

#include "game/characters/movement/movement_controller.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_chain.h"

namespace mq {

MQ_REGISTER_COMPONENT(TrashPickingTask);

void TrashPickingTask::OnCreate() {
    m_Hall = Cinema::Instance();
}

int TrashPickingTask::Priority() const {
    const Cinema* hall = m_Hall.Get();
    const int dirty = hall ? hall->CheckPriorityForClearingChairs() : 0;
    // A seat being emptied counts as taken: its last piece leaving would otherwise drop the
    // priority to nothing and end the chore with the litter still in the worker's hands.
    const bool taken = HasTaken || m_TakeRoutine.IsRunning();
    return AdditionalPriority + (taken ? additionalPriorityOnTake : 0) + dirty * perDirtyChairPriority;
}

bool TrashPickingTask::IsValid() {
    const Cinema* hall = m_Hall.Get();
    return !(HasTaken && HasDropped) && hall && hall->CheckIfAnyChairDirty();
}

bool TrashPickingTask::ShouldTerminate(AICharacter& worker) {
    if (!TaskIsActive() || Priority() <= 0) return true;
    if (IsValid()) return false;
    const BaseInventory* inventory = worker.Inventory.Get();
    return !inventory || inventory->IsEmpty();
}

void TrashPickingTask::StartActing(AICharacter& worker) {
    const BaseInventory* inventory = worker.Inventory.Get();
    const Cinema* hall = m_Hall.Get();
    if (!inventory) return;
    if (!inventory->IsEmpty() && inventory->Version() != ItemVersion()) {
        ThrowAway(worker);
        return;
    }
    if (inventory->HasSpace() && hall) {
        m_Target = hall->FindClosestDirtyChair(worker);
        if (m_Target) {
            PickUpTrash(worker);
            return;
        }
    }
    ThrowAway(worker);
}

void TrashPickingTask::PickUpTrash(AICharacter& worker) {
    MovementController* controller = worker.Controller();
    CinemaChair* seat = m_Target.Get();
    if (!controller || !seat) return;
    TaskStep step(*this, worker);
    auto onArrive = [this, step] {
        if (!step.StillOn()) return;
        CinemaChair* at = m_Target.Get();
        PointStack* litter = at ? at->GarbageStack.Get() : nullptr;
        if (!litter) { // the seat went away on the way: on to the next
            StartActing(*step.Worker());
            return;
        }
        m_TakeRoutine = StartRoutine(litter->SendAll(*step.Inventory(), [this, step] {
            if (!step.StillOn()) return;
            HasTaken = true;
            StartActing(*step.Worker());
        }));
    };
    auto onCancel = [this, step] {
        AICharacter* worker = step.Worker();
        if (!step.StillOn()) {
            // The chore ended on the way, most often because the walk past the seat's zone
            // took its last piece: the worker throws it away on its own.
            if (worker && !worker->CurrentTask()) worker->ThrowAwayLeftovers();
            return;
        }
        HasTaken = true;
        if (!step.Inventory()->IsEmpty())
            ThrowAway(*step.Worker());
        else
            HasDropped = true;
    };
    controller->MoveOnTarget(ApproachPoint(*seat, seat->AIMoveTarget.Get()), onArrive, onCancel);
}

void TrashPickingTask::ThrowAway(AICharacter& worker) {
    const BaseInventory* inventory = worker.Inventory.Get();
    const bool wrongItems = inventory && !inventory->IsEmpty() && inventory->Version() != ItemVersion();
    TaskStep step(*this, worker);
    DumpIntoNearestBin(worker, [this, step, wrongItems] {
        if (!step.StillOn()) return;
        // Without this the worker would stand at the bin for as long as any seat is dirty.
        if (wrongItems && !HasTaken)
            StartActing(*step.Worker());
        else
            HasDropped = true;
    });
}

void TrashPickingTask::OnTerminate(AICharacter& worker) {
    if (MovementController* controller = worker.Controller()) controller->TryKillMovement();
}

void TrashPickingTask::ResetValues() {
    m_Target.Reset();
    HasTaken = HasDropped = false;
    m_TakeRoutine.Stop();
    StopThrowAway();
}

} // namespace mq
