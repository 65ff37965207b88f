// The ticket counter on the cinema level: the player's standing ring, snacks by the counter's
// level, the price paid onto the cash pile, the ticket, the customer sent to its seat, the
// waiting head's mood, the machines appearing, and the staff from level 2.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/characters/player/interaction_display.h"
#include "game/presentation/effects/particle_controller.h"
#include "tests/game/cinema/hall_test_kit.h"

namespace mq {
namespace {

// Each test gets its own cinema on an in-memory store, with the doors shut after a first short
// step so that only the customers it spawns join the line. The helpers set up a sale in order:
// seats and counter level first, then a customer walked to its place, then, at level 1, the player
// put in the desk's zone. Results are read from the customer, its seat and the cash pile. The run
// is declared last, so it is destroyed before the data, store and log it was built with.
struct CounterTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    std::unique_ptr<test::HallRun> run;

    void SetUp() override {
        run = std::make_unique<test::HallRun>(data, prefs);
        run->scene->Step(0.05);
        run->hall->reachedRequireTutorialStage = false;
    }
    // Climbs one upgrade at a time, so what each level unlocks happens on the way. It never lowers
    // the level, and does nothing if the counter is already there.
    void LevelUp(int level) const {
        while (run->counter->Level() < level)
            run->counter->Upgrade();
    }
    // A customer at the head of the line, arrived, wanting these snacks.
    CinemaCustomer* Head(int cola, int popcorn) const {
        // The requests are overwritten before another frame runs. The customer is at the head only
        // if the line was empty; a second call returns the one standing behind.
        CinemaCustomer* c = run->hall->SpawnCustomer();
        c->ColaRequest = cola;
        c->PopcornRequest = popcorn;
        EXPECT_TRUE(run->StepUntil([c] { return c->IsOnTarget; }, 15));
        return c;
    }
    // Puts the player straight onto the zone without the stick, then gives the zone 0.4 s to
    // notice. That time already counts towards the ring.
    void StandInZone() const {
        run->player->GetTransform().SetPosition(run->counter->trigger->GetTransform().Position());
        run->scene->Step(0.4);
    }
    // The pile holds one item per unit of money, so its count compares directly with a price.
    uint64_t CashOnPile() const { return static_cast<uint64_t>(run->counter->cashStack->ItemCount()); }
    const CinemaCounterConfig& Prices() const { return run->counter->CounterConfig(); }
};

TEST_F(CounterTest, AtLevelOneTheStandingPlayerSellsATicketAtItsPriceAndTheCustomerTakesTheFirstFreeSeat) {
    run->BuildSeats(2);
    CinemaCustomer* c = Head(2, 2);
    CinemaCustomer* next = Head(0, 0);
    int tickets = 0;
    c->onTicketReceived.Subscribe([&] { ++tickets; });
    StandInZone();
    EXPECT_TRUE(run->player->InteractionDisplay->IsShown()) << "the ring fills";
    // With the 0.4 s from StandInZone the player has now stood for about 1.9 s, still short of a
    // full ring.
    run->scene->Step(1.5);
    EXPECT_FALSE(c->HasPaid) << "not before the ring is full";
    ASSERT_TRUE(run->StepUntil([&] { return c->HasTicket; }, 3));
    EXPECT_EQ(tickets, 1);
    EXPECT_TRUE(c->HasPaid);
    EXPECT_EQ(CashOnPile(), Prices().TicketPrice) << "a ticket and nothing else";
    EXPECT_EQ(c->Inventory->ItemCount(), 0) << "no snacks at level 1";
    EXPECT_FALSE(run->counter->colaObject->IsActiveSelf());
    EXPECT_FALSE(run->counter->popcornObject->IsActiveSelf());
    EXPECT_EQ(run->Seat(1)->CurrentCustomer(), c) << "sent to the first free seat";
    EXPECT_FALSE(c->IsInQueue);
    EXPECT_EQ(run->line->FirstCustomer(), next) << "the line moved up";
    ASSERT_TRUE(run->StepUntil([&] { return next->HasTicket; }, 6)) << "a new ring for the next one";
    EXPECT_EQ(run->Seat(2)->CurrentCustomer(), next);
    EXPECT_EQ(CashOnPile(), 2 * Prices().TicketPrice);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// What the customer asks for, then what it should be given. At level 5, a request for 1 cola and 2
// popcorn yields 0 and 2, since only popcorn is unlocked.
struct SaleCase {
    int level, cola, popcorn;
    int colaHanded, popcornHanded;
};

class CounterSales : public CounterTest, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(CounterSales, HandOverTheUnlockedSnacksAndChargeForWhatTheCustomerHolds) {
    const SaleCase& s = GetParam();
    run->BuildSeats(1);
    LevelUp(s.level);
    // Staffed from level 2: nobody needs to stand at the desk.
    CinemaCustomer* c = Head(s.cola, s.popcorn);
    if (s.level < 2) StandInZone();
    ASSERT_TRUE(run->StepUntil([&] { return c->HasTicket; }, 12));
    // Snacks move from the customer to its seat when it sits down, so both places are added up and
    // the check holds wherever they are.
    EXPECT_EQ(c->Holding(ItemVersion::Cola) + run->Seat(1)->ColaStack->ItemCount(), s.colaHanded);
    EXPECT_EQ(c->Holding(ItemVersion::Popcorn) + run->Seat(1)->PopcornStack->ItemCount(), s.popcornHanded);
    // Only what was handed over is charged: at level 10 with 1 cola and 2 popcorn, the pile is the
    // ticket plus one cola price and two popcorn prices.
    EXPECT_EQ(CashOnPile(), Prices().TicketPrice + s.colaHanded * Prices().ColaPrice +
                                s.popcornHanded * Prices().PopcornPrice);
    EXPECT_EQ(run->counter->ColaUnlocked(), s.level >= 10);
    EXPECT_EQ(run->counter->PopcornUnlocked(), s.level >= 5);
    EXPECT_EQ(run->counter->popcornObject->IsActiveSelf(), s.level >= 5);
    EXPECT_EQ(run->counter->colaObject->IsActiveSelf(), s.level >= 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, CounterSales,
                         ::testing::Values(SaleCase{1, 2, 2, 0, 0}, SaleCase{5, 1, 2, 0, 2},
                                           SaleCase{10, 1, 2, 1, 2}, SaleCase{10, 0, 0, 0, 0},
                                           SaleCase{4, 2, 2, 0, 0}),
                         [](const auto& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, as in "level5_cola1_popcorn2". The name uses the level
                             // and requests alone, so two cases that differ only in the expected
                             // counts would clash.
                             const SaleCase& s = info.param;
                             return "level" + std::to_string(s.level) + "_cola" + std::to_string(s.cola) +
                                    "_popcorn" + std::to_string(s.popcorn);
                         });

// Seats are changed step by step under one waiting customer, and the short steps between give its
// mood time to follow. A missing seat outranks a missing seller: at first both are lacking, and
// the mood names the seats.
TEST_F(CounterTest, TheWaitingHeadSaysWhyItIsNotServed) {
    CinemaCustomer* c = Head(0, 0);
    run->scene->Step(0.3);
    EXPECT_EQ(c->Mood(), MoodType::NoMoreChairs) << "no seat built, nobody at the desk";
    run->BuildSeats(7);
    run->scene->Step(0.3);
    EXPECT_EQ(c->Mood(), MoodType::NoTickets) << "a free seat, nobody selling";
    for (int k = 1; k <= 7; ++k)
        run->Dirty(k);
    StandInZone();
    EXPECT_EQ(c->Mood(), MoodType::AllChairsDirty) << "seat 8 is unbuilt, so counts as clean";
    EXPECT_FALSE(run->player->InteractionDisplay->IsShown()) << "no sale without a free seat";
    run->Seat(8)->Build(true);
    run->Dirty(8);
    run->scene->Step(0.3);
    EXPECT_EQ(c->Mood(), MoodType::NoMoreChairs) << "every seat built and dirty";
    // The player has stayed in the zone since StandInZone, so this checks that standing there for
    // longer still sells nothing.
    run->scene->Step(3);
    EXPECT_FALSE(c->HasPaid) << "the counter refuses while no clean free seat exists";
    EXPECT_EQ(CashOnPile(), 0u);
}

TEST_F(CounterTest, WalkingThroughTheZoneSellsNothing) {
    run->BuildSeats(1);
    CinemaCustomer* c = Head(0, 0);
    // Walk across the zone through the stick, never stopping.
    const glm::vec3 zone = run->counter->trigger->GetTransform().Position();
    run->player->GetTransform().SetPosition(zone + glm::vec3(-3, 0, 0));
    run->scene->Step(0.3);
    // Drives the real stick: press, drag 200 pixels in the screen direction that leads along +x,
    // and hold. Starting 3 units to the -x side takes the player right through the zone.
    InputState& input = run->scene->Service<InputState>();
    input.PointerDown(MOUSE_POINTER, {400, 300});
    bool crossed = false;
    for (float t = 0; t < 3; t += test::FILM_STEP) {
        input.PointerMove(MOUSE_POINTER,
                          glm::vec2(400, 300) +
                              glm::normalize(test::FilmSetRun::StickToward({1, 0, 0})) * 200.0f);
        run->scene->StepFrame(test::FILM_STEP);
        // Remembers whether the player was ever inside; without it the test would also pass if the
        // path missed the zone.
        crossed |= test::FilmSetRun::Inside(*run->counter->trigger, run->player);
        EXPECT_FALSE(run->player->InteractionDisplay->IsShown());
    }
    input.PointerUp(MOUSE_POINTER, {400, 300});
    EXPECT_TRUE(crossed);
    EXPECT_FALSE(c->HasPaid);
    EXPECT_EQ(c->Mood(), MoodType::NoTickets);
}

TEST_F(CounterTest, ReachingPopcornsLevelShowsItsMachineWithABurstOnce) {
    LevelUp(4);
    ParticleController* effects = run->game->particleController.Get();
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(run->counter->popcornObject->IsActiveSelf());
    int upgrades = 0;
    // Subscribed after LevelUp, so the count covers only the step from level 4 to 5.
    run->counter->onUpgrade.Subscribe([&](int) { ++upgrades; });
    run->counter->Upgrade();
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(run->counter->popcornObject->IsActiveSelf());
    ASSERT_FALSE(effects->buildingVFXParticleSystems.empty());
    EXPECT_TRUE(effects->buildingVFXParticleSystems[0]->IsPlaying());
    const glm::vec3 burst = effects->BuildingParticleTransform->GetTransform().Position();
    EXPECT_LT(glm::length(burst - run->counter->popcornObject->GetTransform().Position()), 1e-3f);
    // The burst has to end before the next upgrade, or one still playing from level 5 could not be
    // told from a new one at level 6.
    run->scene->Step(3);
    EXPECT_FALSE(effects->buildingVFXParticleSystems[0]->IsPlaying());
    run->counter->Upgrade();
    EXPECT_FALSE(effects->buildingVFXParticleSystems[0]->IsPlaying()) << "level 6 unlocks nothing";
    EXPECT_FALSE(run->counter->colaObject->IsActiveSelf());
}

TEST_F(CounterTest, FromLevelTwoTheStaffServesOneCustomerPerDelayAtMost) {
    // One seat per customer, so a lack of seats cannot hold up a sale and the gaps measured come
    // from the staff.
    run->BuildSeats(4);
    LevelUp(2);
    EXPECT_TRUE(run->counter->IsStaffed());
    EXPECT_FALSE(run->counter->trigger->GetNode().IsActiveInHierarchy()) << "the player's zone is off";
    std::vector<CinemaCustomer*> waiting;
    for (int i = 0; i < 4; ++i)
        waiting.push_back(run->hall->SpawnCustomer());
    std::vector<double> sold;
    for (float t = 0; t < 14 && sold.size() < 4; t += test::FILM_STEP) {
        run->scene->StepFrame(test::FILM_STEP);
        // Looks only at the next customer in line order and records at most one sale a frame. Two
        // tickets sold in the same frame would be noted one frame apart and fail the delay check
        // below.
        if (waiting[sold.size()]->HasTicket) sold.push_back(run->scene->Time());
    }
    ASSERT_EQ(sold.size(), 4u);
    const float delay = run->counter->InteractionDelay();
    // Only a lower bound is checked, with 0.02 s allowed because sales are seen at whole frames.
    // The 14 s limit above catches staff that are too slow.
    for (size_t i = 1; i < sold.size(); ++i)
        EXPECT_GE(sold[i] - sold[i - 1], delay - 0.02) << i;
    // These customers keep whatever requests they spawned with, but no snack is unlocked at level
    // 2, so the pile is four ticket prices.
    EXPECT_EQ(CashOnPile(), 4 * Prices().TicketPrice);
}

} // namespace
} // namespace mq
