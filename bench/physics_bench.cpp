// Per-frame cost of the trigger world with a full level: interaction zones spread over the
// floor and characters walking through them.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/physics/collider.h"
#include "engine/physics/trigger_world.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

const float DT = 1.0f / 120.0f;
const float LOOP_SECONDS = 4.0f; // every walker is back where it started after this

// Walks a closed loop across the floor, like a character going between stations.
class Walker : public Component {
    MQ_COMPONENT(Walker)
public:
    glm::vec3 centre{0};
    float reach = 5;
    float phase = 0;
    float time = 0;
    void OnTick(float dt) override {
        time += dt;
        float a = phase + time * 6.2831853f / LOOP_SECONDS;
        GetTransform().SetPosition(centre +
                                   glm::vec3(std::cos(a) * reach, 0, std::sin(2 * a) * reach * 0.5f));
    }
};

struct Level {
    Scene scene;
    long long enters = 0, exits = 0;

    Level(int volumes, int bodies) {
        // Zones on a floor of about 40 x 30 per 150 of them, mixed shapes and sizes, some turned.
        float side = std::sqrt(static_cast<float>(volumes) / 150.0f);
        int columns = static_cast<int>(std::ceil(std::sqrt(volumes * 4.0f / 3.0f)));
        for (int i = 0; i < volumes; ++i) {
            Node* n = scene.CreateNode("zone");
            float x = (i % columns) * 40.0f * side / columns, z = (i / columns) * 40.0f * side / columns;
            n->GetTransform().SetPosition({x, 0, z});
            n->GetTransform().SetLocalEulerAngles({0, 23.0f * i, 0});
            auto* c = n->AddComponent<Collider>();
            c->isTrigger = true;
            c->shape = ColliderShape(i % 3);
            c->size = {1.0f + (i % 4) * 0.5f, 1.5f, 1.0f + (i % 5) * 0.4f};
            c->radius = 0.6f + (i % 4) * 0.3f;
            c->onEnter.Subscribe([this](Collider&) { ++enters; });
            c->onExit.Subscribe([this](Collider&) { ++exits; });
        }
        for (int i = 0; i < bodies; ++i) {
            Node* n = scene.CreateNode("walker");
            auto* w = n->AddComponent<Walker>();
            w->centre = glm::vec3((i * 7) % 40, 0, (i * 11) % 30) * side;
            w->reach = 3 + (i % 5) * 2;
            w->phase = i * 0.37f;
            auto* c = n->AddComponent<Collider>();
            c->shape = ColliderShape::Capsule;
            c->radius = 0.3f;
            c->height = 1.8f;
            c->center = {0, 0.9f, 0};
        }
        // One whole loop, so every list has grown as far as this level needs.
        for (int f = 0; f < static_cast<int>(LOOP_SECONDS / DT) + 2; ++f)
            scene.StepFrame(DT);
    }
};

void BM_TriggerWorldFrame(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TriggerWorld& world = level.scene.Service<TriggerWorld>();
    long long events = level.enters + level.exits;
    long long before = bench::AllocationCount();
    size_t contacts = 0;
    for (auto _ : state) {
        level.scene.StepFrame(DT);
        contacts += world.ContactCount();
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / frames;
    state.counters["events/frame"] = static_cast<double>(level.enters + level.exits - events) / frames;
    state.counters["inside/frame"] = static_cast<double>(contacts) / frames;
}
BENCHMARK(BM_TriggerWorldFrame)->Args({150, 60})->Args({600, 240})->Unit(benchmark::kMicrosecond);

// The same level standing still: placing and sweeping without any event.
void BM_TriggerWorldStill(benchmark::State& state) {
    Level level(150, 60);
    std::vector<Walker*> walkers;
    level.scene.FindObjectsOfType(walkers);
    for (Walker* w : walkers)
        w->SetEnabled(false);
    level.scene.StepFrame(DT);
    long long before = bench::AllocationCount();
    for (auto _ : state)
        level.scene.StepFrame(DT);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TriggerWorldStill)->Unit(benchmark::kMicrosecond);

} // namespace
