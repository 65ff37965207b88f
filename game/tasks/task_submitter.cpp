/*
 * Drives a task through registration and re-registration, and provides the walk to a bin.
 * ActivateTask resets and lists the task, Terminate unlists it and schedules the next activation,
 * and OnDisable and OnEnable carry a registration over the time the object is switched off.
 * m_TaskIsActive stays true while a worker holds the task, so activating it again then does
 * nothing.
 */
#include "game/tasks/task_submitter.h"

#include "engine/core/log.h"
#include "game/characters/movement/movement_controller.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_chain.h"
#include "game/tasks/task_manager.h"
#include "game/tasks/trash_dump.h"

namespace mq {

void TaskSubmitter::ActivateTask() {
    if (m_TaskIsActive) return;
    if (!IsActiveAndEnabled()) {
        m_ActivateOnEnable = true;
        return;
    }
    m_ActivateOnEnable = false;
    m_TaskIsActive = true;
    // The reset must precede OnTaskActivated, which finds the targets that a reset forgets.
    // Listing comes last because AddSubmitter sorts by Priority, which may depend on those
    // targets.
    ResetValues();
    m_ThrowAwayRoutine.Stop();
    OnTaskActivated();
    if (TaskManager* manager = TaskManager::Instance()) manager->AddSubmitter(*this);
}

void TaskSubmitter::DisableTask() {
    m_ActivateOnEnable = false;
    Unregister();
}

void TaskSubmitter::Unregister() {
    // Killed before the early return, because a re-registration is pending while the task is
    // inactive.
    m_DelayedResubmit.Kill();
    if (!m_TaskIsActive) return;
    if (TaskManager* manager = TaskManager::Instance()) manager->RemoveSubmitter(*this);
    OnTaskDisabled();
    ResetValues();
    m_ThrowAwayRoutine.Stop();
    m_TaskIsActive = false;
}

void TaskSubmitter::Terminate(AICharacter& worker) {
    OnTerminate(worker);
    DisableTask();
    Ref<TaskSubmitter> self = this;
    // Scheduled after DisableTask, which would otherwise cancel this very call.
    m_DelayedResubmit = GetScene()->Invoke(TASK_RESUBMISSION_TIME, [self] {
        if (TaskSubmitter* task = self.Get()) task->ActivateTask();
    });
}

void TaskSubmitter::OnEnable() {
    if (m_ActivateOnEnable) ActivateTask();
}

void TaskSubmitter::OnDisable() {
    // A task waiting out its resubmission delay counts too: the delayed call is killed, and the
    // task registers as soon as the object is switched on.
    if (!m_TaskIsActive && !m_DelayedResubmit.IsPending()) return;
    Unregister();
    m_ActivateOnEnable = true;
}

void TaskSubmitter::ThrowAway(AICharacter& worker) {
    TaskStep step(*this, worker);
    DumpIntoNearestBin(worker, [this, step] {
        if (step.StillOn()) AfterThrowAway(*step.Worker());
    });
}

void TaskSubmitter::DumpIntoNearestBin(AICharacter& worker, std::function<void()> onDumped) {
    TaskManager* manager = TaskManager::Instance();
    ITrashDump* bin = manager ? manager->GetClosestTrashCan(worker.GetTransform().Position()) : nullptr;
    MovementController* controller = worker.Controller();
    if (!bin || !controller) {
        Log::Error("Worker {} has nowhere to throw its items away", worker.GetNode().Name());
        return;
    }
    TaskStep step(*this, worker);
    // bin is a bare pointer, so this reference tells on arrival whether it can still be used.
    Ref<Component> binRef = &bin->DumpComponent();
    controller->MoveOnTarget(
        FloorPoint(worker, bin->AIMovePosition()),
        [this, step, binRef, bin, onDumped = std::move(onDumped)] {
            if (!step.StillOn() || !binRef) return; // the bin went away: the worker keeps its items
            m_ThrowAwayRoutine = StartRoutine(bin->ThrowAwayLoop(step.Inventory(), onDumped));
        },
        nullptr);
}

} // namespace mq
