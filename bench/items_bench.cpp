// Per-frame cost of items in flight: piles and hands keep hundreds of them hopping at once.
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"
#include "game/items/item.h"

using namespace mq;

namespace {
constexpr float FRAME = 1.0f / 120.0f;

// Walks back and forth, as a customer or a player does while an item flies to it.
class Pacer : public Component {
    MQ_COMPONENT(Pacer)
public:
    float time = 0;
    void OnTick(float dt) override {
        time += dt;
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() +
                           glm::vec3(time - static_cast<int>(time) < 0.5f ? dt : -dt, 0, 0));
    }
};

enum class Form { PileTransfer, FollowMovingTarget };

// One item hopping between two places for ever: each landing starts the next flight.
struct Shuttle {
    Item* item = nullptr;
    Node* pileA = nullptr;
    Node* pileB = nullptr;
    Form form = Form::PileTransfer;
    bool toB = true;

    void Next() {
        toB = !toB;
        Node* to = toB ? pileB : pileA;
        // Hops into the other pile's space, as pile transfers do.
        item->GetNode().SetParent(to, true);
        Tween hop = form == Form::PileTransfer ? item->Send(glm::vec3(0, 0.4f, 0), true)
                                               : item->Send(to->GetTransform(), false, false);
        hop.OnComplete([this] { Next(); });
    }
};

void BM_ItemsInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto form = static_cast<Form>(state.range(1));
    DataLibrary library(DataLibrary::DefaultRoot());
    const Item& cola = *library.Template("$items/Cola").GetComponent<Item>();
    Scene scene;
    scene.CreateNode("Pool")->AddComponent<ObjectPool>()->SetUp();
    std::vector<Shuttle> shuttles(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Shuttle& s = shuttles[static_cast<size_t>(i)];
        s.pileA = scene.CreateNode("PileA");
        s.pileB = scene.CreateNode("PileB");
        s.pileA->GetTransform().SetPosition({i % 25, 0, i / 25});
        s.pileB->GetTransform().SetPosition({i % 25 + 2.0f, 0, i / 25 + 1.0f});
        if (form == Form::FollowMovingTarget) {
            s.pileA->AddComponent<Pacer>();
            s.pileB->AddComponent<Pacer>();
        }
        s.form = form;
        s.item = ObjectPool::SpawnObject(cola, s.pileA);
    }
    // Start them over one flight's worth of frames, so every frame has landings and take-offs.
    const int perFrame = count / 36 + 1;
    for (int i = 0; i < count; ++i) {
        shuttles[static_cast<size_t>(i)].Next();
        if (i % perFrame == perFrame - 1) scene.StepFrame(FRAME);
    }
    scene.Step(1.0); // warm: the tween pools have grown to their working size

    const long long before = bench::AllocationCount();
    for (auto _ : state)
        scene.StepFrame(FRAME);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["per item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_ItemsInFlight)
    ->ArgsProduct({{500}, {static_cast<int>(Form::PileTransfer), static_cast<int>(Form::FollowMovingTarget)}})
    ->ArgNames({"items", "follow"})
    ->Unit(benchmark::kMicrosecond);
