#pragma once
#include <string>

#include "engine/library/ref_codec.h"
#include "game/characters/character.h"
#include "game/characters/character_save.h"
#include "game/items/inventory/inventory_saves.h"

namespace mq {

class HRRoom;
class TaskManager;
class TaskSubmitter;

// The hired worker's tuning: the character defaults, nothing of its own.
struct AICharacterConfig : CharacterConfig {
    static constexpr std::string_view TYPE_NAME = "AICharacterConfig";
    static void Describe(Fields<AICharacterConfig>& f) { DescribeCharacter(f); }
};

// A worker's record: where it stood and what it carried. A worker always wakes up idle.
struct AICharacterSave : CharacterSave {
    mq::InventorySave InventorySave;
};
MQ_SAVE_RECORD(AICharacterSave, Data, InventorySave)

// A hired worker. Its task routine starts INITIAL_WAIT seconds after its first frame and then
// runs every TIME_DELTA seconds: without a task it asks the TaskManager for one (and shows its
// sleep marker while it gets none); with a task it ends the task once the task says so, and
// otherwise lets the task act. Its speed and capacity are the hiring room's, for every worker.
class AICharacter : public Character {
    MQ_COMPONENT(AICharacter)
public:
    static constexpr float TIME_DELTA = 0.1f;
    static constexpr float INITIAL_WAIT = 1.0f;
    static constexpr const char* POOLING_NAME = "_AICharacter";

    const AICharacterConfig* Config = nullptr;
    Ref<Node> sleepObject; // shown above the worker while it has no task
    static void Describe(Fields<AICharacter>& f) {
        DescribeCharacter(f);
        f.Add("Config", &AICharacter::Config).Add("sleepObject", &AICharacter::sleepObject);
    }

    std::string PoolingName() const override { return POOLING_NAME; }
    const CharacterConfig& Settings() const override;
    UpgradeInfo* Speed() const override;
    UpgradeInfo* Capacity() const override;

    // Walks to the nearest bin and empties the hands there, between chores: for litter left in
    // the hands when a chore ended on the way. A chore taken meanwhile cuts it short.
    void ThrowAwayLeftovers();

    // The task being performed; null while asleep.
    TaskSubmitter* CurrentTask() const { return m_TaskSubmitter.Get(); }
    bool IsAsleep() const;

    const std::type_info& FileType() const override { return typeid(AICharacterSave); }
    // The place (brought onto the walkable floor if it lies off it), then the carried pile.
    void LoadFromMemory(const AICharacterSave& save);
    AICharacterSave GetAISave() const;
    bool LoadFromText(std::string_view text, std::string& error) override;
    std::string SaveToText() override { return WriteSaveRecord(GetAISave()); }

    void OnCreate() override;
    void OnEnable() override;
    // The first frame: the base set-up, then the task routine.
    void OnStart() override;
    // A worker that is switched off or pooled hands its task back.
    void OnDisable() override;

private:
    Routine TaskLoop();
    void Step();
    void StartTaskLoop();
    void PlaceOnFloor();

    Ref<HRRoom> m_HR;
    Ref<TaskManager> m_Tasks;
    Ref<TaskSubmitter> m_TaskSubmitter;
    RoutineHandle m_TaskLoop;
    RoutineHandle m_Leftovers;
};

} // namespace mq
