// Per-frame cost of running tweens, next to the same work done with tweeny.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <tweeny/tweeny.h>

#include "bench/alloc_counter.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

using namespace mq;

namespace {
constexpr int TWEENS = 2500;
constexpr float FRAME = 1.0f / 120;
constexpr int FRAME_MICROSECONDS = 8333; // tweeny counts time in whole units

float DurationOf(int i) {
    return 0.5f + static_cast<float>(i % 100) / 100.0f;
} // 0.5 .. 1.5 s

void Report(benchmark::State& state, long long allocationsBefore) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore) /
                           static_cast<double>(state.iterations()));
    // Time per active tween per frame.
    state.counters["per tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TWEENS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct NodeField {
    Scene scene;
    std::vector<Node*> nodes;
    NodeField() {
        Node* root = scene.CreateNode("root");
        for (int i = 0; i < TWEENS; ++i)
            nodes.push_back(root->CreateChild("n"));
    }
};

// Plays a tweeny tween back and forth forever, like a yoyo loop.
template <class T>
void Bounce(T& t) {
    float p = t.progress();
    if (p >= 1.0f && t.direction() > 0)
        t.backward();
    else if (p <= 0.0f && t.direction() < 0)
        t.forward();
}
} // namespace

// 2,500 float values through getter and setter, out-quad, looping back and forth.
static void BM_TweenFloats(benchmark::State& state) {
    TweenSystem tweens;
    tweens.SetCapacity(TWEENS, 500);
    std::vector<float> values(TWEENS, 0);
    for (int i = 0; i < TWEENS; ++i) {
        float* v = &values[i];
        tweens
            .Value(
                v, [v] { return *v; }, [v](float x) { *v = x; }, 100.0f, DurationOf(i))
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopMode::Yoyo);
    }
    tweens.Step(FRAME);
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        tweens.Step(FRAME);
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, before);
}
BENCHMARK(BM_TweenFloats);

static void BM_TweenyFloats(benchmark::State& state) {
    std::vector<float> values(TWEENS, 0);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i)
        tweens.push_back(tweeny::from(0.0f)
                             .to(100.0f)
                             .during(static_cast<int>(DurationOf(i) * 1e6f))
                             .via(tweeny::easing::quadraticOut));
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < TWEENS; ++i) {
            values[i] = tweens[i].step(FRAME_MICROSECONDS);
            Bounce(tweens[i]);
        }
        benchmark::DoNotOptimize(values.data());
    }
    Report(state, before);
}
BENCHMARK(BM_TweenyFloats);

// 2,500 nodes moved in their parent's space, out-quad, looping back and forth.
static void BM_TweenLocalMoves(benchmark::State& state) {
    NodeField field;
    TweenSystem tweens;
    tweens.SetCapacity(TWEENS, 500);
    for (int i = 0; i < TWEENS; ++i)
        tweens.Move(*field.nodes[i], {1, 2, 3}, DurationOf(i), Space::Local)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, LoopMode::Yoyo);
    tweens.Step(FRAME);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        tweens.Step(FRAME);
    Report(state, before);
}
BENCHMARK(BM_TweenLocalMoves);

static void BM_TweenyLocalMoves(benchmark::State& state) {
    NodeField field;
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i)
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                             .to(1.0f, 2.0f, 3.0f)
                             .during(static_cast<int>(DurationOf(i) * 1e6f))
                             .via(tweeny::easing::quadraticOut));
    long long before = bench::AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < TWEENS; ++i) {
            const auto& v = tweens[i].step(FRAME_MICROSECONDS);
            field.nodes[i]->GetTransform().SetLocalPosition({v[0], v[1], v[2]});
            Bounce(tweens[i]);
        }
    Report(state, before);
}
BENCHMARK(BM_TweenyLocalMoves);

// What the items do: a local jump with a per-update step that follows a moving end point,
// alongside an incremental spin about the item's own axis.
static void BM_TweenItemFlights(benchmark::State& state) {
    NodeField field;
    TweenSystem tweens;
    tweens.SetCapacity(TWEENS, 500);
    std::vector<glm::vec3> targets(TWEENS / 2, glm::vec3(1, 0, 1));
    for (int i = 0; i < TWEENS / 2; ++i) {
        Node* n = field.nodes[i];
        glm::vec3* target = &targets[i];
        tweens.Jump(*n, {1, 0, 1}, 1, 1, DurationOf(i), Space::Local)
            .SetEase(Ease::Linear)
            .SetLoops(-1)
            .OnUpdate([n, target] {
                Transform& t = n->GetTransform();
                t.SetLocalPosition(t.LocalPosition() + (*target - glm::vec3(1, 0, 1)));
            });
        tweens.Turn(*n, {0, 0, 1}, 180, DurationOf(i) / 2)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopMode::Incremental);
    }
    tweens.Step(FRAME);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        tweens.Step(FRAME);
    Report(state, before);
}
BENCHMARK(BM_TweenItemFlights);

// Item flights started and finished all the time: 2,500 in the air, each replaced by a new
// one when it lands (creation and cleanup included in the frame).
static void BM_TweenFlightTurnover(benchmark::State& state) {
    NodeField field;
    TweenSystem tweens;
    tweens.SetCapacity(TWEENS, 500);
    struct Flyer {
        TweenSystem* tweens;
        Node* node;
        float duration;
        void Send() {
            tweens->KillAll(*node);
            tweens->Jump(*node, {1, 0, 1}, 1, 1, duration, Space::Local).OnComplete([this] { Send(); });
        }
    };
    std::vector<Flyer> flyers;
    flyers.reserve(TWEENS);
    for (int i = 0; i < TWEENS; ++i)
        flyers.push_back({&tweens, field.nodes[i], DurationOf(i) / 4});
    for (Flyer& f : flyers)
        f.Send();
    // Two seconds of frames first: the pools grow once while the first flights are replaced.
    for (int i = 0; i < 240; ++i)
        tweens.Step(FRAME);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        tweens.Step(FRAME);
    Report(state, before);
}
BENCHMARK(BM_TweenFlightTurnover);
