/*
 * Moves items from a source stack to a destination stack in a worker's hands. StartActing picks
 * the first leg from what the worker already holds; a pick-up walks, takes and then goes on to the
 * drop by itself, through callbacks. HasTaken, HasDropped and m_Taking record how far the chore
 * has come, and IsValid, ShouldTerminate and Priority read them to decide whether it goes on.
 */
#include "game/tasks/carry_task.h"

#include <algorithm>

#include "game/buildings/rooms/hr_room.h"
#include "game/characters/movement/movement_controller.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_chain.h"

namespace mq {

void CarryTask::OnTaskActivated() {
    m_HR = HRRoom::Instance();
    FindTargets();
}

void CarryTask::StartActing(AICharacter& worker) {
    const BaseInventory* inventory = worker.Inventory.Get();
    const ItemStack* source = Source();
    const ItemStack* destination = Destination();
    if (!inventory || !destination) return; // nothing to do: the next step ends the task
    if (inventory->IsEmpty()) {
        PickUp(worker);
    } else if (inventory->Version() != ItemVersion()) {
        // The hands hold another item version than this task carries, so they must be emptied
        // before a pick-up.
        ThrowAway(worker);
    } else if (inventory->HasSpace() && inventory->ItemCount() < destination->Space() && source &&
               !source->IsEmpty()) {
        // Tops up a part load while the destination can take more than is held: with 3 in hand and
        // space for 5 the worker goes to the source, with space for 3 it goes straight to the
        // drop.
        PickUp(worker);
    } else {
        // Nothing is picked up here, but the flag stops IsValid from asking for items in the
        // source.
        HasTaken = true;
        Drop(worker);
    }
}

void CarryTask::PickUp(AICharacter& worker) {
    ItemStack* source = Source();
    MovementController* controller = worker.Controller();
    if (!source || !controller) {
        // With both flags set IsValid fails, so ShouldTerminate ends the task if the hands are
        // empty or the destination is full.
        HasTaken = HasDropped = true;
        return;
    }
    TaskStep step(*this, worker);
    controller->MoveOnTarget(
        ApproachPoint(*source),
        [this, step] {
            if (!step.StillOn()) return;
            ItemStack* from = Source();
            ItemStack* to = Destination();
            if (!from || !to) return; // gone while the worker walked: it gives up at its next step
            OnSourceReached();
            // Raised before the routine starts, so that Priority ignores the shrinking source from
            // the first item on.
            m_Taking = true;
            // The space is read on arrival, since the destination may have filled or emptied
            // during the walk.
            m_TakeRoutine = StartRoutine(from->TakeFromLoop(to->Space(), *step.Inventory(), [this, step] {
                if (!step.StillOn()) return;
                OnTakeFinished();
                HasTaken = true;
                // If the take brought nothing there is nothing to deliver, and the chore counts as
                // done.
                if (!step.Inventory()->IsEmpty())
                    Drop(*step.Worker());
                else
                    HasDropped = true;
            }));
        },
        nullptr);
}

void CarryTask::Drop(AICharacter& worker) {
    ItemStack* destination = Destination();
    MovementController* controller = worker.Controller();
    // A missing destination needs no flag: ShouldTerminate returns true for it.
    if (!destination || !controller) return;
    TaskStep step(*this, worker);
    controller->MoveOnTarget(
        ApproachPoint(*destination),
        [this, step] {
            if (!step.StillOn()) return;
            ItemStack* to = Destination();
            if (!to) return;
            m_DropRoutine = StartRoutine(to->GiveToLoop(*step.Inventory(), [this, step] {
                if (step.StillOn()) HasDropped = true;
            }));
        },
        nullptr);
}

void CarryTask::OnTerminate(AICharacter& worker) {
    if (MovementController* controller = worker.Controller()) controller->TryKillMovement();
}

// Stops the take and drop routines as well as clearing the flags, so neither goes on moving items
// for a finished chore.
void CarryTask::ResetValues() {
    HasTaken = HasDropped = m_Taking = false;
    ForgetTargets();
    m_TakeRoutine.Stop();
    m_DropRoutine.Stop();
}

bool CarryTask::IsValid() {
    const ItemStack* source = Source();
    const ItemStack* destination = Destination();
    const bool room = destination && destination->HasSpace();
    // After the take the source may be empty and need only exist; before it, it must still hold
    // something.
    if (HasTaken) return !HasDropped && source && room;
    return source && !source->IsEmpty() && room;
}

bool CarryTask::ShouldTerminate(AICharacter& worker) {
    if (!TaskIsActive() || Priority() <= 0) return true;
    if (IsValid()) return false;
    const BaseInventory* inventory = worker.Inventory.Get();
    // An invalid task still goes on while the worker holds items and the destination has room, so
    // a load in hand can be delivered.
    if (!inventory || inventory->IsEmpty()) return true;
    const ItemStack* destination = Destination();
    return !destination || !destination->HasSpace();
}

int CarryTask::Priority() const {
    const ItemStack* source = Source();
    const ItemStack* destination = Destination();
    if (!source || !destination) return -1;
    const int space = destination->Space();
    int onTake = additionalPriorityOnTake;
    // Once the worker is taking, the pile it empties no longer counts against the chore: it
    // would otherwise fall below zero part way and leave the worker holding a part load.
    if (!HasTaken && !m_Taking) {
        const HRRoom* room = m_HR.Get();
        const float capacity = room ? room->AICapacity.value : 0.0f;
        // The fraction is cut off: capacity 4.7 with space 9 gives a load of 4.
        const int load = static_cast<int>(std::min(capacity, static_cast<float>(space)));
        // Counts the items the source lacks for a full load: capacity 5, space 8 and 3 items in
        // the source give 5 - 3 = 2 times the weight; with 6 items the term is 0.
        onTake = std::max(0, load - source->ItemCount()) * perLessOnTargetPriority;
    }
    return AdditionalPriority + onTake + space * perLackPriority;
}

} // namespace mq
