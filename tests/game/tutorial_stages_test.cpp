// Each kind of tutorial stage on the cinema level, started from a saved index: what completes
// it, what does not, and what it counts as already done when it starts.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/characters/customer/customer_queue.h"
#include "game/cinema/hall/cinema.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/item_manager.h"
#include "tests/game/tutorial_test_kit.h"

namespace mq::test {
namespace {

struct TutorialStageTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;

    static const Item& Template(ItemVersion version) {
        return *ItemManager::Instance()->GetItemTemplate(version);
    }
    static void Carry(FilmSetRun& run, ItemVersion version, int count) {
        for (int i = 0; i < count; ++i)
            run.player->Inventory->Create(Template(version));
    }
    static void Put(ItemStack& pile, ItemVersion version, int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_NE(pile.CreateObject(Template(version), nullptr, false), nullptr);
    }
    static int Stage() { return Tutorial::Instance()->Stage(); }
    // Steps until the tutorial has left `stage` or `seconds` pass.
    static void WaitPast(FilmSetRun& run, int stage, float seconds) {
        for (int frame = 0; Stage() == stage && frame * FILM_STEP < seconds; ++frame)
            run.scene->StepFrame(FILM_STEP);
    }
    // Walks onto a pile's zone, with the player's carried pile inside it.
    static bool SteerOnto(FilmSetRun& run, const InvTrigger& zone) {
        const BaseInventory* carried = run.player->Inventory.Get();
        const auto& on = zone.Objects;
        return run.SteerTo(
            zone.GetTransform().Position(),
            [&] { return std::find(on.begin(), on.end(), carried) != on.end(); }, 25);
    }
};

// A build stage whose site was bought before the restart has nothing left to ask.
TEST_F(TutorialStageTest, ABuildStageWhoseBuildingStandsCompletesAsItStarts) {
    const struct {
        int stage;
        std::pair<std::string, std::string> built;
    } cases[] = {{1, FIRST_CAMERA_BUILT}, {9, SHIPPING_BUILT}};
    for (const auto& c : cases) {
        PrefStore store = PrefStore::OpenInMemory();
        SeedTutorial(store, c.stage, {FIRST_CAMERA_BUILT, c.built});
        FilmSetRun run(data, store, FilmSetRun::TUTORIAL_FROM_SAVE);
        run.scene->Step(0.2);
        EXPECT_EQ(Stage(), c.stage + 1) << c.built.first;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// Shooting four discs: the camera's pile counts, and so do discs the player already carries,
// but not a load of another kind.
TEST_F(TutorialStageTest, TheShootingStageCountsThePileWithTheDiscsAlreadyCarried) {
    const struct {
        ItemVersion carried;
        int carriedCount, doneAtPile;
    } cases[] = {{ItemVersion::None, 0, 4},
                 {ItemVersion::MovieDisc, 2, 2},
                 {ItemVersion::MovieDisc, 4, 0},
                 {ItemVersion::Popcorn, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.carriedCount) + " carried of kind " +
                     std::to_string(static_cast<int>(c.carried)));
        PrefStore store = PrefStore::OpenInMemory();
        SeedTutorial(store, 2, {FIRST_CAMERA_BUILT});
        FilmSetRun run(data, store, FilmSetRun::TUTORIAL_FROM_SAVE);
        Carry(run, c.carried, c.carriedCount);
        run.scene->Step(0.2);
        ItemStack& pile = *run.Camera(1)->Factory;
        for (int onPile = 0; onPile < c.doneAtPile; ++onPile) {
            EXPECT_EQ(Stage(), 2) << onPile << " on the pile";
            Put(pile, ItemVersion::MovieDisc, 1);
        }
        EXPECT_GT(Stage(), 2) << c.doneAtPile << " on the pile";
    }
}

// Picking up four discs: the stage ends on the change that brings the load to four, and a
// player who carries them already when it starts is done at once.
TEST_F(TutorialStageTest, ThePickUpStageEndsAsTheLoadReachesItsCount) {
    const struct {
        int onPile, carried;
        bool done;
    } cases[] = {{4, 0, true}, {3, 0, false}, {0, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.onPile) + " on the pile, " + std::to_string(c.carried) + " carried");
        PrefStore store = PrefStore::OpenInMemory();
        SeedTutorial(store, 3, {FIRST_CAMERA_BUILT});
        FilmSetRun run(data, store, FilmSetRun::TUTORIAL_FROM_SAVE);
        Carry(run, ItemVersion::MovieDisc, c.carried);
        ItemStack& pile = *run.Camera(1)->Factory;
        Put(pile, ItemVersion::MovieDisc, c.onPile);
        int loadAtTheEnd = -1;
        Subscription s = Tutorial::Instance()->onStageComplete.Subscribe(
            [&] { loadAtTheEnd = run.player->Inventory->ItemCount(); });
        run.scene->Step(0.2);
        if (c.onPile > 0) {
            ASSERT_TRUE(SteerOnto(run, *pile.Trigger));
        }
        WaitPast(run, 3, 3);
        EXPECT_EQ(Stage(), c.done ? 4 : 3);
        if (c.done) {
            EXPECT_EQ(loadAtTheEnd, 4);
        }
        EXPECT_EQ(run.player->Inventory->ItemCount(), c.onPile + c.carried) << "everything is picked up";
    }
}

// Bringing four discs to the packing counter: fewer leave the stage waiting; discs already on
// its pile at a restart count at once.
TEST_F(TutorialStageTest, ThePlacingStageWaitsForItsCountOnThePile) {
    const struct {
        int carried, onPile;
        bool done;
    } cases[] = {{4, 0, true}, {3, 0, false}, {0, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.carried) + " carried, " + std::to_string(c.onPile) + " on the pile");
        PrefStore store = PrefStore::OpenInMemory();
        SeedTutorial(store, 11, {FIRST_CAMERA_BUILT, SHIPPING_BUILT});
        FilmSetRun run(data, store, FilmSetRun::TUTORIAL_FROM_SAVE);
        ItemStack& input = *run.game->shippingCounter->InputStack;
        Carry(run, ItemVersion::MovieDisc, c.carried);
        Put(input, ItemVersion::MovieDisc, c.onPile);
        run.scene->Step(0.2);
        if (c.carried > 0) {
            ASSERT_TRUE(SteerOnto(run, *input.Trigger));
        }
        WaitPast(run, 11, 3);
        EXPECT_EQ(Stage(), c.done ? 12 : 11);
        EXPECT_EQ(input.ItemCount(), c.carried + c.onPile);
    }
}

