// The customer chain of the cinema level played by hand, the player steered only through the
// stick: buy the first seat at the seat site, sell the waiting customer a ticket at the counter,
// watch it walk to its seat and sit down, and collect the counter's cash.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "tests/game/cinema/hall_test_kit.h"

namespace mq::test {
namespace {

struct CinemaChainTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(CinemaChainTest, ThePlayerBuysASeatSellsATicketAndCollectsTheTakings) {
    HallRun run(data, prefs);
    run.scene->Step(1.0);
    ASSERT_NE(run.hall, nullptr);
    ASSERT_NE(run.counter, nullptr);

    // The seat site stands on the first seat.
    Builder* site = run.hall->chairBuilder.Get();
    ResourceReceiver* pad = site->receiver.Get();
    ASSERT_TRUE(run.SteerTo(
        site->GetTransform().Position(), [&] { return FilmSetRun::Inside(*pad->trigger, run.player); }, 30))
        << "the player did not reach the seat site";
    ASSERT_TRUE(run.StepUntil([&] { return run.Seat(1)->IsBuilt(); }, 5)) << "paid " << pad->CurrentAmount();
    EXPECT_EQ(site->building.Get(), run.Seat(2)) << "the site has moved on";

    // At the desk, standing still until the head customer has its ticket.
    ASSERT_TRUE(run.StepUntil(
        [&] { return run.line->FirstCustomer() && run.line->FirstCustomer()->IsOnTarget; }, 15));
    CinemaCustomer* buyer = run.line->FirstCustomer();
    run.scene->Step(0.3);
    EXPECT_EQ(buyer->Mood(), MoodType::NoTickets) << "it waits for someone to sell";
    PlayerTrigger& desk = *run.counter->trigger;
    ASSERT_TRUE(run.SteerTo(
        desk.GetTransform().Position(), [&] { return FilmSetRun::Inside(desk, run.player); }, 30))
        << "the player did not reach the desk";
    EXPECT_TRUE(run.player->InteractionDisplay->IsShown()) << "the ring fills while the player stands";
    ASSERT_TRUE(run.StepUntil([&] { return buyer->HasTicket; }, 5));
    EXPECT_EQ(run.counter->cashStack->ItemCount(), 2) << "a ticket's price on the cash pile";
    EXPECT_EQ(run.Seat(1)->CurrentCustomer(), buyer);
    EXPECT_NE(run.line->FirstCustomer(), buyer) << "the line moved up";
    ASSERT_TRUE(run.StepUntil([&] { return buyer->Chair() == run.Seat(1); }, 20)) << "it walked to its seat";
    ASSERT_TRUE(run.StepUntil([&] { return buyer->Mood() == MoodType::ProjectorIsOff; }, 2))
        << "sitting, no film";

    // The takings, collected by walking onto the cash pile.
    ResourceStack& cash = *run.counter->cashStack;
    const uint64_t beforeCash = run.Cash();
    ASSERT_TRUE(run.SteerTo(
        cash.GetTransform().Position(),
        [&] {
            return !cash.Trigger->Objects.empty() && cash.Trigger->Objects[0] == run.player->Inventory.Get();
        },
        20));
    ASSERT_TRUE(run.StepUntil([&] { return run.Cash() >= beforeCash + 2; }, 5)) << "collected";
    EXPECT_GE(run.Cash(), beforeCash + 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
