// Frames of the cinema level started by the real bootstrap with the projector playing: discs
// of every film are put onto its storage between frames, outside the timing, so a disc runs
// out and the next one starts (switching the cameras and the screen) every ten seconds of play.
// Reports time and heap allocations per frame once play is under way.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/cinema_level_kit.h"
#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/items/movie_disc.h"
#include "game/items/stack/factory_stack.h"
#include "game/level/game.h"

using namespace mq;

namespace {

constexpr float DT = bench::CINEMA_DT;
constexpr int WARM_UP_FRAMES = 600;

struct Screening : bench::CinemaLevel {
    CinemaProjector* projector = nullptr;
    const Item* disc = nullptr;
    int nextFilm = 0;

    Screening() {
        scene.Step(1.0);
        Game* game = Game::Instance();
        for (int k = 0; k < 3; ++k)
            game->Builders[k]->ForceBuild();
        projector = game->cinemaProjector.Get();
        disc = data.Record<FactoryStackConfig>("$configs/CameraDiscStack").productTemplate.Get();
    }
    void Frame() { scene.StepFrame(DT); }
    void Refill() {
        while (projector->Storage->ItemCount() < 2) {
            auto* made = dynamic_cast<MovieDisc*>(projector->Storage->CreateObject(*disc, nullptr, true));
            if (!made) return;
            made->CaptureMovie(static_cast<MovieType>(1 + nextFilm++ % 3));
        }
    }
};

} // namespace

static void BM_ProjectorPlaying(benchmark::State& state) {
    Screening screening;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        screening.Refill();
        screening.Frame();
    }
    if (!screening.projector->IsPlaying()) state.SkipWithError("the projector is not playing");
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screening.Refill();
        state.ResumeTiming();
        const long long before = bench::AllocationCount();
        screening.Frame();
        allocations += bench::AllocationCount() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ProjectorPlaying);
