// Frames of the cinema level started by the real bootstrap, with the player standing on the
// second camera's site paying it off step by step (bundles flying onto the pad; `paying` 0
// leaves the player standing at the start instead), and the
// first camera staffed at level 2 shooting a disc every two seconds. A full disc pile is
// emptied between frames, outside the timing, so the camera keeps producing. Reports time and
// heap allocations per frame once play is under way.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/cinema_level_kit.h"
#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/cinema/shooting_camera.h"
#include "game/cinema/shooting_scene.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/resource_manager.h"
#include "game/level/game.h"

using namespace mq;

namespace {

constexpr float DT = bench::CINEMA_DT;
constexpr int WARM_UP_FRAMES = 600;
// A price the player pays at the usual pace for days: a millionth of it per step.
constexpr uint64_t LONG_PRICE = 1'000'000'000'000ull;
constexpr int LONG_SEND_COUNT = 1'000'000;

struct FilmSet : bench::CinemaLevel {
    ShootingCamera* camera = nullptr;
    ResourceReceiver* pad = nullptr;

    explicit FilmSet(bool paying) {
        scene.Step(1.0);
        Game* game = Game::Instance();
        camera = dynamic_cast<ShootingCamera*>(ShootingScene::Instance()->Factories[0].Get());
        game->Builders[0]->ForceBuild();
        scene.Step(0.1);
        camera->upgradeObject->ForceUpgrade();
        scene.Step(1.2); // the second camera's site opens
        pad = game->Builders[1]->receiver.Get();
        pad->maxSendCount = LONG_SEND_COUNT;
        pad->Load(true, LONG_PRICE, ResourceType::Cash, "Film Camera II", "");
        ResourceManager::Instance()->Balances().Give(ResourceType::Cash, LONG_PRICE, 1);
        if (paying) game->GetPlayer()->GetTransform().SetPosition(pad->GetTransform().Position());
    }
    void Frame() { scene.StepFrame(DT); }
    void EmptyFullPile() {
        if (!camera->Factory->HasSpace())
            while (camera->Factory->RemoveObject()) {
            }
    }
};

} // namespace

static void BM_FilmSetPayingAndShooting(benchmark::State& state) {
    const bool paying = state.range(0) != 0;
    FilmSet set(paying);
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        set.Frame();
        set.EmptyFullPile();
    }
    if (paying && set.pad->CurrentAmount() == 0) state.SkipWithError("the player paid nothing");
    if (set.camera->Level() != 2 || set.camera->Factory->IsEmpty())
        state.SkipWithError("the camera is not shooting");
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        set.Frame();
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        set.EmptyFullPile();
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FilmSetPayingAndShooting)->Arg(1)->Arg(0)->ArgName("paying");
