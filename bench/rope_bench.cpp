// Carried-pile rope simulation: 12 piles of 20 items, as a busy level has them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/jobs/thread_pool.h"
#include "game/rope/point_body.h"
#include "game/rope/point_queue.h"
#include "game/rope/rope_body.h"
#include "game/rope/rope_queue.h"
#include "game/rope/rope_service.h"
#include "game/rope/rope_solver.h"

using namespace mq;

namespace {

constexpr int PILES = 12;
constexpr int ITEMS = 20;
constexpr float DT = 1.0f / 120;

class Pile : public RopeTargets {
public:
    struct Item {
        glm::vec3 position{0};
        glm::quat rotation = glm::identity<glm::quat>();
    };
    std::vector<Item> items = std::vector<Item>(ITEMS);

    int Count() const override { return static_cast<int>(items.size()); }
    float VerticalSize(int) const override { return 0.15f; }
    bool IsBeingSent(int) const override { return false; }
    void Place(int index, glm::vec3 position, glm::quat rotation) override {
        items[static_cast<size_t>(index)] = {position, rotation};
    }
};

PointBodyConfig Config() {
    PointBodyConfig config;
    // A keyed damping profile: light at the base, heavy at the tip.
    config.DragCurve = Curve({{0, 0.3f, 0, 0}, {1, 1, 0, 0}});
    return config;
}

RopeReference Walking(int pile, int frame) {
    float a = 0.01f * static_cast<float>(frame) + static_cast<float>(pile);
    RopeReference r;
    r.Position = {2.0f * pile + std::cos(a), 1, std::sin(a)};
    r.Up = glm::normalize(glm::vec3(-std::sin(a), 4, std::cos(a)));
    r.Forward = glm::normalize(glm::vec3(-std::sin(a), 0, std::cos(a)));
    return r;
}

struct Level {
    ThreadPool pool{2};
    RopeQueue queue{pool, 2};
    std::vector<std::unique_ptr<Pile>> piles;
    std::vector<std::unique_ptr<RopeBody>> bodies;
    int frame = 0;

    Level() {
        for (int p = 0; p < PILES; ++p) {
            piles.push_back(std::make_unique<Pile>());
            bodies.push_back(std::make_unique<RopeBody>(Config(), 0));
            bodies[p]->Connect(piles[p].get());
            bodies[p]->SetReferenceDistance(0.15f);
            RopeReference r = Walking(p, 0);
            bodies[p]->Load(&queue, p + 1, r.Position, r);
            bodies[p]->RecalculateLength();
        }
        // Past the resizes after loading, with every buffer and line at its working size.
        for (int i = 0; i < 10; ++i) {
            MainThreadFrame();
            queue.WaitForAllLanes();
        }
    }

    // What the main thread does for the ropes in one frame.
    void MainThreadFrame() {
        ++frame;
        for (int p = 0; p < PILES; ++p) {
            RopeReference r = Walking(p, frame);
            bodies[p]->Set(true, r, 4, DT);
            bodies[p]->ApplyLoop(r.Forward);
        }
        queue.DispatchLoop(DT);
    }
};

} // namespace

