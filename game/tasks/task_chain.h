#pragma once
#include "engine/library/ref_codec.h"
#include "game/items/stack/item_stack.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_submitter.h"

namespace mq {

// What a task's completion callback holds on to: the task and its worker, checked when the
// callback comes. A callback whose task went away, or whose worker has moved on to another
// task, does nothing.
class TaskStep {
public:
    TaskStep(TaskSubmitter& task, AICharacter& worker) : m_Task(&task), m_Worker(&worker) {}

    bool StillOn() const {
        const AICharacter* worker = m_Worker.Get();
        return m_Task && worker && worker->CurrentTask() == m_Task.Get() && worker->Inventory;
    }
    AICharacter* Worker() const { return m_Worker.Get(); }
    BaseInventory* Inventory() const {
        const AICharacter* worker = m_Worker.Get();
        return worker ? worker->Inventory.Get() : nullptr;
    }

private:
    Ref<TaskSubmitter> m_Task;
    Ref<AICharacter> m_Worker;
};

// Where a worker stands to reach `point` (the owner's own object without one): the nearest
// point of the walkable floor, since a worker only arrives where it can stand.
glm::vec3 ApproachPoint(const Component& owner, const Node* point);
// The nearest point of the walkable floor of the owner's level; `at` itself without a floor.
glm::vec3 FloorPoint(const Component& owner, glm::vec3 at);
// A pile's: its AIMoveTarget.
inline glm::vec3 ApproachPoint(const ItemStack& pile) {
    return ApproachPoint(pile, pile.AIMoveTarget.Get());
}

} // namespace mq
