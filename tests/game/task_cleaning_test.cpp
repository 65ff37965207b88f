// Workers clearing the hall's seats on the cinema level: they walk to the dirty seats, take the
// litter and dump it into a bin, without the player.
#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/tasks/cinema/trash_picking_task.h"
#include "tests/game/task_level_kit.h"

namespace mq::test {
namespace {

struct CleaningTest : ::testing::Test {
    // The level run is built from the library and the preferences, so both have to be declared,
    // and thus constructed, before it.
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    WorkerRun run{data, prefs};
    TrashPickingTask* task = nullptr;

    void SetUp() override {
        // The hall's chore registers during the first frames, so the level runs for a moment
        // before the tests look at it.
        run.scene->Step(0.5);
        task = run.hall->GetComponent<TrashPickingTask>();
        ASSERT_NE(task, nullptr);
        ASSERT_NE(run.tasks, nullptr);
        run.BuildSeats(4);
    }
    // Counts seats, not pieces of litter: two pieces on seat 1 and one on seat 3 give 2.
    int DirtySeats() const { return run.hall->CheckPriorityForClearingChairs(); }
};

TEST_F(CleaningTest, TheChoreGrowsMoreUrgentWithEveryDirtySeat) {
    EXPECT_TRUE(task->TaskIsActive()) << "registered on the hall's first frame";
    EXPECT_EQ(task->Priority(), -2) << "no dirty seat: not offered";
    for (int k : {1, 2, 3})
        run.Dirty(k);
    // Three dirty seats raise the priority from -2 to 13, which is 5 for each seat if they weigh
    // the same.
    EXPECT_EQ(task->Priority(), 13);
    EXPECT_TRUE(task->TaskIsValid());
}

TEST_F(CleaningTest, AWorkerClearsTheDirtySeatsIntoTheBinAndThenSleeps) {
    run.Dirty(1);
    run.Dirty(1);
    run.Dirty(3);
    ASSERT_EQ(DirtySeats(), 2);
    AICharacter* worker = run.Hire(run.Start());
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(run.StepUntil([&] { return DirtySeats() == 0; }, 40)) << DirtySeats() << " seats left";
    // A seat is clean as soon as its litter is picked up, but the bin counts a piece when it is
    // dumped, so the delivery needs a wait of its own.
    ASSERT_TRUE(run.StepUntil([&] { return run.bin->received == 3; }, 30)) << "every piece in the bin";
    EXPECT_TRUE(worker->Inventory->IsEmpty());
    EXPECT_FALSE(run.Seat(1)->IsDirty());
    EXPECT_FALSE(run.Seat(3)->IsDirty());
    ASSERT_TRUE(run.StepUntil([&] { return worker->IsAsleep(); }, 3)) << "nothing left to do";
    // An ended task returns to the list after one second, so the step runs slightly longer than
    // that.
    run.scene->Step(1.1);
    EXPECT_TRUE(task->TaskIsActive()) << "back in the list for the next customer's litter";
}

TEST_F(CleaningTest, AWorkerHoldingDiscsDumpsThemAndGoesOnToTheSeats) {
    AICharacter* worker = run.Hire(run.Start());
    run.Give(*worker->Inventory, ItemVersion::MovieDisc, 2);
    run.Dirty(2);
    ASSERT_TRUE(run.StepUntil([&] { return run.bin->received == 2; }, 20)) << "the discs went first";
    ASSERT_TRUE(run.StepUntil([&] { return !run.Seat(2)->IsDirty(); }, 30)) << "then the seat";
    // The count in the bin is cumulative: 2 discs and then 1 piece of litter make 3.
    ASSERT_TRUE(run.StepUntil([&] { return run.bin->received == 3; }, 30))
        << run.bin->received << " in the bin, " << worker->Inventory->ItemCount() << " in hand";
}

TEST_F(CleaningTest, TwoWorkersShareTheHallWithoutBothTakingTheChore) {
    AICharacter* first = run.Hire(run.Start());
    AICharacter* second = run.Hire(run.Start() + glm::vec3(1, 0, 0));
    for (int k : {1, 2, 3, 4})
        run.Dirty(k);
    bool shared = false;
    ASSERT_TRUE(run.StepUntil(
        [&] {
            // The condition runs again and again while the level steps, so it also records any
            // moment at which both workers hold the same task. The first check keeps two idle
            // workers, both with a null task, from counting as sharing.
            shared = shared || (first->CurrentTask() && first->CurrentTask() == second->CurrentTask());
            return DirtySeats() == 0;
        },
        60));
    EXPECT_FALSE(shared);
}

} // namespace
} // namespace mq::test
