/*
 * Drives a hired worker through its chores and saves and restores it. OnStart or OnEnable starts
 * one repeating routine, whose Step either asks the TaskManager for a task, ends the current one
 * or lets it act. m_TaskSubmitter is the shared state: it decides which of these happens, and it
 * is cleared before a task is told to terminate. Disabling the worker stops both routines before
 * the task is handed back.
 */
#include "game/tasks/ai_character.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/movement/movement_controller.h"
#include "game/items/inventory/base_inventory.h"
#include "game/tasks/task_chain.h"
#include "game/tasks/task_manager.h"
#include "game/tasks/task_submitter.h"

namespace mq {

MQ_REGISTER_COMPONENT(AICharacter);

const CharacterConfig& AICharacter::Settings() const {
    // One static fallback serves every worker without a Config, so the returned reference stays
    // valid after the call.
    static const AICharacterConfig defaults;
    return Config ? *Config : defaults;
}

// Points into the hiring room itself, so the value read is the room's current one; null when there
// is no room.
UpgradeInfo* AICharacter::Speed() const {
    HRRoom* room = m_HR.Get();
    return room ? &room->AISpeed : nullptr;
}

UpgradeInfo* AICharacter::Capacity() const {
    HRRoom* room = m_HR.Get();
    return room ? &room->AICapacity : nullptr;
}

bool AICharacter::IsAsleep() const {
    const Node* marker = sleepObject.Get();
    return marker && marker->IsActiveSelf();
}

void AICharacter::OnCreate() {
    // Set before the base set-up, so that Speed and Capacity can already answer while it runs.
    m_HR = HRRoom::Instance();
    if (!m_HR) Log::Error("Worker {} finds no hiring room; it neither walks nor carries", GetNode().Name());
    Character::OnCreate();
}

void AICharacter::OnEnable() {
    // A worker back from its pool starts its routine again; the first one starts on the first frame.
    if (HasStarted()) StartTaskLoop();
}

void AICharacter::OnStart() {
    Character::OnStart();
    StartTaskLoop();
}

void AICharacter::StartTaskLoop() {
    if (!m_Tasks) m_Tasks = TaskManager::Instance();
    // The check keeps a second call, from OnEnable or OnStart, from running two loops on one
    // worker.
    if (!m_TaskLoop.IsRunning()) m_TaskLoop = StartRoutine(TaskLoop());
}

void AICharacter::OnDisable() {
    m_TaskLoop.Stop();
    m_Leftovers.Stop();
    TaskSubmitter* task = m_TaskSubmitter.Get();
    m_TaskSubmitter.Reset(); // first, so the task's own callbacks see that the worker has gone
    if (task) task->Terminate(*this);
}

Routine AICharacter::TaskLoop() {
    co_await WaitSeconds{INITIAL_WAIT};
    for (;;) {
        Step();
        co_await WaitSeconds{TIME_DELTA};
    }
}

void AICharacter::Step() {
    TaskSubmitter* task = m_TaskSubmitter.Get();
    if (!task) {
        TaskManager* manager = m_Tasks.Get();
        BaseInventory* inventory = Inventory.Get();
        task = manager && inventory ? manager->GetSubmitter(*inventory) : nullptr;
        m_TaskSubmitter = task;
        // Without a manager or an inventory the task is null too, so the marker shows in that case
        // as well.
        if (Node* marker = sleepObject.Get()) marker->SetActive(task == nullptr);
        // The new task is already stored, so CurrentTask names it while it starts. ShouldTerminate
        // is first asked one step later.
        if (task) task->StartActing(*this);
    } else if (task->ShouldTerminate(*this)) {
        // Cleared first, as in OnDisable. The next task is asked for at the following step, not in
        // this one.
        m_TaskSubmitter.Reset();
        task->Terminate(*this);
    } else {
        task->ActOn(*this);
    }
}

void AICharacter::ThrowAwayLeftovers() {
    TaskManager* manager = m_Tasks.Get();
    ITrashDump* bin = manager ? manager->GetClosestTrashCan(GetTransform().Position()) : nullptr;
    MovementController* controller = Controller();
    if (!bin || !controller || !Inventory || Inventory->IsEmpty()) return;
    Ref<AICharacter> self = this;
    // The callback runs after the walk, when the bin may be gone. The raw pointer is used only
    // once this reference still resolves.
    Ref<Component> binRef = &bin->DumpComponent();
    controller->MoveOnTarget(
        FloorPoint(*this, bin->AIMovePosition()),
        [self, binRef, bin] {
            AICharacter* worker = self.Get();
            if (!worker || !binRef || worker->CurrentTask()) return;
            // Kept in m_Leftovers so that OnDisable can stop the emptying part way.
            worker->m_Leftovers = worker->StartRoutine(bin->ThrowAwayLoop(worker->Inventory, nullptr));
        },
        nullptr);
}

namespace {
// Null for a missing inventory and for one of another kind; loading and saving then leave the pile
// out.
SavedInventory<InventorySave>* CarriedPile(BaseInventory* inventory) {
    return dynamic_cast<SavedInventory<InventorySave>*>(inventory);
}
} // namespace

void AICharacter::LoadFromMemory(const AICharacterSave& save) {
    Character::LoadFromMemory(save);
    PlaceOnFloor();
    if (SavedInventory<InventorySave>* pile = CarriedPile(Inventory.Get()))
        pile->LoadFromMemory(save.InventorySave);
}

void AICharacter::PlaceOnFloor() {
    const NavWorld* world = GetScene() ? GetScene()->FindService<NavWorld>() : nullptr;
    const NavMesh* mesh = world ? world->Mesh() : nullptr;
    if (!mesh) return;
    const glm::vec3 at = GetTransform().Position();
    glm::vec3 floor;
    // A worker already on the mesh, or with no nearest point to go to, stays where it is.
    if (mesh->IsOnMesh(at) || !mesh->NearestPoint(at, floor)) return;
    Log::Error("Worker {} was saved off the walkable floor at ({}, {}, {}); it stands at the nearest point",
               GetNode().Name(), at.x, at.y, at.z);
    GetTransform().SetPosition(floor);
}

AICharacterSave AICharacter::GetAISave() const {
    AICharacterSave save;
    // Fills only the base part of the record; InventorySave keeps its default value when there is
    // no pile.
    static_cast<CharacterSave&>(save) = GetSaveFile();
    if (SavedInventory<InventorySave>* pile = CarriedPile(Inventory.Get()))
        save.InventorySave = pile->GetSaveFile();
    return save;
}

bool AICharacter::LoadFromText(std::string_view text, std::string& error) {
    AICharacterSave save;
    if (!ReadSaveRecord(text, save, error)) return false;
    // Workers are saved without their chores: whatever else a record names is left behind.
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    // The parse above is told not to throw: on failure it gives a discarded value, which is not an
    // object, so the loop is skipped.
    if (record.is_object())
        for (auto it = record.begin(); it != record.end(); ++it)
            if (it.key() != "Data" && it.key() != "InventorySave")
                Log::Error("Worker {} ignores the saved {} it does not know; it starts idle",
                           GetNode().Name(), it.key());
    LoadFromMemory(save);
    return true;
}

} // namespace mq
