// The cinema level's bins: the player empties the pile on its back by standing still in a bin's
// zone, workers empty theirs through the bin's loop, and the nearest bin is found for them.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/cinema/bins/trash_can.h"
#include "game/items/stack/factory_stack.h"
#include "game/tasks/task_manager.h"
#include "tests/game/cinema/hall_test_kit.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

struct TrashCanTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    std::unique_ptr<FilmSetRun> run;
    TrashCan* hallBin = nullptr;
    TrashCan* setBin = nullptr;
    std::vector<double> left; // when each item left the player's pile
    // Declared after the run and the list of times, so it is destroyed before both, and its
    // callback uses both.
    Subscription counting;

    void SetUp() override {
        run = std::make_unique<FilmSetRun>(data, prefs);
        // The tests rely on this order, the hall's bin first and the film set's second.
        ASSERT_EQ(run->game->TrashCans.size(), 2u);
        hallBin = run->game->TrashCans[0].Get();
        setBin = run->game->TrashCans[1].Get();
        run->scene->Step(1.0);
        int count = Carried().ItemCount();
        // The callback keeps its own last count, which is why it is mutable. Only a fall is timed:
        // going from 5 to 4 adds an entry, while filling the pile from 0 to 5 adds none. Several
        // items leaving in one change would add a single entry.
        counting = Carried().OnChange.Subscribe([this, count]() mutable {
            if (Carried().ItemCount() < count) left.push_back(run->scene->Time());
            count = Carried().ItemCount();
        });
    }
    BaseInventory& Carried() const { return *run->player->Inventory; }
    // Puts copies of a template straight into the player's pile, with no pickup involved. A failed
    // assertion leaves only this helper, so the first test checks the count after calling it.
    void Carry(int count, const char* item) {
        const Item* templ = run->scene->Service<Platform>().data->Template(item).GetComponent<Item>();
        ASSERT_NE(templ, nullptr);
        for (int i = 0; i < count; ++i)
            Carried().Create(*templ);
    }
    // Steers towards the bin's own position, but being inside its trigger zone is what counts as
    // arriving.
    bool WalkInto(TrashCan& bin) {
        return run->SteerTo(
            bin.GetTransform().Position(), [&] { return FilmSetRun::Inside(*bin.trigger, run->player); }, 20);
    }
};

