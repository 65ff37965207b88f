/*
 * Keeps the list of tasks waiting for a worker and hands them out. GetSubmitter takes a task off
 * the list while it stays active, so no second worker gets it; it returns when it is activated
 * anew after its termination. Each addition, removal and tick sorts the list, which lets
 * GetSubmitter look at the front alone for the most urgent task.
 */
#include "game/tasks/task_manager.h"

#include <algorithm>

#include "game/items/inventory/base_inventory.h"
#include "game/tasks/task_submitter.h"

namespace mq {

MQ_REGISTER_COMPONENT(TaskManager);

namespace {
// Room for every chore of a large level, so that registering never allocates in play.
constexpr size_t EXPECTED_TASKS = 64;
} // namespace

void TaskManager::OnCreate() {
    m_Submitters.reserve(EXPECTED_TASKS);
}

void TaskManager::OnTick(float) {
    Sort();
}

bool TaskManager::IsListed(const TaskSubmitter& task) const {
    return std::any_of(m_Submitters.begin(), m_Submitters.end(),
                       [&](const Ref<TaskSubmitter>& t) { return t.Get() == &task; });
}

void TaskManager::AddSubmitter(TaskSubmitter& task) {
    if (!IsListed(task)) m_Submitters.emplace_back(&task);
    Sort();
}

void TaskManager::RemoveSubmitter(TaskSubmitter& task) {
    std::erase_if(m_Submitters, [&](const Ref<TaskSubmitter>& t) { return t.Get() == &task; });
    Sort();
}

void TaskManager::Sort() {
    // Dead references have to go first, since the comparison below calls through each reference
    // unchecked.
    std::erase_if(m_Submitters, [](const Ref<TaskSubmitter>& t) { return !t; });
    std::sort(m_Submitters.begin(), m_Submitters.end(),
              [](const Ref<TaskSubmitter>& a, const Ref<TaskSubmitter>& b) {
                  return a->Priority() > b->Priority();
              });
}

TaskSubmitter* TaskManager::GetRelatedSubmitter(mq::ItemVersion kind) const {
    for (const Ref<TaskSubmitter>& ref : m_Submitters)
        if (TaskSubmitter* task = ref.Get(); task && task->ItemVersion() == kind) return task;
    return nullptr;
}

TaskSubmitter* TaskManager::GetSubmitter(const BaseInventory& inventory) {
    if (m_Submitters.empty()) return nullptr;
    if (!inventory.IsEmpty()) {
        TaskSubmitter* related = GetRelatedSubmitter(inventory.Version());
        // Validity is not asked here, unlike for the front task below. If the first task of this
        // kind is inactive or unwanted, later ones of the same kind are not tried.
        if (related && related->TaskIsActive() && related->Priority() > 0) {
            RemoveSubmitter(*related);
            return related;
        }
    }
    TaskSubmitter* first = m_Submitters.front().Get();
    if (!first || first->Priority() <= 0 || !first->TaskIsActive() || !first->IsValid()) return nullptr;
    RemoveSubmitter(*first);
    return first;
}

ITrashDump* TaskManager::GetClosestTrashCan(glm::vec3 position) const {
    return m_FindTrashCan ? m_FindTrashCan(position) : nullptr;
}

} // namespace mq
