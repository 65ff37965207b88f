// Whole frames in the window: input, a scene step, gathering, GL drawing of the scene and the
// interface, and presenting, with no vsync and no frame-rate wait so the work itself is timed.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "bench/alloc_counter.h"
#include "engine/frontend/demo_scene.h"
#include "engine/frontend/frontend.h"
#include "engine/input/input_state.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

// Multisampling is as the game has it: on, unless the driver draws on the CPU.
std::unique_ptr<Frontend> OpenWindow(benchmark::State& state) {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.targetFrameRate = 0;
    WindowFailure failure;
    std::string message;
    auto f = Frontend::Open(o, failure, message);
    if (!f) state.SkipWithError(message.c_str());
    return f;
}

void Frames(benchmark::State& state, Frontend& f, Scene& scene) {
    InputState& input = scene.Service<InputState>();
    float dt = 1.0f / 120;
    auto frame = [&] {
        f.PumpEvents(input);
        scene.StepFrame(1.0f / 120);
        DrawDemoOverlay(f.Overlay(), dt, static_cast<float>(scene.Time()));
        f.Render(&scene);
        glFinish(); // count the drawing itself, not just handing it to the driver
        dt = f.Present();
    };
    for (int i = 0; i < 5; ++i)
        frame();
    long long before = bench::AllocationCount();
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = f.GetSceneRenderer().DrawCalls();
}

} // namespace

static void BM_DemoFrame(benchmark::State& state) {
    auto f = OpenWindow(state);
    if (!f) return;
    Scene scene;
    BuildDemoScene(scene);
    Frames(state, *f, scene);
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The demo with a hall's worth of extra props (the argument).
static void BM_CrowdedFrame(benchmark::State& state) {
    auto f = OpenWindow(state);
    if (!f) return;
    Scene scene;
    BuildDemoScene(scene);
    auto material = std::make_shared<Material>();
    material->colour = {0.7f, 0.6f, 0.9f, 1};
    for (int i = 0; i < state.range(0); ++i) {
        Node* n = scene.CreateNode("Prop");
        n->GetTransform().SetPosition({-9.5f + (i % 40) * 0.5f, 0.15f, -9.5f + (i / 40) * 0.5f});
        auto* r = n->AddComponent<MeshRenderer>();
        r->shape = static_cast<PrimitiveShape>(i % static_cast<int>(PrimitiveShape::COUNT));
        r->size = glm::vec3(0.3f);
        r->material = material;
        r->castsShadow = i % 4 == 0;
    }
    Frames(state, *f, scene);
}
BENCHMARK(BM_CrowdedFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
