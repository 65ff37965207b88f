// The customer chain of the cinema level played by hand, the player steered only through the
// stick: buy the first seat at the seat site, sell the waiting customer a ticket at the counter,
// watch it walk to its seat and sit down, and collect the counter's cash; then the whole chain
// with the film: discs to the projector, a customer watching, its litter carried to a bin.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/cinema/bins/trash_can.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/storage_stack.h"
#include "game/level/game_manager.h"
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
    EXPECT_EQ(static_cast<uint64_t>(run.counter->cashStack->ItemCount()),
              run.counter->CounterConfig().TicketPrice)
        << "a ticket's price on the cash pile";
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

// The whole chain on a cinema whose counter already sells popcorn (a game saved at counter
// level 5): discs shot and carried to the projector, a seat bought, tickets sold until a
// customer leaves litter, the litter carried to the bin, and the takings collected.
TEST_F(CinemaChainTest, TheFilmPlaysTheCustomerWatchesLeavesLitterForTheBinAndTheTakingsAreCollected) {
    {
        HallRun setup(data, prefs);
        setup.scene->Step(0.5);
        while (setup.counter->Level() < 5)
            setup.counter->Upgrade();
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    HallRun run(data, prefs);
    run.scene->Step(1.0);
    ASSERT_EQ(run.counter->Level(), 5);
    CinemaProjector* projector = run.game->cinemaProjector.Get();
    ASSERT_NE(projector, nullptr);
    auto holds = [&](const InvTrigger& zone) {
        return std::find(zone.Objects.begin(), zone.Objects.end(), run.player->Inventory.Get()) !=
               zone.Objects.end();
    };

    // Discs: the first camera bought with the first cash, three takes, the pile carried to the
    // projector.
    ASSERT_TRUE(run.PickUpStartingCash());
    Builder* cameraSite = run.Site(1);
    ASSERT_TRUE(run.SteerTo(
        cameraSite->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*cameraSite->receiver->trigger, run.player); }, 30));
    ASSERT_TRUE(run.StepUntil([&] { return run.Camera(1)->IsBuilt(); }, 5));
    PlayerTrigger& take = *run.Camera(1)->trigger;
    ASSERT_TRUE(run.SteerTo(
        take.GetTransform().Position(), [&] { return FilmSetRun::Inside(take, run.player); }, 15));
    ASSERT_TRUE(run.StepUntil([&] { return run.Camera(1)->Factory->ItemCount() >= 3; }, 10));
    FactoryStack& discs = *run.Camera(1)->Factory;
    ASSERT_TRUE(run.SteerTo(
        discs.GetTransform().Position(), [&] { return holds(*discs.Trigger); }, 15));
    ASSERT_TRUE(run.StepUntil([&] { return run.player->Inventory->ItemCount() >= 3; }, 3));
    StorageStack& storage = *projector->Storage;
    ASSERT_TRUE(run.SteerTo(
        storage.GetTransform().Position(), [&] { return holds(*storage.Trigger); }, 40));
    ASSERT_TRUE(run.StepUntil([&] { return projector->IsPlaying(); }, 3)) << "the film is on";

    // A seat, then customers served until one leaves litter.
    Builder* seatSite = run.hall->chairBuilder.Get();
    ASSERT_TRUE(run.SteerTo(
        seatSite->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*seatSite->receiver->trigger, run.player); }, 30));
    ASSERT_TRUE(run.StepUntil([&] { return run.Seat(1)->IsBuilt(); }, 5));
    // From level 2 the counter's staff sells the tickets.
    bool watched = false;
    for (int served = 0; served < 4 && !run.Seat(1)->IsDirty(); ++served) {
        ASSERT_TRUE(run.StepUntil([&] { return run.Seat(1)->CurrentCustomer() != nullptr; }, 15)) << served;
        CinemaCustomer* guest = run.Seat(1)->CurrentCustomer();
        ASSERT_TRUE(run.StepUntil([&] { return guest->Chair() && guest->Progress() > 0; }, 20))
            << "it watches";
        EXPECT_EQ(guest->Mood(), MoodType::None) << "the film is on";
        ASSERT_TRUE(run.StepUntil([&] { return !run.Seat(1)->IsOccupied(); }, 6))
            << "it has watched to the end";
        watched = true;
        if (!projector->IsPlaying()) break;
    }
    ASSERT_TRUE(watched);
    ASSERT_TRUE(run.Seat(1)->IsDirty()) << "a popcorn buyer left its litter";

    // The litter to the bin.
    InvTrigger& litter = *run.Seat(1)->GarbageStack->trigger;
    ASSERT_TRUE(run.SteerTo(
        litter.GetTransform().Position(), [&] { return holds(litter); }, 25));
    ASSERT_TRUE(run.StepUntil([&] { return !run.Seat(1)->IsDirty(); }, 3));
    EXPECT_EQ(run.player->Inventory->Version(), ItemVersion::Trash);
    TrashCan* bin = run.game->GetClosestTrashCan(run.At());
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(run.SteerTo(
        bin->GetTransform().Position(), [&] { return FilmSetRun::Inside(*bin->trigger, run.player); }, 25));
    ASSERT_TRUE(run.StepUntil([&] { return run.player->Inventory->IsEmpty(); }, 4))
        << "the litter is in the bin";
    EXPECT_FALSE(run.Seat(1)->IsDirty()) << "clean again, so it is given out again";

    // The takings.
    ResourceStack& cash = *run.counter->cashStack;
    ASSERT_FALSE(cash.IsEmpty());
    const uint64_t before = run.Cash();
    ASSERT_TRUE(run.SteerTo(
        cash.GetTransform().Position(), [&] { return holds(*cash.Trigger); }, 25));
    ASSERT_TRUE(run.StepUntil([&] { return cash.IsEmpty(); }, 6));
    run.scene->Step(1.0);
    EXPECT_GT(run.Cash(), before);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
