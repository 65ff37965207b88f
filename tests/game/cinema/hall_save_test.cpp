// The hall's record: every customer in it, seated first, then those walking, then the line head
// first; restored where they were after a restart; damaged and hostile records load what is
// sane and say what they dropped.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/level/game_manager.h"
#include "tests/game/cinema/hall_test_kit.h"

namespace mq {
namespace {

using test::HallRun;

struct HallSaveTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;

    // A run past its first frame with the doors shut, so only the test's customers are in.
    static void Quiet(HallRun& run) {
        run.scene->Step(0.05);
        run.hall->reachedRequireTutorialStage = false;
    }
    static nlohmann::json Record(std::string_view text) { return nlohmann::json::parse(text); }
    static std::string Customer(bool inQueue, std::string chair, float progress, bool paid = true) {
        nlohmann::json j = {{"Data", {0, 0, -6, 0, 0, 0}},
                            {"InventorySave", {{"SaveStacks", nlohmann::json::object()}}},
                            {"HasPaid", paid},
                            {"IsInQueue", inQueue},
                            {"OccupiedChair", chair},
                            {"Progress", progress},
                            {"ColaRequest", 0},
                            {"PopcornRequest", 0}};
        return j.dump();
    }
    static bool Load(HallRun& run, const std::vector<std::string>& customers) {
        std::string text = R"({"CustomerSaves":[)";
        for (size_t i = 0; i < customers.size(); ++i)
            text += (i ? "," : "") + customers[i];
        text += R"(],"ReachedTutorialStage":false})";
        std::string error;
        return run.hall->LoadFromText(text, error);
    }
};

TEST_F(HallSaveTest, TheRecordListsSeatedThenWalkingThenTheLineAndALoadKeepsTheLineOrder) {
    std::vector<CinemaCustomer*> queued;
    {
        HallRun run(data, prefs);
        Quiet(run);
        run.BuildSeats(3);
        run.Seated(1);
        run.Seated(2);
        CinemaCustomer* leaving = run.Seated(3);
        leaving->Advance(10); // watched to the end: up and away, leaving the seat clean
        for (int i = 0; i < 3; ++i)
            queued.push_back(run.hall->SpawnCustomer());
        run.scene->Step(0.5);
        const CinemaSave save = run.hall->GetSaveFile();
        ASSERT_EQ(save.CustomerSaves.size(), 6u);
        EXPECT_EQ(save.CustomerSaves[0]["OccupiedChair"], "Bld_Seat_01");
        EXPECT_EQ(save.CustomerSaves[1]["OccupiedChair"], "Bld_Seat_02");
        EXPECT_EQ(save.CustomerSaves[2]["OccupiedChair"], "");
        EXPECT_EQ(save.CustomerSaves[2]["IsInQueue"], false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(save.CustomerSaves[3 + i]["IsInQueue"], true);
            const float z = queued[i]->GetTransform().Position().z;
            EXPECT_NEAR(save.CustomerSaves[3 + i]["Data"][2].get<float>(), z, 1e-4f) << "head first";
        }
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    HallRun again(data, prefs);
    again.scene->Step(0.05);
    ASSERT_EQ(again.line->Customers.size(), 3u);
    EXPECT_EQ(again.Seat(1)->IsOccupied(), true);
    EXPECT_EQ(again.Seat(2)->IsOccupied(), true);
    EXPECT_EQ(again.Seat(3)->IsOccupied(), false);
    again.hall->reachedRequireTutorialStage = false;
    again.scene->Step(10);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(glm::length(again.line->Customers[i]->GetTransform().Position() -
                              again.line->Points()[i].Position),
                  0.3f)
            << "place " << i;
    EXPECT_EQ(again.Customers().size(), 5u) << "the one walking out has left";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(HallSaveTest, CustomersComeBackWhereTheyWereAndFinishWatching) {
    {
        HallRun run(data, prefs);
        Quiet(run);
        run.BuildSeats(3);
        CinemaCustomer* half = run.Seated(2);
        half->Advance(5); // half of a 10-unit watch
        ASSERT_NEAR(half->Progress(), 0.5f, 1e-5f);
        const Item* popcorn = ItemManager::Instance()->GetItemTemplate(ItemVersion::Popcorn);
        CinemaCustomer* served = run.hall->SpawnCustomer(); // paid, holding its popcorn, still in line
        served->Hand(ItemVersion::Popcorn)->Create(*popcorn);
        served->HasPaid = served->HasTicket = true;
        CinemaCustomer* walking = run.hall->SpawnCustomer();
        run.line->Customers.pop_back();
        walking->IsInQueue = false;
        walking->HasPaid = walking->HasTicket = true;
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    HallRun again(data, prefs);
    again.scene->Step(0.05);
    CinemaCustomer* half = again.Seat(2)->CurrentCustomer();
    ASSERT_NE(half, nullptr) << "back on its seat";
    EXPECT_EQ(half->Chair(), again.Seat(2));
    EXPECT_NEAR(half->Progress(), 0.5f, 1e-5f);
    EXPECT_EQ(half->Inventory->ItemCount(), 0) << "its snacks are on the seat";
    EXPECT_LT(
        glm::length(half->GetTransform().Position() - again.Seat(2)->TweenPoint->GetTransform().Position()),
        1e-3f);
    ASSERT_EQ(again.line->Customers.size(), 1u);
    CinemaCustomer* served = again.line->FirstCustomer();
    EXPECT_TRUE(served->HasPaid);
    EXPECT_TRUE(served->HasTicket);
    EXPECT_EQ(served->Holding(ItemVersion::Popcorn), 1) << "paid with progress 0: it keeps its snacks";
    EXPECT_EQ(again.Seat(1)->CurrentCustomer() != nullptr, true)
        << "the one walking to a seat takes the first free";
    again.hall->reachedRequireTutorialStage = false;
    float watched = 0;
    while (!half->IsSatisfied() && watched < 5) {
        again.Seat(2)->AdvanceCustomer(3 * test::FILM_STEP);
        again.scene->StepFrame(test::FILM_STEP);
        watched += test::FILM_STEP;
    }
    EXPECT_NEAR(watched, 10.0f / 3 / 2, 0.02f) << "the remaining half";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(HallSaveTest, BadCustomerRecordsAreDroppedOneByOneWithTheReason) {
    HallRun run(data, prefs);
    Quiet(run);
    run.BuildSeats(2);
    ASSERT_TRUE(Load(run, {
                              Customer(false, "Bld_Seat_01", 0.25f), // fine
                              Customer(false, "Bld_Seat_01", 0.25f), // taken by the first
                              Customer(false, "Bld_Seat_99", 0.25f), // no such seat
                              Customer(false, "Bld_Seat_05", 0.25f), // not built
                              Customer(false, "Bld_Seat_02", -0.5f), // negative progress
                              R"({"Data":"here","IsInQueue":true})", // damaged
                              R"([1,2,3])",                          // not a record
                              Customer(true, "", 0),                 // fine, in line
                          }));
    EXPECT_EQ(run.Customers().size(), 2u);
    EXPECT_EQ(run.line->Customers.size(), 1u);
    EXPECT_EQ(run.Seat(1)->IsOccupied(), true);
    EXPECT_EQ(run.Seat(2)->IsOccupied(), false);
    EXPECT_TRUE(log.Contains("customer record 1 names seat \"Bld_Seat_01\", which is already taken"))
        << log.Text();
    EXPECT_TRUE(log.Contains("customer record 2 names seat \"Bld_Seat_99\", which does not exist"));
    EXPECT_TRUE(log.Contains("customer record 3 names seat \"Bld_Seat_05\", which is not built"));
    EXPECT_TRUE(log.Contains("customer record 4 has a negative progress -0.5"));
    EXPECT_TRUE(log.Contains("customer record 5 cannot be read"));
    EXPECT_TRUE(log.Contains("customer record 6 cannot be read"));
}

TEST_F(HallSaveTest, AHostileRecordBringsInNoMoreThanTheLineAndTheSeatsHold) {
    HallRun run(data, prefs);
    Quiet(run);
    run.BuildSeats(2);
    std::vector<std::string> crowd(500, Customer(true, "", 0, false));
    crowd.insert(crowd.begin(), 3, Customer(false, "", 2.5f)); // past full: read as finished
    ASSERT_TRUE(Load(run, crowd));
    const size_t capacity = run.line->Points().size() + 2 * run.hall->Chairs.size();
    EXPECT_LE(run.Customers().size(), capacity);
    EXPECT_EQ(run.line->Customers.size(), run.line->Points().size()) << "the line fills";
    EXPECT_TRUE(log.Contains("customer record 0 has a progress of 2.5; it is read as 1")) << log.Text();
    EXPECT_TRUE(log.Contains("customer record 10 waits in a line that is full; it is dropped"));
    EXPECT_TRUE(
        log.Contains("503 customer records are more than the hall holds (23); the last 480 are dropped"));
    run.scene->Step(30);
    EXPECT_EQ(run.Customers().size(), 7u) << "the three who had finished walked out";
}

// Resumed with the line full: everyone in it comes back in order, whoever cannot be placed is
// told of and leaves, and the player at the desk goes on selling tickets.
struct FullLineCase {
    const char* name;
    int seated;      // customers on seats 1.., every seat built taken
    bool walking;    // one more walking to a seat that is now taken
    int queued;      // line records, past the line's places by `queued - places`
    int lineAfter;   // who stands in the line once loaded
    const char* log; // what is said about the one left over
};

class HallFullLine : public HallSaveTest, public ::testing::WithParamInterface<FullLineCase> {};

TEST_P(HallFullLine, TheRestoredLineKeepsBeingServed) {
    const FullLineCase& c = GetParam();
    HallRun run(data, prefs);
    Quiet(run);
    const int places = static_cast<int>(run.line->Points().size());
    ASSERT_EQ(places, 7) << "the level's line";
    run.BuildSeats(c.seated);
    std::vector<std::string> records;
    for (int k = 1; k <= c.seated; ++k)
        records.push_back(Customer(false, "Bld_Seat_0" + std::to_string(k), 0.5f));
    if (c.walking) records.push_back(Customer(false, "", 0));
    for (int i = 0; i < c.queued; ++i)
        records.push_back(Customer(true, "", 0, false));
    ASSERT_TRUE(Load(run, records));
    ASSERT_EQ(static_cast<int>(run.line->Customers.size()), c.lineAfter);
    // The saved line first, head first; anyone sent back from a seat behind it.
    for (int i = 0; i < c.lineAfter; ++i)
        EXPECT_EQ(run.line->Customers[static_cast<size_t>(i)]->HasPaid, i >= std::min(c.queued, places))
            << "place " << i;
    EXPECT_TRUE(log.Contains(c.log)) << log.Text();
    // The seated ones are on a film that does not play; room is made next to them.
    run.Seat(c.seated + 1)->Build(true);
    run.Seat(c.seated + 2)->Build(true);
    const uint64_t before = run.counter->Served();
    ASSERT_TRUE(run.SteerTo(
        run.counter->trigger->GetTransform().Position(),
        [&] { return test::FilmSetRun::Inside(*run.counter->trigger, run.player); }, 15));
    EXPECT_TRUE(run.StepUntil([&] { return run.counter->Served() >= before + 2; }, 20))
        << "tickets sold after the load: " << run.counter->Served() - before;
    EXPECT_TRUE(run.Seat(c.seated + 1)->IsOccupied() && run.Seat(c.seated + 2)->IsOccupied());
}

INSTANTIATE_TEST_SUITE_P(
    Saves, HallFullLine,
    ::testing::Values(
        FullLineCase{"OneMoreThanTheLineHolds", 0, false, 8, 7,
                     "customer record 7 waits in a line that is full; it is dropped"},
        FullLineCase{"AWalkerWhoseSeatIsTakenBeforeAFullLine", 2, true, 7, 7,
                     "customer record 2 walked to a seat, and no seat is free; it leaves"},
        FullLineCase{
            "AWalkerWhoseSeatIsTakenBeforeAShortLine", 2, true, 3, 4,
            "customer record 2 walked to a seat, and no seat is free; it waits at the end of the line"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mq
