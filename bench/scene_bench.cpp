// Per-frame cost of the scene core: ticking components and routines.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
// Does a single addition per tick, so the measured time is mostly the scene reaching the
// component.
class Ticker : public Component {
    MQ_COMPONENT(Ticker)
public:
    float total = 0;
    void OnTick(float dt) override { total += dt; }
};

// Has no behaviour of its own; it is there to start routines on.
class Host : public Component {
    MQ_COMPONENT(Host)
};

// Adds one after each wait, so the counter holds the resumes that really happened. It is held by
// reference and must live as long as the routine can be resumed.
Routine EveryFrame(long long& counter) {
    while (true) {
        co_await WaitNextFrame{};
        ++counter;
    }
}

// At 0.01 s a frame, one wait spans about 100,000 frames.
Routine Sleeper() {
    while (true)
        co_await WaitSeconds{1000.0f};
}

// Expects the count read just before the timed loop, and averages: 500 allocations over 1,000
// frames report 0.5.
void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
}
} // namespace

// One frame of 2,000 ticking components.
static void BM_TickComponents(benchmark::State& state) {
    Scene scene;
    Node* root = scene.CreateNode("root");
    for (int i = 0; i < 2000; ++i)
        root->CreateChild("n")->AddComponent<Ticker>();
    // Runs one frame ahead of the baseline, so first-frame allocations stay out of the figure.
    scene.StepFrame(0.01f);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        scene.StepFrame(0.01f);
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_TickComponents);

// 10,000 routines resumed every frame: cost per resume.
static void BM_ResumeRoutines(benchmark::State& state) {
    Scene scene;
    Host* host = scene.CreateNode("host")->AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < 10000; ++i)
        host->StartRoutine(EveryFrame(counter));
    scene.StepFrame(0.01f);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        scene.StepFrame(0.01f);
    ReportAllocations(state, before);
    // Uses the routines' own count rather than assuming 10,000 per frame.
    state.SetItemsProcessed(counter);
}
BENCHMARK(BM_ResumeRoutines);

// One frame while 10,000 routines sleep: they must cost nothing until they wake.
static void BM_SleepingRoutines(benchmark::State& state) {
    Scene scene;
    Host* host = scene.CreateNode("host")->AddComponent<Host>();
    for (int i = 0; i < 10000; ++i)
        host->StartRoutine(Sleeper());
    scene.StepFrame(0.01f);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        scene.StepFrame(0.01f);
    ReportAllocations(state, before);
}
BENCHMARK(BM_SleepingRoutines);
