// Carried piles in a running scene: 12 characters walking with 20 items each on their backs, as
// a busy level has them. The piles hang on rope bodies simulated by the rope queue's lanes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/upgrade_info.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/level/game.h"
#include "game/rope/point_body.h"
#include "game/rope/point_queue.h"
#include "game/rope/rope_service.h"

using namespace mq;

namespace {

constexpr int PILES = 12;
constexpr int ITEMS = 20;
constexpr float DT = 1.0f / 120;

class BenchItem : public Item {
    MQ_COMPONENT(BenchItem)
public:
    ItemConfig config;
    static void Describe(Fields<BenchItem>& f) {
        f.Add("config", &BenchItem::config);
        DescribeItem(f);
    }
    const ItemConfig* ConfigRecord() const override { return &config; }
};

class Walker : public Component, public ICarrier {
    MQ_COMPONENT(Walker)
public:
    UpgradeInfo capacity;
    const UpgradeInfo* Capacity() const override { return &capacity; }
    bool IsPlayer() const override { return false; }
    void ToggleCarry(bool, Node*, Node*) override {}
};

struct Level {
    DataLibrary data{DataLibrary::DefaultRoot()};
    Node itemTemplate{"Disc"};
    Scene scene;
    PointQueue* queue = nullptr;
    std::vector<InventoryController*> piles;
    int frame = 0;

    Level() {
        scene.SetFixedStep(DT);
        scene.CreateNode("Pool")->AddComponent<ObjectPool>()->SetUp();
        Node* root = scene.CreateNode("Level");
        root->AddComponent<Game>()->InventoryParent = root->CreateChild("Inventories");
        queue = scene.CreateNode("Rope")->AddComponent<PointQueue>();
        scene.Service<RopeService>().SetLeaderSpeed([] { return 4.0f; }); // the player's walking pace

        auto* disc = itemTemplate.AddComponent<BenchItem>();
        disc->config.PoolName = "Bench_Disc";
        const PointBodyConfig* sway = &data.Record<PointBodyConfig>("$configs/CarriedPileBody");
        for (int p = 0; p < PILES; ++p) {
            auto tree = std::make_unique<Node>("Character");
            tree->AddComponent<Walker>()->capacity.value = ITEMS;
            auto* inventory = tree->AddComponent<InventoryController>();
            Node* back = tree->CreateChild("Back");
            back->GetTransform().SetLocalPosition({0, 1, -0.3f});
            Node* bodyNode = tree->CreateChild("Pile");
            bodyNode->GetTransform().SetLocalPosition({0, 1, -0.3f});
            auto* body = bodyNode->AddComponent<PointBody>();
            body->config = sway;
            body->refPoint = back;
            inventory->pointBody = body;
            piles.push_back(scene.Adopt(std::move(tree))->GetComponent<InventoryController>());
        }
        Frame();
        for (InventoryController* pile : piles)
            for (int i = 0; i < ITEMS; ++i)
                pile->Give(*ObjectPool::SpawnObject(*disc, &pile->pointBody->GetNode()));
        // Past the resizes after filling, with every buffer and list at its working size.
        for (int i = 0; i < 30; ++i) {
            Frame();
            queue->Lanes()->WaitForAllLanes();
        }
    }

    // The characters walk in circles, turning as they go.
    void Walk() {
        ++frame;
        for (int p = 0; p < PILES; ++p) {
            const float a = 0.01f * static_cast<float>(frame) + static_cast<float>(p);
            Transform& t = piles[static_cast<size_t>(p)]->GetTransform();
            t.SetPosition({2.0f * static_cast<float>(p) + std::cos(a), 0, std::sin(a)});
            t.SetRotation(EulerToQuat({0, glm::degrees(a), 0}));
        }
    }
    void Frame() {
        Walk();
        scene.StepFrame(DT);
    }
};

} // namespace

// The main thread's share of a frame: every pile follows its character, takes its finished
// result and places its items, sends its next request, and the queue hands out the batches. The
// characters' walking is outside the measurement; so are the workers, waited for after each
// frame so that every frame applies a fresh result.
static void BM_CarriedPilesMainThreadFrame(benchmark::State& state) {
    Level level;
    long long allocations = 0;
    for (auto _ : state) {
        level.Walk();
        const long long before = bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        level.scene.StepFrame(DT);
        const auto end = std::chrono::steady_clock::now();
        level.queue->Lanes()->WaitForAllLanes();
        allocations += bench::AllocationCount() - before; // the workers' share included
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["piles"] = PILES;
    state.counters["items"] = PILES * ITEMS;
}
BENCHMARK(BM_CarriedPilesMainThreadFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
