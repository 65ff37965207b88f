// Hired workers running the cinema level without the player: staffed cameras make discs, the
// workers bring them to the projector and clear the seats the customers leave dirty.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/tasks/cinema/cinema_projector_task.h"
#include "tests/game/task_level_kit.h"

namespace mq::test {
namespace {

struct StaffedCinemaTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    WorkerRun run{data, prefs, true};
    CinemaProjector* projector = nullptr;
    CinemaProjectorTask* feeding = nullptr;

    void SetUp() override {
        run.scene->Step(0.5);
        projector = run.game->cinemaProjector.Get();
        ASSERT_NE(projector, nullptr);
        feeding = projector->GetComponent<CinemaProjectorTask>();
        ASSERT_NE(feeding, nullptr);
    }
    // A station built and raised to the level where its staff works it.
    static void Staff(Building& station) {
        if (!station.IsBuilt()) station.Build(true);
        while (station.Level() < 2)
            station.Upgrade();
    }
};

TEST_F(StaffedCinemaTest, AWorkerKeepsTheProjectorFedFromAStaffedCamera) {
    EXPECT_TRUE(feeding->TaskIsActive()) << "registered on the projector's first frame";
    EXPECT_LE(feeding->Priority(), 0) << "no discs on the film set: not offered";
    Staff(*run.Camera(1));
    AICharacter* worker = run.Hire(run.Start());
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return projector->Storage->ItemCount() > 0; }, 60)) << "discs brought";
    ASSERT_TRUE(run.StepUntil([&] { return projector->IsPlaying(); }, 5));
}

TEST_F(StaffedCinemaTest, TwoWorkersRunTheCinemaForTenMinutesWithoutThePlayer) {
    for (int k = 1; k <= 3; ++k)
        Staff(*run.Camera(k));
    Staff(*run.counter);
    run.BuildSeats(static_cast<int>(run.hall->Chairs.size()));
    run.hall->reachedRequireTutorialStage = true;
    run.Hire(run.Start());
    run.Hire(run.Start() + glm::vec3(1, 0, 0));
    const glm::vec3 playerAt = run.At();

    // Customers served at level 2 buy only tickets, so litter is left on a seat every 20 s
    // as one leaving with a snack would leave it.
    constexpr float MINUTES = 10;
    constexpr int LITTER_FRAMES = static_cast<int>(20 / FILM_STEP);
    const int seats = static_cast<int>(run.hall->Chairs.size());
    int frames = 0, playing = 0, cleaned = 0, wasDirty = 0, littered = 0;
    for (; frames * FILM_STEP < MINUTES * 60; ++frames) {
        if (frames % LITTER_FRAMES == LITTER_FRAMES - 1 && !run.Seat(littered % seats + 1)->IsDirty())
            run.Dirty(littered++ % seats + 1);
        run.scene->StepFrame(FILM_STEP);
        playing += projector->IsPlaying() ? 1 : 0;
        const int dirty = run.hall->CheckPriorityForClearingChairs();
        if (dirty < wasDirty) cleaned += wasDirty - dirty;
        wasDirty = dirty;
    }
    const double played = static_cast<double>(playing) / frames;
    std::printf(
        "The projector played %.1f%% of %g minutes; %d of %d littered seats cleaned, %d dirty at the end\n",
        played * 100, MINUTES, cleaned, littered, wasDirty);
    EXPECT_GT(played, 0.5);
    EXPECT_GE(cleaned, littered - 2);
    EXPECT_LE(wasDirty, 3);
    EXPECT_LT(glm::length(run.At() - playerAt), 0.01f) << "the player never moved";
}

} // namespace
} // namespace mq::test
