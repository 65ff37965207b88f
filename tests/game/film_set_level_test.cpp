// The film set of the cinema level, played as a new player plays it: the stick steers the
// player to the starting cash, onto the first camera's site and into the camera's zone.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/items/movie_disc.h"
#include "game/items/stack/resource_stack.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

// The preference store belongs to the fixture and not to a run, so what one run saves is there for
// the next one in the same test.
struct FilmSetLevelTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(FilmSetLevelTest, ANewGameShowsOnlyTheFirstCamerasSite) {
    FilmSetRun run(data, prefs);
    ASSERT_NE(run.set, nullptr);
    ASSERT_EQ(run.set->Factories.size(), 3u);
    // Gives the first site time to grow to full size; the scale check below expects the growth to
    // be finished.
    run.scene->Step(2.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(run.Camera(k)->IsBuilt());
        // The number behind each movie type equals the camera's place in the chain, counted from
        // 1.
        EXPECT_EQ(static_cast<int>(run.Camera(k)->movieType), k);
        ASSERT_NE(run.Camera(k)->RenderTex(), nullptr);
        EXPECT_EQ(run.Camera(k)->RenderTex()->Size(), glm::vec2(630, 300));
        EXPECT_FALSE(run.Camera(k)->shootingCamera->IsEnabled()) << "nothing is filmed while off";
    }
    ResourceReceiver* first = run.Site(1)->receiver.Get();
    EXPECT_EQ(first->SaveFileIdentifier(), "Shooting_Camera_Builder_One");
    EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().x, 1.0f) << "grown in";
    EXPECT_EQ(first->priceText->Text(), "20");
    EXPECT_EQ(first->nameText->Text(), "Film Camera");
    EXPECT_FLOAT_EQ(run.Site(2)->receiver->GetTransform().LocalScale().x, 0.0f) << "locked behind camera 1";
}

// The first run lives in its own block so that it is gone before the second starts. The two values
// kept outside carry what the restart has to reproduce.
TEST_F(FilmSetLevelTest, CashBuildsTheFirstCameraWhichShootsDiscsThatARestartKeeps) {
    uint64_t cashAfterBuild = 0;
    int discs = 0;
    {
        FilmSetRun run(data, prefs);
        run.scene->Step(2.0);
        ResourceStack* cash = run.game->startingCashPile.Get();
        ASSERT_NE(cash, nullptr);
        // Steering stops once the pile's zone holds something, or fails after 10 seconds. The zone
        // may be missing, so it is tested before its contents.
        ASSERT_TRUE(run.SteerTo(
            cash->GetTransform().Position(), [&] { return cash->Trigger && !cash->Trigger->Objects.empty(); },
            10));
        run.scene->Step(3.0);
        ASSERT_TRUE(cash->IsEmpty()) << "the starting cash is picked up";
        // Read after the pickup, so the difference further down is the price alone: 20, the same
        // number the site's label shows.
        const uint64_t before = run.Cash();
        Builder* site = run.Site(1);
        ShootingCamera* camera = run.Camera(1);
        ASSERT_TRUE(run.SteerTo(
            site->GetTransform().Position(),
            [&] { return FilmSetRun::Inside(*site->receiver->trigger, run.player); }, 25));
        // The player stays on the site while the payment runs; arriving there does not build the
        // camera at once.
        run.scene->Step(2.0);
        ASSERT_TRUE(camera->IsBuilt()) << "paid " << site->receiver->CurrentAmount();
        EXPECT_EQ(before - run.Cash(), 20u) << "the first camera's price";
        EXPECT_FALSE(site->GetNode().IsActiveSelf());
        cashAfterBuild = run.Cash();
        run.scene->Step(1.5);
        EXPECT_TRUE(run.Camera(2)->prerequisiteIsBuilt) << "the next camera's site opens";
        EXPECT_FLOAT_EQ(run.Site(2)->receiver->GetTransform().LocalScale().x, 1.0f);

        PlayerTrigger* zone = camera->trigger.Get();
        ASSERT_TRUE(run.SteerTo(
            zone->GetTransform().Position(), [&] { return FilmSetRun::Inside(*zone, run.player); }, 10));
        // Steering already stood still for 0.4 seconds at its end, so this makes 5 seconds in the
        // zone, enough for two takes of at most 2.1.
        run.scene->Step(4.6);
        discs = camera->Factory->ItemCount();
        EXPECT_GE(discs, 2) << "one disc every two seconds";
        camera->Factory->Each([](Item& item) {
            auto* disc = dynamic_cast<MovieDisc*>(&item);
            // Returns from the lambda only and not from the test, but that still keeps the next
            // line from reading a null disc.
            ASSERT_NE(disc, nullptr);
            EXPECT_EQ(disc->type, MovieType::InferiorMan);
        });
        // Walking off ends the take.
        ASSERT_TRUE(run.SteerTo(
            run.Site(1)->GetTransform().Position() + glm::vec3(3, 0, 0),
            [&] { return !FilmSetRun::Inside(*zone, run.player); }, 5));
        // Counted again because a take may have finished on the way out. The three seconds after
        // it are longer than one take, so a camera still running would add a disc.
        discs = camera->Factory->ItemCount();
        run.scene->Step(3.0);
        EXPECT_EQ(camera->Factory->ItemCount(), discs);
        // Saved by hand before the block ends, since the second run reads its state from the
        // store.
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    // The store now has a document for this level, so the kit neither writes its own nor drops the
    // starting cash again. The cash can therefore match exactly.
    FilmSetRun again(data, prefs);
    again.scene->Step(2.0);
    EXPECT_TRUE(again.Camera(1)->IsBuilt());
    EXPECT_EQ(again.Camera(1)->Level(), 1);
    EXPECT_EQ(again.Cash(), cashAfterBuild);
    EXPECT_EQ(again.Camera(1)->Factory->ItemCount(), discs);
    EXPECT_FALSE(again.Site(1)->GetNode().IsActiveSelf());
    EXPECT_TRUE(again.Camera(2)->prerequisiteIsBuilt);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
