#pragma once
// A small level for worker and task tests: a walkable floor, the pool, the item registry, a
// level root, the hiring room that gives workers their speed and capacity, the task registry,
// a trash bin, and helpers to make workers and piles.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/movement/movement_controller.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/carry_task.h"
#include "game/tasks/task_manager.h"
#include "game/tasks/trash_dump.h"
#include "stack_test_kit.h"

namespace mq::test {

// A bin that destroys one item every 0.2 s and counts what it got.
class TestBin : public Component, public ITrashDump {
    MQ_COMPONENT(TestBin)
public:
    int received = 0;
    glm::vec3 AIMovePosition() const override { return GetTransform().Position(); }
    Component& DumpComponent() override { return *this; }
    Routine ThrowAwayLoop(Ref<BaseInventory> from, std::function<void()> onComplete) override {
        while (from && !from->IsEmpty()) {
            co_await WaitSeconds{0.2f};
            if (!from) co_return;
            if (Item* item = from->Take(true)) {
                ++received;
                ObjectPool::ReturnInPool(*item);
            }
        }
        if (onComplete) onComplete();
    }
};

// A chore whose every answer the test sets, and which notes what the framework asked of it.
class FixtureTask : public TaskSubmitter {
    MQ_COMPONENT(FixtureTask)
public:
    mq::ItemVersion kind = mq::ItemVersion::MovieDisc;
    int priority = 5;
    bool valid = true;
    bool finished = false; // ShouldTerminate's answer
    int started = 0, activated = 0, resets = 0, terminated = 0;
    std::vector<AICharacter*> performers;

    mq::ItemVersion ItemVersion() const override { return kind; }
    void StartActing(AICharacter& worker) override {
        ++started;
        performers.push_back(&worker);
    }
    void ActOn(AICharacter&) override {}
    void OnTerminate(AICharacter&) override { ++terminated; }
    void OnTaskActivated() override { ++activated; }
    void OnTaskDisabled() override {}
    void ResetValues() override { ++resets; }
    bool IsValid() override { return valid; }
    bool ShouldTerminate(AICharacter&) override { return finished; }
    int Priority() const override { return priority; }
    void AfterThrowAway(AICharacter&) override {}
};

// Discs from one pile to another: the shape every carrying chore has, with its piles set by
// the test.
class PileToPileTask : public CarryTask {
    MQ_COMPONENT(PileToPileTask)
public:
    Ref<ItemStack> from, to;
    int findings = 0;
    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::MovieDisc; }
    ItemStack* Source() const override { return m_Source.Get(); }
    ItemStack* Destination() const override { return m_Destination.Get(); }

protected:
    void FindTargets() override {
        ++findings;
        m_Source = from;
        m_Destination = to;
    }
    void ForgetTargets() override {
        m_Source.Reset();
        m_Destination.Reset();
    }

private:
    Ref<ItemStack> m_Source, m_Destination;
};

struct TaskWorld : StackWorld {
    HRRoom* hr = nullptr;
    TaskManager* tasks = nullptr;
    TestBin* bin = nullptr;
    StorageStackConfig discPile;

    // A 30 × 30 floor round the origin; workers walk at 4 and carry `capacity`.
    explicit TaskWorld(float capacity = 4) : StackWorld(false) {
        NavGeometry floor;
        floor.floors.push_back({{-15, -15}, {15, 15}, 0});
        EXPECT_TRUE(scene.Service<NavWorld>().Build(floor));
        Node room("HRRoom");
        HRRoom* r = room.AddComponent<HRRoom>();
        r->AISpeed.valueCurve = Curve({{0, 4, 0, 0}});
        r->AICapacity.valueCurve = Curve({{0, capacity, 0, 0}});
        hr = scene.Instantiate(*r);
        tasks = scene.CreateNode("Tasks")->AddComponent<TaskManager>();
        Node* binNode = scene.CreateNode("Bin");
        binNode->GetTransform().SetPosition({-6, 0, -6});
        bin = binNode->AddComponent<TestBin>();
        Ref<TestBin> found = bin;
        tasks->SetTrashCanFinder([found](glm::vec3) -> ITrashDump* { return found.Get(); });
        discPile.Version = ItemVersion::MovieDisc;
        discPile.StackLimit = Limits({8});
    }

    // A worker as its template has it, with empty hands.
    static std::unique_ptr<Node> WorkerTemplate(glm::vec3 at = glm::vec3(0)) {
        auto tree = std::make_unique<Node>("Worker");
        tree->GetTransform().SetPosition(at);
        auto* worker = tree->AddComponent<AICharacter>();
        tree->AddComponent<MovementController>();
        tree->AddComponent<NavAgent>();
        worker->Inventory = tree->AddComponent<InventoryController>();
        Node* sleep = tree->CreateChild("Sleep");
        sleep->SetActive(false);
        worker->sleepObject = sleep;
        return tree;
    }
    AICharacter* MakeWorker(glm::vec3 at = glm::vec3(0)) {
        AICharacter* made = scene.Adopt(WorkerTemplate(at))->GetComponent<AICharacter>();
        made->LoadDefault();
        return made;
    }

    template <class T>
    T* MakeTask(const char* name, glm::vec3 at = glm::vec3(0)) {
        Node* node = scene.CreateNode(name);
        node->GetTransform().SetPosition(at);
        return node->AddComponent<T>();
    }

    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5f)); }
    // Frames until `done` or `seconds` have passed; true when done.
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0; i * FRAME < seconds; ++i) {
            scene.StepFrame(FRAME);
            if (done()) return true;
        }
        return false;
    }
};

} // namespace mq::test
