// Cost of the object pool at the rate the game uses it: every transfer step spawns and returns
// items, so a frame may hand out and take back many of them.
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

// 1,000 boxes (the authored template, renderers and grips included) spawned onto a shelf and
// returned, every frame, once the pool holds enough of them.
void BM_PoolSpawnAndReturnItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DataLibrary library(DataLibrary::DefaultRoot());
    const Item& box = *library.Template("$items/Box").GetComponent<Item>();
    Scene scene;
    scene.CreateNode("Pool")->AddComponent<ObjectPool>()->SetUp();
    Node* shelf = scene.CreateNode("Shelf");
    std::vector<Item*> out;
    out.reserve(static_cast<size_t>(count));
    auto frame = [&] {
        for (int i = 0; i < count; ++i)
            out.push_back(ObjectPool::SpawnObject(box, glm::vec3(i % 10, 0, i / 10), shelf));
        for (Item* item : out)
            ObjectPool::ReturnInPool(*item);
        out.clear();
        scene.StepFrame(FRAME);
    };
    frame(); // warm: the pool makes its objects once
    frame();

    const long long before = bench::AllocationCount();
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["per item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_PoolSpawnAndReturnItems)->Arg(1000)->Unit(benchmark::kMicrosecond);
