#pragma once
// The cinema level with hired hands: the hall at hand, a hiring room that gives every worker
// its speed and capacity, the task registry, and workers hired onto the floor.
#include <gtest/gtest.h>

#include "game/buildings/rooms/hr_room.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_manager.h"
#include "tests/game/cinema/hall_test_kit.h"
#include "tests/game/task_test_kit.h"

namespace mq::test {

struct WorkerRun : HallRun {
    HRRoom* hr = nullptr;
    TaskManager* tasks = nullptr;
    TestBin* bin = nullptr;

    // With `levelBins` the workers use the level's own bins; otherwise one test bin beside the
    // player's start.
    WorkerRun(DataLibrary& data, PrefStore& prefs, bool levelBins = false) : HallRun(data, prefs) {
        tasks = TaskManager::Instance();
        hr = scene->FindObjectOfType<HRRoom>(true);
        if (!hr) {
            Node room("HRRoom");
            HRRoom* r = room.AddComponent<HRRoom>();
            r->AISpeed.valueCurve = Curve({{0, 3.5f, 0, 0}});
            r->AICapacity.valueCurve = Curve({{0, 4, 0, 0}});
            hr = scene->Instantiate(*r);
        }
        if (levelBins) return;
        // A bin beside where the player starts.
        Node* binNode = scene->CreateNode("Bin");
        binNode->GetTransform().SetPosition(Start() + glm::vec3(0, 0, -2));
        bin = binNode->AddComponent<TestBin>();
        Ref<TestBin> found = bin;
        if (tasks) tasks->SetTrashCanFinder([found](glm::vec3) -> ITrashDump* { return found.Get(); });
    }
    // A worker as the hiring room hires one: spawned by the level root, with its defaults.
    AICharacter* Hire(glm::vec3 at) const {
        auto* worker = dynamic_cast<AICharacter*>(game->SpawnAI(at, glm::quat(1, 0, 0, 0)));
        if (worker) worker->LoadDefault();
        return worker;
    }
    // Items of a kind straight into the hands, as a restored save puts them.
    static void Give(BaseInventory& inventory, ItemVersion kind, int count) {
        const Item* templ = ItemManager::Instance()->GetItemTemplate(kind);
        for (int i = 0; i < count; ++i)
            inventory.Create(*templ);
    }
    glm::vec3 Start() const { return game->playerStartPoint->GetTransform().Position(); }
};

} // namespace mq::test
