// Tutorial stages resumed from a save on the cinema level and played on through the stick.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/tutorial/tutorial.h"
#include "tests/game/shipping_test_kit.h"
#include "tests/game/tutorial_test_kit.h"

namespace mq::test {
namespace {

struct TutorialResumedPlay : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

// The hall moves its seat site when it starts; the seat stage must still hear the purchase.
TEST_F(TutorialResumedPlay, TheSeatStageResumedFromASaveEndsWhenTheSeatIsBought) {
    SeedTutorial(
        prefs, 5,
        {FIRST_CAMERA_BUILT, {"__Resource_Manager", R"({"Resources":{"Cash":{"Amount":30,"Limit":0}}})"}});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    run.scene->Step(4.0); // the camera shows the site and comes back
    ASSERT_EQ(tutorial->Stage(), 5);
    Builder* chair = run.SiteNamed("Chair_Builder");
    ASSERT_NE(chair, nullptr);
    ASSERT_TRUE(chair->IsActive());
    ASSERT_TRUE(run.SteerTo(
        chair->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*chair->receiver->trigger, run.player); }, 30));
    for (int i = 0; i < 40 && tutorial->Stage() == 5; ++i)
        run.scene->Step(0.25);
    EXPECT_EQ(tutorial->Stage(), 6) << "cash " << run.Cash();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// Discs still in hand when four are placed are no box: packing and the pick-up wait for one.
TEST_F(TutorialResumedPlay, DiscsLeftInHandPassNeitherThePackingNorTheBoxPickUp) {
    SeedTutorial(prefs, 11, {FIRST_CAMERA_BUILT, SHIPPING_BUILT});
    ShippingRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    ASSERT_NE(tutorial, nullptr);
    run.scene->Step(4.0); // the camera shows the pile and comes back
    ASSERT_EQ(tutorial->Stage(), 11);

    const BaseInventory* carried = run.player->Inventory.Get();
    // More discs in hand than the stage asks to place: one is still carried when it completes.
    ItemStack* lens = run.Camera(1)->Factory.Get();
    for (int i = 0; i < 5; ++i)
        lens->CreateObject(*run.disc, nullptr, false);
    ASSERT_TRUE(run.SteerInto(*lens->Trigger, 25));
    for (int i = 0; i < 20 && carried->ItemCount() < 5; ++i)
        run.scene->Step(0.25);
    ASSERT_EQ(carried->ItemCount(), 5);
    ASSERT_TRUE(run.SteerInto(*run.counter->InputStack->Trigger, 25));
    for (int i = 0; i < 40 && tutorial->Stage() == 11; ++i)
        run.scene->Step(0.05);
    ASSERT_EQ(tutorial->Stage(), 12) << "four discs are placed";
    run.scene->Step(0.5);
    EXPECT_EQ(run.counter->OutputStack->ItemCount(), 0);
    EXPECT_EQ(tutorial->Stage(), 12) << "no box is packed yet";

    // Packing at the counter makes the box; the box picked up, not a disc, ends the pick-up.
    ASSERT_TRUE(run.SteerTo(
        run.counter->trigger->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*run.counter->trigger, run.player); }, 25));
    for (int i = 0; i < 120 && tutorial->Stage() == 12; ++i)
        run.scene->Step(0.25);
    ASSERT_EQ(tutorial->Stage(), 13) << "a box is packed";
    EXPECT_GE(run.counter->OutputStack->ItemCount(), 1);
    ASSERT_TRUE(run.SteerInto(*run.counter->OutputStack->Trigger, 25));
    for (int i = 0; i < 20 && tutorial->Stage() == 13; ++i)
        run.scene->Step(0.25);
    EXPECT_EQ(tutorial->Stage(), 14);
    EXPECT_TRUE(carried->IsValidItem(ItemVersion::Box));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
