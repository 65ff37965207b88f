#pragma once
#include <vector>

#include "game/core/singleton.h"
#include "game/items/item_version.h"
#include "game/tasks/trash_dump.h"

namespace mq {

class BaseInventory;
class TaskSubmitter;

// The registry of chores: registered tasks kept in order of priority, highest first, re-sorted
// every frame because priorities follow the stations' state. A worker gets the most urgent
// task or nothing; there is no second choice and no use of distance.
class TaskManager : public Singleton<TaskManager> {
    MQ_COMPONENT(TaskManager)
public:
    // Appends and re-sorts; a task already listed stays listed once.
    void AddSubmitter(TaskSubmitter& task);
    // Removes (if listed) and re-sorts.
    void RemoveSubmitter(TaskSubmitter& task);
    // Highest priority first; ties in no particular order. Tasks that went away are dropped.
    void Sort();
    // The first listed task that carries `kind`, or none.
    TaskSubmitter* GetRelatedSubmitter(mq::ItemVersion kind) const;
    // A task for a worker carrying `inventory`: a worker with items goes back to the task for
    // their kind when it is active and wanted; otherwise only the most urgent task is offered,
    // if it is active, wanted and valid. The task returned leaves the list.
    TaskSubmitter* GetSubmitter(const BaseInventory& inventory);

    const std::vector<Ref<TaskSubmitter>>& Submitters() const { return m_Submitters; }
    bool IsListed(const TaskSubmitter& task) const;

    // The level root tells where its bins are.
    void SetTrashCanFinder(TrashDumpFinder finder) { m_FindTrashCan = std::move(finder); }
    // The bin nearest to `position`; none when the level has none.
    ITrashDump* GetClosestTrashCan(glm::vec3 position) const;

    void OnCreate() override;
    void OnTick(float dt) override;

private:
    std::vector<Ref<TaskSubmitter>> m_Submitters;
    TrashDumpFinder m_FindTrashCan;
};

} // namespace mq
