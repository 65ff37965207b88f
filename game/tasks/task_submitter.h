#pragma once
#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/items/item_version.h"

namespace mq {

class AICharacter;

// A chore a station offers to the workers: bring discs to the projector, clear the seats'
// trash. The station activates it; the task registers with the TaskManager, which hands it to
// one worker at a time. When the task says it should end, the worker terminates it and it
// registers again TASK_RESUBMISSION_TIME seconds later, with fresh targets.
//
// A task is inactive, registered (active and in the manager's list) or taken (active, out of
// the list, held by one worker).
class TaskSubmitter : public Component {
public:
    static constexpr float TASK_RESUBMISSION_TIME = 1.0f;

    std::string TaskName = "Task"; // a label for the station's authors; nothing reads it
    int AdditionalPriority = -2;   // the base term of the priority
    template <class Self>
    static void DescribeTask(Fields<Self>& f) {
        f.Add("TaskName", &TaskSubmitter::TaskName)
            .Add("AdditionalPriority", &TaskSubmitter::AdditionalPriority);
    }

    // The kind of item this task carries.
    virtual mq::ItemVersion ItemVersion() const = 0;
    // Begins the task with this worker.
    virtual void StartActing(AICharacter& worker) = 0;
    // Every TIME_DELTA seconds while the worker performs the task.
    virtual void ActOn(AICharacter& worker) = 0;
    // The task ends for this worker.
    virtual void OnTerminate(AICharacter& worker) = 0;
    // The task is being registered: find its targets.
    virtual void OnTaskActivated() = 0;
    // The task is being unregistered.
    virtual void OnTaskDisabled() = 0;
    // Forgets progress and targets and stops the task's own routines.
    virtual void ResetValues() = 0;
    // Whether the task still has something to do.
    virtual bool IsValid() = 0;
    // Whether the worker should stop this task now.
    virtual bool ShouldTerminate(AICharacter& worker) = 0;
    // Higher is more urgent; 0 or less means nobody is wanted.
    virtual int Priority() const = 0;
    // Walks the worker to the nearest trash bin and dumps what it carries there, then
    // AfterThrowAway. A level without bins leaves the worker holding its items, with an error.
    virtual void ThrowAway(AICharacter& worker);
    // What to do once the items are dumped.
    virtual void AfterThrowAway(AICharacter& worker) = 0;

    bool TaskIsActive() const { return m_TaskIsActive; }
    bool TaskIsValid() { return Priority() > 0 && m_TaskIsActive && IsValid(); }
    bool ResubmitIsPending() const { return m_DelayedResubmit.IsPending(); }

    // Registers the task; nothing when it is active already.
    void ActivateTask();
    // Unregisters it and cancels a pending re-registration (even when it is not active).
    void DisableTask();
    // Ends the task for this worker and registers it again TASK_RESUBMISSION_TIME later.
    void Terminate(AICharacter& worker);

    // A task whose object is switched off leaves the manager's list, and comes back when the
    // object is switched on again.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Dumps into the bin nearest to the worker, then calls `onDumped`, as this task's routine.
    void DumpIntoNearestBin(AICharacter& worker, std::function<void()> onDumped);
    void StopThrowAway() { m_ThrowAwayRoutine.Stop(); }

private:
    void Unregister();

    bool m_TaskIsActive = false;
    bool m_ActivateOnEnable = false; // registration waits for the object to be switched on
    DelayedCall m_DelayedResubmit;
    RoutineHandle m_ThrowAwayRoutine;
};

} // namespace mq
