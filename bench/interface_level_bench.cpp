// The cinema level's own interface, frame by frame, with the boss window open over a running
// game: the interface's input step (laying out every canvas and routing the frame's pointers)
// the per-frame steps of every interface component (the upgrade windows, the settings gear, the
// stick) and the placing of the markers and pointers that follow the level; then, separately,
// painting it all.
// The level itself is played for a while first, with every seat built so that customers come
// in, and then held still, so only the interface is timed. `state.range(0)` = 1 has cash come in every frame
// (a worker's sales), which redraws the cash counter and every button of the open window while their texts
// stay as they were; the interface must not allocate then either.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/cinema_level_kit.h"
#include "bench/ui_paint_kit.h"
#include "engine/input/input_state.h"
#include "engine/ui/ui_system.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/characters/movement/joystick.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/economy/resource_manager.h"
#include "game/presentation/indicators/screen_followers.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"

using namespace mq;

namespace {

constexpr float DT = bench::CINEMA_DT;
constexpr double SETTLE_SECONDS = 30;

struct BossWindowOpen : bench::CinemaLevel {
    UiSystem& ui = scene.Service<UiSystem>();
    InputState& input = scene.Service<InputState>();
    ScreenFollowers& followers = scene.Service<ScreenFollowers>();
    ResourceManager* cash = nullptr;
    std::vector<Component*> ticking, lateTicking;

    BossWindowOpen() {
        ui.SetScreenSize({1280, 720});
        scene.Step(0.5);
        // A hall of customers under the interface: every seat built, the line filling.
        for (const Ref<CinemaChair>& seat : Cinema::Instance()->Chairs)
            seat->Build(true);
        scene.Step(SETTLE_SECONDS);
        cash = ResourceManager::Instance();
        cash->Give(ResourceType::Cash, uint64_t{12345});
        BossRoom::Instance()->UnlockRoom();
        UIManager::Instance()->OpenWindow<BossWindow>(true);
        scene.Step(1.0); // slid in and settled
        // Every component of the interface's tree that has a per-frame step and is running.
        std::vector<Component*> all;
        UIManager::Instance()->GetNode().GetComponentsInChildren(all, false);
        if (Joystick* stick = scene.FindObjectOfType<Joystick>())
            stick->GetNode().GetComponentsInChildren(all, false);
        for (Component* c : all) {
            if (!c->IsActiveAndEnabled()) continue;
            if (c->Type().ticks) ticking.push_back(c);
            if (c->Type().lateTicks) lateTicking.push_back(c);
        }
    }
    void Frame(bool cashComesIn) {
        if (cashComesIn) cash->Give(ResourceType::Cash, uint64_t{1});
        input.BeginFrame();
        ui.RunInput();
        for (Component* c : ticking)
            c->OnTick(DT);
        for (Component* c : lateTicking)
            c->OnLateTick(DT);
        followers.PlaceAll();
    }
};

void BM_CinemaInterfaceFrame(benchmark::State& state) {
    BossWindowOpen level;
    const bool cashComesIn = state.range(0) != 0;
    for (int warm = 0; warm < 10; ++warm)
        level.Frame(cashComesIn);
    long long allocations = bench::AllocationCount().load();
    int frames = 0;
    for (auto _ : state) {
        level.Frame(cashComesIn);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount().load() - allocations) / frames);
    state.counters["ticking"] = benchmark::Counter(static_cast<double>(level.ticking.size()));
    state.counters["late"] = benchmark::Counter(static_cast<double>(level.lateTicking.size()));
    state.counters["followers"] = benchmark::Counter(static_cast<double>(level.followers.Count()));
}
BENCHMARK(BM_CinemaInterfaceFrame)->Arg(0)->Arg(1);

void BM_CinemaInterfacePaint(benchmark::State& state) {
    BossWindowOpen level;
    bench::PaintFrames(state, level.ui);
}
BENCHMARK(BM_CinemaInterfacePaint);

} // namespace
