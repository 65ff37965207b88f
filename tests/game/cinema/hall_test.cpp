// The hall on the cinema level: seat queries, the spawn loop, the seat site hopping from seat
// to seat, snacks turned into trash, and every customer saved and restored in the hall's record.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/core/pool/object_pool.h"
#include "game/core/save/save_manager.h"
#include "game/level/game_manager.h"
#include "tests/game/cinema/hall_test_kit.h"

namespace mq {
namespace {

using test::HallRun;

// Drives the hall of the loaded cinema level through HallRun, which finds the seats, the line and
// the counter, and steps the scene to let time pass. The first step opens the doors, so a test
// that places its own customers shuts them again only after that step, and the spawn loop then
// adds nobody. Customers go from the line to a reserved seat, eat there, leave their litter and
// return to the pool. The preferences belong to the fixture and outlast a HallRun, so a second run
// in the same test loads what the first one saved.
struct HallTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

// CantSit holds for a seat that can be taken: the tests expect it true on a built, clean, empty
// seat and false once the seat is dirty or held.
bool Free(const CinemaChair& c) {
    return c.IsBuilt() && c.CantSit();
}
// Looks at litter alone, so held and unbuilt seats pass as well.
bool Clean(const CinemaChair& c) {
    return !c.IsDirty();
}

TEST_F(HallTest, SeatQueriesSkipDirtyHeldAndUnbuiltSeatsInListOrder) {
    HallRun run(data, prefs);
    run.scene->Step(0.5);
    run.hall->reachedRequireTutorialStage = false;
    run.BuildSeats(2); // A = seat 1, B = seat 2; C = seat 3 stays unbuilt
    run.Dirty(1);
    CinemaChair* b = run.Seat(2);
    CinemaChair* c = run.Seat(3);
    EXPECT_EQ(run.hall->GetChairBy(Free), b);
    // The unbuilt seats from 3 on are clean too, so this answer also rests on the list order.
    EXPECT_EQ(run.hall->GetChairBy(Clean), b);
    CinemaCustomer* someone = run.hall->SpawnCustomer();
    ASSERT_TRUE(b->Occupy(*someone));
    EXPECT_FALSE(b->Occupy(*someone)) << "a held seat takes nobody else";
    // Seat 1 is dirty, seat 2 is held and the rest are unbuilt, so no seat is left to give.
    EXPECT_EQ(run.hall->GetChairBy(Free), nullptr);
    EXPECT_EQ(run.hall->FreeChair(), nullptr);
    EXPECT_EQ(run.hall->GetChairBy(Clean), b) << "a held seat is still clean";
    run.Dirty(2);
    EXPECT_EQ(run.hall->GetChairBy(Clean), c) << "an unbuilt seat counts as clean";
    EXPECT_TRUE(run.hall->CheckIfAnyChairDirty());
    EXPECT_EQ(run.hall->CheckPriorityForClearingChairs(), 2);
}

TEST_F(HallTest, TheNearestDirtySeatWinsAndTheEarlierOneOnATie) {
    HallRun run(data, prefs);
    run.scene->Step(0.5);
    run.BuildSeats(8);
    EXPECT_EQ(run.hall->FindClosestDirtyChair(*run.player), nullptr);
    run.Dirty(2);
    run.Dirty(3);
    // Seats 2 and 3 stand at x -0.8 and 0.8 of the same row: halfway between them is a tie.
    const glm::vec3 two = run.Seat(2)->GetTransform().Position(),
                    three = run.Seat(3)->GetTransform().Position();
    // Moving back along z adds the same to both distances, about 1.28 each, so the tie holds.
    run.player->GetTransform().SetPosition((two + three) * 0.5f + glm::vec3(0, 0, -1));
    EXPECT_EQ(run.hall->FindClosestDirtyChair(*run.player), run.Seat(2));
    // About 1.04 from seat 3 and 2.15 from seat 2, so the later seat in the list must win now.
    run.player->GetTransform().SetPosition(three + glm::vec3(0.3f, 0, -1));
    EXPECT_EQ(run.hall->FindClosestDirtyChair(*run.player), run.Seat(3));
    // Seat 3 lies at distance 0 from the point asked for, but it is dirty and the filter drops it.
    EXPECT_EQ(run.hall->GetClosestChair(three, Free), run.Seat(4)) << "the nearest free seat";
}

TEST_F(HallTest, CustomersComeInEveryOneToTwoSecondsUntilTheLineIsFull) {
    HallRun run(data, prefs);
    ASSERT_NE(run.hall, nullptr);
    ASSERT_NE(run.line, nullptr);
    // 4.8 / 0.8 gives 6 gaps, so 7 places counting both ends.
    ASSERT_EQ(run.line->Points().size(), 7u) << "4.8 units of line at 0.8 apart";
    run.scene->Step(0.05);
    ASSERT_TRUE(run.hall->reachedRequireTutorialStage) << "the finished tutorial has opened the doors";
    std::vector<double> arrivals;
    size_t seen = 0;
    // Seven arrivals at no more than about 2 s apart take some 14 s, which leaves the last ones
    // time to walk to their places.
    for (float t = 0; t < 20; t += test::FILM_STEP) {
        run.scene->StepFrame(test::FILM_STEP);
        if (run.line->Customers.size() > seen) {
            seen = run.line->Customers.size();
            arrivals.push_back(run.scene->Time());
        }
    }
    ASSERT_EQ(arrivals.size(), 7u);
    EXPECT_FALSE(run.line->HasSpace());
    // Times are read after a whole frame, so the bounds here and below carry a little slack.
    EXPECT_GE(arrivals[0], 1.0 - 1e-3);
    EXPECT_LE(arrivals[0], 2.0 + 0.1);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], 1.0 - 0.02) << i;
        EXPECT_LE(arrivals[i] - arrivals[i - 1], 2.0 + 0.02) << i;
    }
    // Counts the active customers below the hall and not those in the line, so one spawned past
    // the full line would show here.
    EXPECT_EQ(run.Customers().size(), 7u) << "nobody comes in past a full line";
    for (size_t i = 0; i < 7; ++i) {
        CinemaCustomer* c = run.line->Customers[i].Get();
        EXPECT_TRUE(c->IsOnTarget) << i;
        EXPECT_LT(glm::length(c->GetTransform().Position() - run.line->Points()[i].Position), 0.3f) << i;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(HallTest, ClosedDoorsLetNobodyIn) {
    HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    // Five times the longest gap between arrivals.
    run.scene->Step(10);
    EXPECT_TRUE(run.line->Customers.empty());
    EXPECT_TRUE(run.Customers().empty());
}

TEST_F(HallTest, TheSeatSiteHopsToTheNextSeatAndClosesAfterTheLast) {
    {
        // This run ends with the block, so the level is gone before it is loaded again from the
        // same preferences.
        HallRun run(data, prefs);
        run.scene->Step(1.5);
        Builder* site = run.hall->chairBuilder.Get();
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->SearchName(), "Chair_Builder");
        EXPECT_EQ(site->building.Get(), run.Seat(1));
        EXPECT_TRUE(site->GetNode().IsActiveInHierarchy());
        // Buying seat k moves the site on to seat k + 1; seat 8 has no next one and is bought
        // after the loop.
        for (int k = 1; k <= 7; ++k) {
            site->ForceBuild();
            run.scene->Step(1.5);
            ASSERT_TRUE(run.Seat(k)->IsBuilt()) << k;
            EXPECT_EQ(site->building.Get(), run.Seat(k + 1)) << k;
            EXPECT_TRUE(site->GetNode().IsActiveInHierarchy()) << k;
            EXPECT_LT(
                glm::length(site->GetTransform().Position() - run.Seat(k + 1)->GetTransform().Position()),
                1e-4f);
        }
        site->ForceBuild();
        run.scene->Step(1.5);
        EXPECT_TRUE(run.Seat(8)->IsBuilt());
        EXPECT_FALSE(site->GetNode().IsActiveInHierarchy()) << "all seats bought";
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    HallRun again(data, prefs);
    again.scene->Step(1.5);
    EXPECT_TRUE(again.Seat(8)->IsBuilt());
    EXPECT_FALSE(again.hall->chairBuilder->GetNode().IsActiveInHierarchy()) << "not reopened by a restart";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(HallTest, LeavingTurnsEverySnackOnTheSeatIntoTrashAndNoSnacksLeaveItClean) {
    HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    run.BuildSeats(2);
    const Item* cola = ItemManager::Instance()->GetItemTemplate(ItemVersion::Cola);
    const Item* popcorn = ItemManager::Instance()->GetItemTemplate(ItemVersion::Popcorn);

    CinemaCustomer* hungry = run.hall->SpawnCustomer();
    // Spawning also puts the customer in the line; emptying it frees this one to be sent straight
    // to a seat.
    run.line->Customers.clear();
    hungry->Hand(ItemVersion::Cola)->Create(*cola);
    hungry->Hand(ItemVersion::Cola)->Create(*cola);
    hungry->Hand(ItemVersion::Popcorn)->Create(*popcorn);
    hungry->HasPaid = hungry->HasTicket = true;
    hungry->MoveToChair();
    // The seat is held as soon as the walk begins, which is why the second customer below is given
    // seat 2.
    EXPECT_EQ(run.Seat(1)->CurrentCustomer(), hungry) << "reserved before the walk";
    ASSERT_TRUE(run.StepUntil([&] { return hungry->Chair() != nullptr; }, 20));
    ASSERT_TRUE(run.StepUntil([&] { return hungry->Mood() == MoodType::ProjectorIsOff; }, 5))
        << "seated, with the film off";
    EXPECT_EQ(run.Seat(1)->ColaStack->ItemCount(), 2);
    EXPECT_EQ(run.Seat(1)->PopcornStack->ItemCount(), 1);
    EXPECT_EQ(hungry->Inventory->ItemCount(), 0);
    EXPECT_FALSE(run.Seat(1)->IsDirty());

    CinemaCustomer* plain = run.hall->SpawnCustomer();
    run.line->Customers.clear();
    plain->MoveToChair();
    EXPECT_EQ(run.Seat(2)->CurrentCustomer(), plain) << "the next free seat";
    ASSERT_TRUE(
        run.StepUntil([&] { return plain->Chair() && plain->Mood() == MoodType::ProjectorIsOff; }, 20));

    // The film is off, so the seats are advanced by hand, at most 400 times 0.1 s, or 40 s each. A
    // seat whose customer is done keeps being called until the other is done too.
    for (int i = 0; i < 400 && !(hungry->IsSatisfied() && plain->IsSatisfied()); ++i) {
        run.Seat(1)->AdvanceCustomer(0.1f);
        run.Seat(2)->AdvanceCustomer(0.1f);
    }
    EXPECT_FALSE(run.Seat(1)->IsOccupied());
    EXPECT_TRUE(run.Seat(1)->IsDirty());
    int litter = 0;
    for (const Ref<StackPoint>& spot : run.Seat(1)->GarbageStack->points)
        litter += spot->IsFull() ? 1 : 0;
    EXPECT_EQ(litter, 3) << "two colas and a popcorn";
    EXPECT_TRUE(run.Seat(1)->ColaStack->IsEmpty());
    EXPECT_FALSE(run.Seat(2)->IsDirty()) << "nothing bought, nothing left";
    EXPECT_EQ(run.hall->FreeChair(), run.Seat(2)) << "the dirty seat is not given out";
    ASSERT_TRUE(run.StepUntil(
        [&] { return !hungry->GetNode().IsActiveSelf() && !plain->GetNode().IsActiveSelf(); }, 30))
        << "both walked out and went back to the pool";
    EXPECT_TRUE(run.Customers().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq
