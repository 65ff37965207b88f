// Frames of the cinema level started by the real bootstrap with the packing counter staffed at
// level 2 packing a disc every packing time plus its delay, and the truck dock busy: trucks
// back in, the player standing at the dock loads each one from the boxes it carries, it pays,
// waits, shuts its doors and drives off while the next one comes. Between frames, outside the
// timing, discs are put on the counter's input pile, a full output pile is emptied, and the
// player's hands are filled with boxes again: the counter's own first, then fresh ones, since
// one staffed counter packs a box in about eight seconds and a truck buys two to five at once.
// Reports time and heap allocations per frame, and how many trucks were served, once play is
// under way.
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/cinema_level_kit.h"
#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"

using namespace mq;

namespace {

constexpr float DT = bench::CINEMA_DT;
constexpr int WARM_UP_FRAMES = 2400;

struct Dock : bench::CinemaLevel {
    ShippingCounter* counter = nullptr;
    ShippingStation* dock = nullptr;
    Player* player = nullptr;
    const Item* disc = nullptr;
    const Item* box = nullptr;
    int trucks = 0;

    Dock() {
        scene.Step(1.0);
        Game* game = Game::Instance();
        counter = game->shippingCounter.Get();
        dock = ShippingStation::Instance();
        player = game->GetPlayer();
        disc = data.Template("$items/MovieDisc").GetComponent<Item>();
        box = data.Template("$items/Box").GetComponent<Item>();
        for (const Ref<Builder>& site : game->Builders)
            if (site && site->building.Get() == counter) site->ForceBuild();
        scene.Step(0.1);
        counter->upgradeObject->ForceUpgrade();
        scene.Step(6.0); // the first truck docks
        player->GetTransform().SetPosition(dock->Truck()->Storage->Trigger->GetTransform().Position());
    }
    void Frame() {
        ShippingTruck* before = dock->Truck();
        scene.StepFrame(DT);
        if (dock->Truck() != before) ++trucks;
    }
    // What the film set and the player's walks would bring, between frames.
    void Supply() {
        if (counter->InputStack->ItemCount() < 4)
            for (int i = 0; i < 4; ++i)
                counter->InputStack->CreateObject(*disc, nullptr, false);
        if (!counter->OutputStack->HasSpace())
            while (counter->OutputStack->RemoveObject()) {
            }
        BaseInventory& hands = *player->Inventory;
        ItemStack& output = *counter->OutputStack;
        while (hands.HasSpace()) {
            if (output.IsEmpty() && !output.CreateObject(*box, nullptr, false)) break;
            const int carried = hands.ItemCount();
            output.Take(hands);
            if (hands.ItemCount() == carried) break;
        }
    }
};

} // namespace

static void BM_ShippingPackingAndTrucks(benchmark::State& state) {
    Dock dock;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        dock.Frame();
        dock.Supply();
    }
    if (dock.trucks == 0) state.SkipWithError("no truck was served");
    if (!dock.counter->IsStaffed()) state.SkipWithError("the counter is not staffed");
    const int warmTrucks = dock.trucks;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        dock.Frame();
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        dock.Supply();
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["trucks"] = static_cast<double>(dock.trucks - warmTrucks);
}
BENCHMARK(BM_ShippingPackingAndTrucks);
