// Frames of the task registry at work: 40 registered chores whose priorities shift every frame,
// re-sorted each frame, and 8 workers asking for chores every 0.1 s, performing them for 1.5 s,
// ending them and seeing them return a second later. The chores do no walking, so the figures
// are the registry's and the workers' routines alone. Reports time and heap allocations per
// frame once every worker has been through a few chores, and the chores started per second of
// game time (about five: eight workers, 1.6 s a chore).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/task_manager.h"
#include "game/tasks/task_submitter.h"

using namespace mq;

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr int CHORES = 40;
constexpr int WORKERS = 8;
constexpr int STEPS_PER_CHORE = 15;
constexpr int WARM_UP_FRAMES = 120 * 10;

// A chore whose priority wanders with the frame count, and which ends after a fixed number
// of steps.
class BenchChore : public TaskSubmitter {
    MQ_COMPONENT(BenchChore)
public:
    const long long* frame = nullptr;
    int seed = 0;
    int steps = 0;
    long long starts = 0;

    mq::ItemVersion ItemVersion() const override { return mq::ItemVersion::MovieDisc; }
    void StartActing(AICharacter&) override {
        steps = 0;
        ++starts;
    }
    void ActOn(AICharacter&) override { ++steps; }
    void OnTerminate(AICharacter&) override {}
    void OnTaskActivated() override {}
    void OnTaskDisabled() override {}
    void ResetValues() override { steps = 0; }
    bool IsValid() override { return true; }
    bool ShouldTerminate(AICharacter&) override { return steps >= STEPS_PER_CHORE; }
    int Priority() const override {
        return static_cast<int>((seed * 7919 + *frame * (seed % 5 + 1)) % 41) - 5;
    }
    void AfterThrowAway(AICharacter&) override {}
};

struct Registry {
    Scene scene;
    long long frame = 0;
    std::vector<BenchChore*> chores;

    Registry() {
        Log::SetEnabled(false);
        scene.SetFixedStep(DT);
        scene.CreateNode("Tasks")->AddComponent<TaskManager>();
        for (int i = 0; i < CHORES; ++i) {
            BenchChore* chore = scene.CreateNode("Chore")->AddComponent<BenchChore>();
            chore->frame = &frame;
            chore->seed = i;
            chore->ActivateTask();
            chores.push_back(chore);
        }
        for (int i = 0; i < WORKERS; ++i) {
            Node* node = scene.CreateNode("Worker");
            AICharacter* worker = node->AddComponent<AICharacter>();
            worker->Inventory = node->AddComponent<InventoryController>();
        }
    }
    void Frame() {
        scene.StepFrame(DT);
        ++frame;
    }
};

} // namespace

static void BM_TaskRegistryFrame(benchmark::State& state) {
    Registry registry;
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        registry.Frame();
    const long long allocsBefore = bench::AllocationCount();
    for (auto _ : state)
        registry.Frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocsBefore) /
                           static_cast<double>(state.iterations()));
    long long started = 0;
    for (const BenchChore* chore : registry.chores)
        started += chore->starts;
    state.counters["chores/s"] =
        benchmark::Counter(static_cast<double>(started) * 120.0 / static_cast<double>(registry.frame));
}
BENCHMARK(BM_TaskRegistryFrame);
