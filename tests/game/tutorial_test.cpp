// The guided first game on the cinema level: the director's stage index, its record, its gates,
// and the first stages played through the stick as a new player plays them.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/core/save/save_manager.h"
#include "game/economy/upgrade_info.h"
#include "game/items/stack/resource_stack.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/tutorial/tutorial.h"
#include "tests/game/film_set_test_kit.h"
#include "tests/game/shipping_test_kit.h"
#include "tests/game/tutorial_test_kit.h"

namespace mq::test {
namespace {

// Each test builds its run inside the test body, so the run is gone before the library and the
// store it was built on, which belong to the fixture. The store lives in memory and starts empty,
// so a test that wants a saved stage has to seed it before it builds the run.
struct TutorialTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;

    // Asks for activity in the whole hierarchy, so a hint under a hidden parent counts as hidden.
    // A missing manager or hint also reads as not shown, which lets tests call this at any point
    // without checking for null first.
    static bool HintShown() {
        const UIManager* ui = UIManager::Instance();
        const UiText* hint = ui ? ui->TutorialHint.Get() : nullptr;
        return hint && hint->GetNode().IsActiveInHierarchy();
    }
};

TEST_F(TutorialTest, ANewGameStartsAtTheFirstStageWithItsHintAndArrow) {
    // Nothing has been written to the store yet, so the tutorial has no record to read and has to
    // come up at stage 0 by itself.
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    run.scene->Step(1.0);
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->Stage(), 0);
    EXPECT_EQ(tutorial->GetSaveFile().Stage, 0);
    EXPECT_TRUE(HintShown());
    EXPECT_EQ(UIManager::Instance()->TutorialHint->Text(), tutorial->initialInvestmentStage.Hint);
    ASSERT_TRUE(tutorial->arrow);
    EXPECT_TRUE(tutorial->arrow->VisualsShown());
    EXPECT_EQ(tutorial->arrow->Target(), &run.game->startingCashPile->GetNode());
    // At stage 0 the arrow leads to the cash pile, so no builder may be open yet, not even the one
    // the next stage will use.
    for (const Ref<Builder>& site : run.game->Builders)
        EXPECT_FALSE(site->IsActive()) << site->SearchName() << " waits for its stage";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// A saved index outside the twenty stages loads the nearest sane one and says so.
TEST_F(TutorialTest, SavedStagesOutsideTheListLoadAsFreshOrComplete) {
    // -3 lies below the first index and becomes 0. 25 lies past the end and becomes STAGE_COUNT,
    // which is one past the last index and stands for a finished tutorial.
    const struct { int saved, loaded; } cases[] = {{-3, 0}, {25, Tutorial::STAGE_COUNT}};
    for (const auto& c : cases) {
        // Each case gets its own store and its own capture, so the second case can't pass on the
        // message that the first one logged.
        PrefStore store = PrefStore::OpenInMemory();
        SeedTutorial(store, c.saved);
        LogCapture capture;
        FilmSetRun run(data, store, FilmSetRun::TUTORIAL_FROM_SAVE);
        run.scene->Step(0.5);
        ASSERT_NE(Tutorial::Instance(), nullptr);
        EXPECT_EQ(Tutorial::Instance()->Stage(), c.loaded) << "saved " << c.saved;
        EXPECT_NE(capture.Text().find("Tutorial: saved stage " + std::to_string(c.saved)), std::string::npos)
            << capture.Text();
        // The hint follows from the loaded index: shown for 0, hidden for STAGE_COUNT, where there
        // is no stage left to describe.
        EXPECT_EQ(HintShown(), c.loaded < Tutorial::STAGE_COUNT);
    }
}

TEST_F(TutorialTest, AGameSavedMidTutorialResumesThatStageWithOnlyItsSiteOpen) {
    SeedTutorial(prefs, 9); // building the shipping counter
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    run.scene->Step(1.0);
    ASSERT_EQ(Tutorial::Instance()->Stage(), 9);
    Builder* shipping = run.SiteNamed("Shipping_Counter_Builder");
    ASSERT_NE(shipping, nullptr);
    EXPECT_TRUE(shipping->IsActive());
    // The either-or lets one loop cover the whole list: the shipping site passes by identity, and
    // any other site passes only while inactive.
    for (const Ref<Builder>& site : run.game->Builders) {
        EXPECT_TRUE(site.Get() == shipping || !site->IsActive()) << site->SearchName();
    }
    EXPECT_EQ(Tutorial::Instance()->arrow->Target(), &shipping->GetNode());
}

TEST_F(TutorialTest, TheLastStageOpensEverythingSavesAndALoadEndsItOnce) {
    // STAGE_COUNT - 1 is the last valid index, so a single Skip() takes the tutorial to its end.
    SeedTutorial(prefs, Tutorial::STAGE_COUNT - 1);
    {
        // The inner scope destroys this run before the second one is built, so what the second run
        // knows of the first can only have come through the store.
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        run.scene->Step(0.5);
        Tutorial* tutorial = Tutorial::Instance();
        int completed = 0, ended = 0;
        Subscription a = tutorial->onTutorialComplete.Subscribe([&] { ++completed; });
        Subscription b = tutorial->TutorialStateLoad.Subscribe([&] { ++ended; });
        // Wiping the store after the load means the key looked for below must have been written by
        // a save that came later, not left over from the seeding.
        prefs.DeleteAll();
        tutorial->Skip();
        EXPECT_TRUE(tutorial->IsComplete());
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(ended, 2) << "once as the end is applied and once after";
        EXPECT_FALSE(HintShown());
        EXPECT_FALSE(tutorial->arrow->GetNode().IsActiveSelf());
        EXPECT_TRUE(prefs.HasKey(SaveManager::GetKey(CINEMA_LEVEL))) << "saved at once";
    }
    FilmSetRun again(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    // Checked before the first step of the new run: the finished state comes from loading the
    // record, not from playing a stage again. The step that follows must not bring the hint back.
    ASSERT_TRUE(tutorial->IsComplete());
    again.scene->Step(0.5);
    EXPECT_EQ(tutorial->CurrentStage(), nullptr);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// Levels bought before the stage count from one less, so three upgrades are three purchases.
TEST(TutorialValueUpgradeStage, CountsFromOneLessThanTheLevelsBought) {
    UpgradeInfo capacity, income, speed;
    // Capacity enters with one level already bought and the count still starts at 0. Income and
    // speed are then the first two purchases, and capacity's upgrade is the third, the one that
    // completes the stage.
    capacity.level = 1;
    TutorialValueUpgradeStage stage;
    stage.CameraZoom = false;
    int completions = 0;
    stage.onComplete.Subscribe([&] { ++completions; });
    // The stage is driven by hand here, without a scene: it is loaded with the upgrades to watch,
    // then started, and only then are levels bought.
    stage.OnStageLoad(false, 3, nullptr, nullptr, {&capacity, &income, &speed});
    stage.OnStageStart();
    EXPECT_EQ(stage.LevelsCounted(), 0);
    income.Upgrade();
    speed.Upgrade();
    EXPECT_EQ(completions, 0);
    capacity.Upgrade();
    EXPECT_EQ(completions, 1);
    // A fourth purchase after the goal is met must not raise onComplete again.
    speed.Upgrade();
    EXPECT_EQ(completions, 1) << "a stage completes once";
}

// The first six stages as a new player plays them: the stick alone moves the tutorial on.
TEST_F(TutorialTest, TheStickPlaysTheFirstStagesFromCashToTheFirstSeat) {
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    run.scene->Step(1.0);
    ResourceStack* cash = run.game->startingCashPile.Get();
    // The walk ends once something is inside the pile's trigger. The trigger pointer is tested
    // before its objects are read, so a pile without one just keeps the walk going until it gives
    // up.
    ASSERT_TRUE(run.SteerTo(
        cash->GetTransform().Position(), [&] { return cash->Trigger && !cash->Trigger->Objects.empty(); },
        10));
    run.scene->Step(3.0);
    ASSERT_EQ(tutorial->Stage(), 1) << "the first cash is picked up";
    run.scene->Step(3.0); // the camera shows the site and comes back
    Builder* site = run.Site(1);
    ASSERT_TRUE(run.SteerTo(
        site->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*site->receiver->trigger, run.player); }, 25));
    // Paying for the site takes time, so the scene is stepped up to 40 times by 0.25, 10 in all,
    // and the loop leaves as soon as the stage moves on. If it never does, the assertion below
    // fails instead of the test hanging.
    for (int i = 0; i < 40 && tutorial->Stage() == 1; ++i)
        run.scene->Step(0.25);
    ASSERT_EQ(tutorial->Stage(), 2) << "the camera is bought; cash " << run.Cash();
    ShootingCamera* camera = run.Camera(1);
    ASSERT_TRUE(run.SteerTo(
        camera->trigger->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*camera->trigger, run.player); }, 20));
    // Shooting four discs takes longer than paying, so this wait allows 120 steps of 0.25, which
    // is 30.
    for (int i = 0; i < 120 && tutorial->Stage() == 2; ++i)
        run.scene->Step(0.25);
    ASSERT_EQ(tutorial->Stage(), 3) << "four discs are shot";
    ItemStack* discs = camera->Factory.Get();
    // This walk ends on the stage number and not on standing in a zone, so reaching the discs and
    // moving the tutorial on are proved together and no waiting loop is needed after it.
    ASSERT_TRUE(run.SteerTo(
        discs->GetTransform().Position(), [&] { return tutorial->Stage() == 4; }, 20));
    run.scene->Step(3.0);
    CinemaProjector* projector = run.game->cinemaProjector.Get();
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(run.SteerTo(
        projector->Storage->GetTransform().Position(), [&] { return tutorial->Stage() == 5; }, 25));
    run.scene->Step(3.0);
    Builder* chair = run.SiteNamed("Chair_Builder");
    ASSERT_NE(chair, nullptr);
    EXPECT_TRUE(chair->IsActive());
    ASSERT_TRUE(run.SteerTo(
        chair->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*chair->receiver->trigger, run.player); }, 30));
    for (int i = 0; i < 40 && tutorial->Stage() == 5; ++i)
        run.scene->Step(0.25);
    ASSERT_EQ(tutorial->Stage(), 6) << "the seat is bought; cash " << run.Cash();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// Before stage 15 a truck takes a single box, so the truck stage is one box's walk.
