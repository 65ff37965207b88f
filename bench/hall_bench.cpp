// Frames of the cinema level with a full house: the line laid out longer through the lobby for
// 22 waiting customers, all 8 seats built and taken, and the film playing, which advances every
// seated customer each frame as the projector does. Outside the timing, the head of the line is
// sent to each free seat (the counter's last step), so the line moves up and the hall lets the
// next customer in. Reports time and heap allocations per frame.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/cinema_level_kit.h"
#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"

using namespace mq;

namespace {

constexpr float DT = bench::CINEMA_DT;
constexpr int WARM_UP_FRAMES = 120 * 90; // long enough for the pools to hold every look the house needs
constexpr int FILL_FRAMES = 120 * 90;    // the line fills at one customer every 1 to 2 s
constexpr int PLAY_FRAMES = 360;         // 3 s of film: 9 of the 10 units a customer watches

struct FullHouse : bench::CinemaLevel {
    Cinema* hall = nullptr;
    CustomerQueue* line = nullptr;
    std::vector<CinemaCustomer*> found;

    FullHouse() {
        scene.Step(0.5);
        hall = Cinema::Instance();
        line = hall->CustomerQueue.Get();
        // The line goes on back and forth through the lobby: 22 places.
        Node& points = line->GetNode();
        const glm::vec3 bends[] = {{-2.5f, 0, -11.1f}, {-2.5f, 0, -6.3f}, {-5, 0, -6.3f}, {-5, 0, -9.1f}};
        for (const glm::vec3& at : bends) {
            Node* bend = points.CreateChild("Bend");
            bend->GetTransform().SetPosition(at);
            line->queuePoints.emplace_back(bend);
        }
        line->CreatePoints();
        for (const Ref<CinemaChair>& seat : hall->Chairs)
            seat->Build(true);
        scene.Step(1.0);
    }
    // The head of the line to every seat that is free: the counter's sale, without the sale.
    void SeatTheLine() {
        while (hall->FreeChair() && line->FirstCustomer() && line->FirstCustomer()->IsOnTarget)
            hall->Counter->SendCustomer(*line->FirstCustomer());
    }
    void Frame() {
        for (const Ref<CinemaChair>& seat : hall->Chairs)
            seat->AdvanceCustomer(3 * DT);
        scene.StepFrame(DT);
    }
    int Seated() const {
        int seated = 0;
        for (const Ref<CinemaChair>& seat : hall->Chairs)
            seated += seat->CurrentCustomer() && seat->CurrentCustomer()->Chair() ? 1 : 0;
        return seated;
    }
    size_t InHall() {
        found.clear();
        hall->GetNode().GetComponentsInChildren(found, false);
        return found.size();
    }
};

} // namespace

// 22 waiting, 8 watching, the film playing: three seconds of it, short of anyone finishing.
static void BM_HallFullHouse(benchmark::State& state) {
    FullHouse house;
    for (int i = 0; i < FILL_FRAMES && house.InHall() < 30; ++i) {
        house.scene.StepFrame(DT);
        house.SeatTheLine();
    }
    house.scene.Step(5.0); // everyone arrives at the place or seat they were sent to
    if (house.InHall() != 30 || house.Seated() != 8) state.SkipWithError("the house is not full");
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        house.Frame();
        allocations += bench::AllocationCount() - before;
    }
    if (house.InHall() != 30) state.SkipWithError("someone left during the film");
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_HallFullHouse)->Iterations(PLAY_FRAMES);

// The house in steady play: seated customers finish and walk out, the head of the line is sent
// to each freed seat, and the hall lets new customers in as the line moves up.
static void BM_HallTurnover(benchmark::State& state) {
    FullHouse house;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        house.Frame();
        house.SeatTheLine();
    }
    long long allocations = 0;
    double customers = 0;
    for (auto _ : state) {
        const long long before = bench::AllocationCount();
        house.Frame();
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        house.SeatTheLine();
        customers += static_cast<double>(house.InHall());
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["customers"] = benchmark::Counter(customers / frames);
}
BENCHMARK(BM_HallTurnover);