// The free time after the first ticket ends when the camera's upgrade is bought; buying a seat
// at the site it leaves open does not end it.
TEST_F(TutorialStageTest, TheFreeTimeStageEndsWhenItsPadIsUsed) {
    SeedTutorial(prefs, 8, {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    run.balance->Give(ResourceType::Cash, uint64_t{5000});
    run.scene->Step(3.0); // the camera shows the pad and comes back
    Builder* seats = nullptr;
    UpgradeObject* pad = nullptr;
    for (const Ref<Builder>& site : run.game->Builders)
        if (site->SearchName() == "Chair_Builder") seats = site.Get();
    for (const Ref<UpgradeObject>& p : run.game->UpgradeObjects)
        if (p->SearchName() == "Shooting_Camera_Upgrade_One") pad = p.Get();
    ASSERT_TRUE(seats && pad);
    ASSERT_TRUE(seats->IsActive() && pad->IsActive());

    const Building* second = seats->building.Get();
    ASSERT_TRUE(run.SteerTo(
        seats->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*seats->receiver->trigger, run.player); }, 25));
    for (int i = 0; i < 40 && !second->IsBuilt(); ++i)
        run.scene->Step(0.25);
    ASSERT_TRUE(second->IsBuilt()) << "the second seat is bought";
    EXPECT_EQ(Stage(), 8);

    const int level = pad->Upgradable()->Level();
    ASSERT_TRUE(run.SteerTo(
        pad->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*pad->receiver->trigger, run.player); }, 25));
    WaitPast(run, 8, 10);
    EXPECT_EQ(Stage(), 9);
    run.scene->Step(1.0); // the last bundles land
    EXPECT_EQ(pad->Upgradable()->Level(), level + 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// The cinema opens: the camera glides to the first customer in line, with the arrow over them,
// and the stage ends as the camera comes back; the ticket stage then ends when that customer
// is served at the counter.
TEST_F(TutorialStageTest, TheFirstCustomerIsShownAndThenSoldATicket) {
    SeedTutorial(prefs, 6, {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    const CameraManager* rig = CameraManager::Instance();
    const CustomerQueue* line = Cinema::Instance()->CustomerQueue.Get();
    double glideAt = -1, doneAt = -1;
    CinemaCustomer* first = nullptr;
    Subscription s = tutorial->onStageComplete.Subscribe([&] {
        if (doneAt < 0) doneAt = run.scene->Time();
    });
    for (int frame = 0; frame * FILM_STEP < 15 && doneAt < 0; ++frame) {
        run.scene->StepFrame(FILM_STEP);
        if (glideAt < 0 && rig->IsInputLocked()) {
            glideAt = run.scene->Time();
            first = line->FirstCustomer();
            ASSERT_NE(first, nullptr);
            run.scene->StepFrame(FILM_STEP);
            EXPECT_EQ(tutorial->arrow->Target(), &first->GetNode());
        }
    }
    ASSERT_GE(glideAt, 0) << "the camera shows the first customer";
    ASSERT_GE(doneAt, 0);
    EXPECT_GE(doneAt - glideAt, tutorial->customerLock.CameraLockDuration) << "done as the camera comes back";
    EXPECT_EQ(Stage(), 7);

    run.scene->Step(0.5);
    EXPECT_EQ(tutorial->arrow->Target(), &run.game->cinemaCounter->GetNode());
    const PlayerTrigger& desk = *run.game->cinemaCounter->trigger;
    ASSERT_TRUE(run.SteerTo(
        desk.GetTransform().Position(), [&] { return FilmSetRun::Inside(desk, run.player); }, 25));
    WaitPast(run, 7, 8);
    EXPECT_EQ(Stage(), 8);
    EXPECT_TRUE(first->HasTicket);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// Without the camera's glide the customer stage would wait for a glide that never comes; it
// ends as the first customer gets in line.
TEST_F(TutorialStageTest, WithoutAGlideTheCustomerStageEndsWhenTheFirstCustomerIsInLine) {
    SeedTutorial(prefs, 6, {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial::Instance()->customerLock.CameraZoom = false;
    const CustomerQueue* line = Cinema::Instance()->CustomerQueue.Get();
    bool glided = false;
    int framesInLine = 0;
    for (int frame = 0; frame * FILM_STEP < 10 && Stage() == 6; ++frame) {
        run.scene->StepFrame(FILM_STEP);
        glided = glided || CameraManager::Instance()->IsInputLocked();
        if (line->FirstCustomer()) ++framesInLine;
    }
    EXPECT_EQ(Stage(), 7);
    EXPECT_GE(framesInLine, 1);
    EXPECT_LE(framesInLine, 2) << "the stage looks at the line every frame";
    EXPECT_FALSE(glided);
}

// A game saved while the first cash was still on its way, part on the pile: only the rest is
// put out, so the stage can be finished.
TEST_F(TutorialStageTest, TheFirstCashStageRestartedWithSomeCashOnThePileIsMadeWhole) {
    SeedTutorial(prefs, 0);
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    ResourceStack& pile = *run.game->startingCashPile;
    const uint64_t wanted = Tutorial::Instance()->initialInvestmentStage.cashSpawnAmount;
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(pile.CreateObject(*pile.BundleTemplate(), nullptr, false), nullptr);
    ASSERT_TRUE(run.PickUpStartingCash());
    run.scene->Step(1.0);
    EXPECT_EQ(Stage(), 1);
    EXPECT_EQ(run.Cash(), wanted);
}

} // namespace
} // namespace mq::test