TEST_F(TutorialTest, TheTruckStageWaitsForOneBoxOnTheTruckDockedAtItsStart) {
    // Records are JSON text held as strings inside the JSON document, hence the escaped quotes.
    // The shipping record at level 1 gives the run a built counter, which the truck stage needs.
    prefs.SetString(SaveManager::GetKey(CINEMA_LEVEL),
                    R"({"Data":{"__Tutorial":"{\"Stage\":14}","Bld_Shipping":"{\"Level\":1}"}})");
    ShippingRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_TRUE(run.WaitDocked(30));
    ShippingTruck* truck = run.Truck();
    EXPECT_EQ(truck->stackSize, 1);
    run.scene->Step(4.0); // the camera shows the truck and comes back
    EXPECT_EQ(tutorial->arrow->Target(), &truck->Storage->GetNode());

    run.PutBoxes(1);
    const BaseInventory* carried = run.player->Inventory.Get();
    ASSERT_TRUE(run.SteerInto(*run.counter->OutputStack->Trigger, 20));
    run.scene->Step(0.5);
    // The player must hold exactly the one box before going to the truck, so a failure here points
    // to the counter and one further down to the truck.
    ASSERT_EQ(carried->ItemCount(), 1);
    ASSERT_TRUE(run.SteerInto(*truck->Storage->Trigger, 20));
    for (int i = 0; i < 20 && tutorial->Stage() == 14; ++i)
        run.scene->Step(0.25);
    EXPECT_EQ(tutorial->Stage(), 15);
    // One box fills a truck whose stackSize is 1, so it has paid by the time the stage moves on.
    EXPECT_TRUE(truck->HasPaid());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