// Main-thread cost of one frame: every pile follows its character, takes its result and sends
// the next request, and the queue hands out the batches. The workers' time is not counted; each
// frame waits for them outside the measurement, so every frame applies a fresh result.
static void BM_RopeMainThreadFrame(benchmark::State& state) {
    Level level;
    long long allocations = 0;
    for (auto _ : state) {
        long long before = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        level.MainThreadFrame();
        auto end = std::chrono::steady_clock::now();
        level.queue.WaitForAllLanes();
        allocations += bench::AllocationCount() - before; // the workers' share included
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["piles"] = PILES;
}
BENCHMARK(BM_RopeMainThreadFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same in a scene: 12 characters walking in circles with their piles' bodies, the rope queue
// and its end-of-frame hand-over; one whole scene frame on the main thread.
static void BM_RopeSceneFrame(benchmark::State& state) {
    Scene scene;
    PointQueue* queue = scene.CreateNode("level")->AddComponent<PointQueue>();
    const PointBodyConfig config = Config();
    std::vector<std::unique_ptr<Pile>> piles;
    std::vector<Node*> characters;
    for (int p = 0; p < PILES; ++p) {
        Node* character = scene.CreateNode("character");
        Node* back = character->CreateChild("back");
        back->GetTransform().SetLocalPosition({0, 1, -0.3f});
        Node* pileNode = scene.CreateNode("pile");
        pileNode->GetTransform().SetPosition(back->GetTransform().Position());
        PointBody* body = pileNode->AddComponent<PointBody>();
        body->config = &config;
        body->refPoint = back;
        piles.push_back(std::make_unique<Pile>());
        body->Connect(piles.back().get());
        body->SetReferenceDistance(0.15f);
        characters.push_back(character);
    }
    scene.Service<RopeService>().SetLeaderSpeed([] { return 4.0f; });
    int frame = 0;
    auto walk = [&] {
        ++frame;
        for (int p = 0; p < PILES; ++p) {
            RopeReference r = Walking(p, frame);
            characters[p]->GetTransform().SetPositionAndRotation(r.Position - glm::vec3(0, 1, 0),
                                                                 LookRotation(r.Forward));
        }
    };
    for (int i = 0; i < 10; ++i) {
        walk();
        scene.StepFrame(DT);
        if (queue->Lanes()) queue->Lanes()->WaitForAllLanes();
    }
    long long allocations = 0;
    for (auto _ : state) {
        walk();
        long long before = bench::AllocationCount();
        auto start = std::chrono::steady_clock::now();
        scene.StepFrame(DT);
        auto end = std::chrono::steady_clock::now();
        queue->Lanes()->WaitForAllLanes();
        allocations += bench::AllocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_RopeSceneFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The hand-over alone: two items to two sleeping workers, as the queue hands out two lanes.
// Waking a sleeping thread is most of the main thread's share of a frame.
static void BM_RopeHandOverToSleepingWorkers(benchmark::State& state) {
    ThreadPool pool(2);
    std::vector<ThreadPool::Work> works;
    works.reserve(2);
    int ran = 0;
    for (auto _ : state) {
        works.emplace_back([&ran] { benchmark::DoNotOptimize(ran); });
        works.emplace_back([&ran] { benchmark::DoNotOptimize(ran); });
        auto start = std::chrono::steady_clock::now();
        pool.RunAll(works);
        auto end = std::chrono::steady_clock::now();
        works.clear();
        pool.WaitIdle();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_RopeHandOverToSleepingWorkers)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole frame of rope work as the workers see it: main thread, hand-over and both lanes.
static void BM_RopeFrameWithWorkers(benchmark::State& state) {
    Level level;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        level.MainThreadFrame();
        level.queue.WaitForAllLanes();
    }
    const long long allocations = bench::AllocationCount() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
BENCHMARK(BM_RopeFrameWithWorkers)->Unit(benchmark::kMicrosecond);

namespace {

// Both lanes' requests as the queue hands them out: 6 piles each.
struct LaneBatches {
    struct Rope {
        std::vector<PhysicsSegment> segments;
        std::vector<float> dragFactors;
        ThreadCopiedData buffer;
    };
    PointBodyConfig config = Config();
    std::vector<Rope> ropes = std::vector<Rope>(PILES);
    std::vector<PointData> lanes[2];
    std::vector<float> scratch;
    int finished = 0;
    int frame = 0;

    LaneBatches() {
        for (int p = 0; p < PILES; ++p) {
            Rope& r = ropes[p];
            r.segments.resize(static_cast<size_t>(config.Resolution));
            for (int i = 0; i < config.Resolution; ++i)
                r.segments[i].PosNow = r.segments[i].PosOld = {2.0f * p, 0.5f * i, 0};
            r.buffer.TwinPointDatas.resize(static_cast<size_t>(config.Resolution - 1));
            r.buffer.Offsets.assign(ITEMS, OffsetPoint{glm::vec3(0), glm::identity<glm::quat>(), 0.15f});
            PointData data;
            data.InstanceID = p + 1;
            data.ThreadID = p % 2;
            data.PhysicsSegments = &r.segments;
            data.TwinPointDatas = &r.buffer.TwinPointDatas;
            data.OffsetPoints = &r.buffer.Offsets;
            data.NotEnoughLength = &r.buffer.NotEnoughLength;
            data.Gravity = config.Gravity;
            data.FullLength = 0.15f * (ITEMS - 1) + config.OffDistance;
            data.ConstApplyCount = config.ConstApplyCount;
            data.Drag = config.Drag;
            data.DragCurve = &config.DragCurve;
            data.DragFactors = &r.dragFactors;
            data.Callback = [this] { ++finished; };
            lanes[p % 2].push_back(data);
        }
        for (int i = 0; i < 10; ++i)
            Step(); // past the first steps' set-up
    }

    void Follow() {
        ++frame;
        for (auto& lane : lanes)
            for (PointData& data : lane) {
                RopeReference r = Walking(data.InstanceID - 1, frame);
                data.StartPoint = r.Position;
                data.Forward = -r.Forward;
            }
    }
    void Step() {
        Follow();
        for (auto& lane : lanes)
            RopeSolver::ProcessBatch(lane, DT, scratch);
    }
};

void ReportPerPoint(benchmark::State& state, const PointBodyConfig& config, long long allocationsBefore) {
    const long long allocations = bench::AllocationCount() - allocationsBefore;
    const double points = static_cast<double>(PILES) * config.Resolution;
    state.counters["per_point_iteration"] =
        benchmark::Counter(points * config.ConstApplyCount,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_point_step"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

} // namespace

// The workers' share of a frame, on this thread: both lanes' batches of 6 piles one after the
// other (simulation step, item layout, callbacks), as the queue hands them out.
// Reported per point-iteration (one rope point through one constraint pass, with the integration
// step and the layout included in the cost) and per point-step (one point through a whole
// simulation step with its five passes).
static void BM_RopeWorkerPerPoint(benchmark::State& state) {
    LaneBatches batches;
    long long before = bench::AllocationCount();
    for (auto _ : state)
        batches.Step();
    benchmark::DoNotOptimize(batches.finished);
    ReportPerPoint(state, batches.config, before);
}
BENCHMARK(BM_RopeWorkerPerPoint)->Unit(benchmark::kMicrosecond);

// The simulation steps of both lanes' batches, without the item layout.
static void BM_RopeSimulateBatches(benchmark::State& state) {
    LaneBatches batches;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        batches.Follow();
        for (auto& lane : batches.lanes)
            RopeSolver::SimulateBatch(lane, DT, batches.scratch);
    }
    ReportPerPoint(state, batches.config, before);
}
BENCHMARK(BM_RopeSimulateBatches)->Unit(benchmark::kMicrosecond);

// The simulation steps one request at a time, without batching and without the item layout.
static void BM_RopeSimulateOneByOne(benchmark::State& state) {
    LaneBatches batches;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        batches.Follow();
        for (auto& lane : batches.lanes)
            for (PointData& data : lane)
                RopeSolver::Simulate(data, DT);
    }
    ReportPerPoint(state, batches.config, before);
}
BENCHMARK(BM_RopeSimulateOneByOne)->Unit(benchmark::kMicrosecond);

// The item layout alone (pair directions, 20 items per pile placed and turned), per item.
static void BM_RopeItemLayout(benchmark::State& state) {
    LaneBatches batches;
    for (auto _ : state)
        for (auto& lane : batches.lanes)
            for (PointData& data : lane)
                RopeSolver::ComputeOffsetPoints(data);
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(PILES) * ITEMS,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RopeItemLayout)->Unit(benchmark::kMicrosecond);
