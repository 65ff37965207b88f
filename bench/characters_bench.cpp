// Frames of the sandbox level started by the real bootstrap: the player steered round a square
// by the keyboard through the joystick, with `range(0)` more copies of the player's template
// steered alongside it. Each copy brings the whole walking figure: movement on the mesh, the
// animation driver, the animator and the procedural pose. Reports time per frame, per figure,
// and heap allocations per frame once the walk is under way.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/characters/player/player.h"
#include "game/level/game.h"

using namespace mq;

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr int SANDBOX_LEVEL = 1;
constexpr int FRAMES_PER_SIDE = 240; // two seconds along each side of the square
constexpr int WARM_UP_FRAMES = 1200; // the pile has filled up by then

struct Sandbox {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    InputState& input = scene.Service<InputState>();
    long long frame = 0;

    explicit Sandbox(int extraFigures) {
        Log::SetEnabled(false);
        Platform& p = scene.Service<Platform>();
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = SANDBOX_LEVEL;
        scene.Instantiate(data.Template("$scenes/Main"));
        const Node& templ = data.Template("$characters/Player");
        Game* game = Game::Instance();
        for (int i = 0; i < extraFigures; ++i) {
            Player* copy = scene.Instantiate(templ, game->characterParent.Get())->GetComponent<Player>();
            copy->GetTransform().SetPosition(
                {-8.0f + 0.9f * static_cast<float>(i % 16), 0, -8.0f + 0.9f * static_cast<float>(i / 16)});
            copy->OnPoolSpawn();
        }
    }
    // W, D, S, A in turn: a square.
    void Frame() {
        static constexpr Key KEYS[] = {Key::W, Key::D, Key::S, Key::A};
        if (frame % FRAMES_PER_SIDE == 0) {
            long long side = frame / FRAMES_PER_SIDE;
            input.SetKey(KEYS[(side + 3) % 4], false);
            input.SetKey(KEYS[side % 4], true);
        }
        scene.StepFrame(DT);
        ++frame;
    }
};

} // namespace

static void BM_SandboxSteeredFigures(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0));
    Sandbox sandbox(extra);
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        sandbox.Frame();
    const long long allocsBefore = bench::AllocationCount();
    for (auto _ : state)
        sandbox.Frame();
    state.counters["per_figure"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (extra + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocsBefore) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SandboxSteeredFigures)->Arg(0)->Arg(15)->Arg(47)->ArgName("extra");