TEST_F(TrashCanTest, AStandingPlayerLosesOneItemEveryFifthOfASecond) {
    Carry(5, "$items/Trash");
    ASSERT_EQ(Carried().ItemCount(), 5);
    ASSERT_TRUE(WalkInto(*hallBin));
    EXPECT_TRUE(hallBin->IsGlowing()) << "the rim calls the player";
    run->scene->Step(1.5);
    EXPECT_TRUE(Carried().IsEmpty());
    ASSERT_EQ(left.size(), 5u);
    // Starts at 1 because each check needs the item before it; the wait before the first item is
    // not measured.
    for (size_t i = 1; i < left.size(); ++i)
        EXPECT_NEAR(left[i] - left[i - 1], hallBin->BinConfig().TakeDelay, 1e-3) << "item " << i;
    // Five items have four gaps, and 4 × 0.2 s = 0.8 s. The loop above compares with the
    // configured delay, while this line pins the actual figure.
    EXPECT_NEAR(left.back() - left.front(), 0.8, 1e-3);
    EXPECT_FALSE(hallBin->IsGlowing()) << "nothing left to throw away";
    run->scene->Step(1.0);
    EXPECT_FALSE(hallBin->IsLidOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(TrashCanTest, WalkingOnKeepsTheRestAndStandingAgainInTheZoneResumes) {
    Carry(5, "$items/Trash");
    ASSERT_TRUE(WalkInto(*setBin));
    // Long enough for at least one item to go and too short for all five, so there is a remainder
    // for the walking player to keep.
    run->scene->Step(0.25);
    const size_t thrown = left.size();
    ASSERT_GE(thrown, 1u);
    ASSERT_LT(thrown, 5u);
    // Pushing the stick against the bin: walking, but still in the zone.
    InputState& input = run->scene->Service<InputState>();
    // The press point is arbitrary, because only the drag away from it steers. The drag is 200
    // pixels long in the direction that walks the player into the bin, with height removed so that
    // only the ground direction counts.
    const glm::vec2 press(400, 300);
    input.PointerDown(MOUSE_POINTER, press);
    glm::vec3 to = setBin->GetTransform().Position() - run->At();
    to.y = 0;
    input.PointerMove(MOUSE_POINTER, press + glm::normalize(FilmSetRun::StickToward(to)) * 200.0f);
    run->scene->Step(1.0);
    EXPECT_TRUE(FilmSetRun::Inside(*setBin->trigger, run->player));
    // The zone still holds the player and its trigger is still running, so it is the walking that
    // stops the throwing, not having left.
    EXPECT_TRUE(setBin->IsTriggerRunning());
    EXPECT_EQ(left.size(), thrown) << "a walking player keeps the pile";
    input.PointerUp(MOUSE_POINTER, press);
    run->scene->Step(1.5);
    EXPECT_TRUE(Carried().IsEmpty()) << "standing still again empties it";
}

TEST_F(TrashCanTest, AWorkersLoopTakesAnyKindAndCompletesAfterItsLastItem) {
    struct Case {
        int items;
        double after; // seconds from the call to the completion
    };
    // Three items at 0.2 s each complete after 0.6 s. An empty pile completes at once, with no
    // delay spent on it.
    for (const Case& c : {Case{3, 0.6}, Case{0, 0.0}}) {
        Carry(c.items, "$items/MovieDisc");
        const double start = run->scene->Time();
        // Scene time is not negative, so -1 means the completion was never called. The callback
        // writes to this local, which is still in scope while the scene steps.
        double done = -1;
        hallBin->StartRoutine(
            hallBin->ThrowAwayLoop(run->player->Inventory, [&] { done = run->scene->Time(); }));
        run->scene->Step(1.0);
        ASSERT_GE(done, 0) << c.items;
        EXPECT_NEAR(done - start, c.after, 1e-3) << c.items;
        EXPECT_TRUE(Carried().IsEmpty());
    }
}

TEST_F(TrashCanTest, TheNearestBinByItsWorkerSpotWinsAndTheFirstListedBreaksTies) {
    const glm::vec3 a = hallBin->AIMovePosition(), b = setBin->AIMovePosition();
    EXPECT_EQ(run->game->GetClosestTrashCan(a + glm::vec3(0.1f, 0, 0)), hallBin);
    EXPECT_EQ(run->game->GetClosestTrashCan(b), setBin);
    ASSERT_NE(TaskManager::Instance(), nullptr);
    EXPECT_EQ(TaskManager::Instance()->GetClosestTrashCan(b), setBin) << "the workers ask the level root";
    // The midpoint is equally far from both spots, so only list order decides. Swapping the
    // entries below turns the answer from the hall's bin to the film set's, which shows that
    // neither bin is favoured for itself.
    EXPECT_EQ(run->game->GetClosestTrashCan((a + b) * 0.5f), hallBin);
    std::swap(run->game->TrashCans[0], run->game->TrashCans[1]);
    EXPECT_EQ(run->game->GetClosestTrashCan((a + b) * 0.5f), setBin);
    // With no bins listed the search returns null, so callers have to be ready for that.
    run->game->TrashCans.clear();
    EXPECT_EQ(run->game->GetClosestTrashCan(a), nullptr);
}

// Litter left on a seat is picked up by walking over it and thrown away by standing at the
// hall's bin; the seat is clean again.
TEST(TrashCanChain, ThePlayerCarriesASeatsLitterToTheBinAndTheSeatIsCleanAgain) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    HallRun run(data, prefs);
    run.scene->Step(1.0);
    run.BuildSeats(1);
    // Two calls on the same seat leave two pieces of litter, which is the count expected on the
    // player's back later.
    run.Dirty(1);
    run.Dirty(1);
    CinemaChair* seat = run.Seat(1);
    ASSERT_TRUE(seat->IsDirty());
    InvTrigger* litter = seat->GarbageStack->trigger.Get();
    ASSERT_NE(litter, nullptr);
    // True once the trigger lists the player's inventory among the objects in it, so the walk ends
    // when the litter pile has noticed the player and not at a set distance.
    auto onLitter = [&] {
        return std::find(litter->Objects.begin(), litter->Objects.end(), run.player->Inventory.Get()) !=
               litter->Objects.end();
    };
    ASSERT_TRUE(run.SteerTo(litter->GetTransform().Position(), onLitter, 20)) << "the walk to the seat";
    // The player stands still here while the litter moves from the seat to its back.
    run.scene->Step(1.0);
    EXPECT_FALSE(seat->IsDirty());
    ASSERT_EQ(run.player->Inventory->ItemCount(), 2);
    EXPECT_EQ(run.player->Inventory->Version(), ItemVersion::Trash);
    TrashCan* bin = run.game->GetClosestTrashCan(run.At());
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(run.SteerTo(
        bin->GetTransform().Position(), [&] { return FilmSetRun::Inside(*bin->trigger, run.player); }, 20));
    // Two items at 0.2 s each fit well within this second.
    run.scene->Step(1.0);
    EXPECT_TRUE(run.player->Inventory->IsEmpty()) << "the litter is in the bin";
    EXPECT_TRUE(seat->IsFreeToSit());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
