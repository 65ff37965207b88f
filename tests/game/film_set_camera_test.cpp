// The film set's cameras on the cinema level: the player's takes, the staff's, full piles,
// stamped discs, the chain of sites, the picture and the nearest producer.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/items/movie_disc.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

// The run works on data and prefs by reference, so they are declared before it and outlive it:
// members are destroyed in reverse order.
struct FilmSetCameraTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    std::unique_ptr<FilmSetRun> run;
    std::vector<double> made; // when each product appeared
    std::vector<Item*> items; // what each take produced (null: the pile was full)

    void SetUp() override {
        run = std::make_unique<FilmSetRun>(data, prefs);
        run->scene->Step(1.5);
    }
    // Builds camera k, counted from 1, without any cash. The subscription comes after the build,
    // and cameras built in the same test add to the same two lists.
    ShootingCamera& Build(int k) {
        run->Site(k)->ForceBuild();
        run->scene->Step(0.1);
        ShootingCamera& camera = *run->Camera(k);
        camera.OnCreateItem.Subscribe([this](Item* item) {
            made.push_back(run->scene->Time());
            items.push_back(item);
        });
        return camera;
    }
    // Puts the player straight into the zone without using the stick, then steps 0.3 seconds so
    // the zone can notice and the take can begin.
    void StandIn(PlayerTrigger& zone) {
        run->player->GetTransform().SetPosition(zone.GetTransform().Position());
        run->scene->Step(0.3);
    }
};

TEST_F(FilmSetCameraTest, AStandingPlayerShootsOneDiscAboutEveryTwoSeconds) {
    ShootingCamera& camera = Build(1);
    StandIn(*camera.trigger);
    run->scene->Step(1.0);
    EXPECT_TRUE(camera.IsInteracting());
    EXPECT_TRUE(run->player->InteractionDisplay->IsShown());
    EXPECT_NEAR(run->player->InteractionDisplay->Progress(), camera.NormalizedProgress(), 0.02f);
    EXPECT_TRUE(camera.clapperboard->GetNode().IsActiveSelf());
    run->scene->Step(6.5);
    // About 7.8 seconds have passed since the player was placed. With at most 2.1 seconds a take,
    // that is enough for three.
    ASSERT_GE(made.size(), 3u);
    for (size_t i = 1; i < made.size(); ++i) {
        // The extra 1e-3 absorbs rounding in the summed scene time. The gap may exceed the
        // two-second ring by up to 0.1 seconds.
        EXPECT_GE(made[i] - made[i - 1], 2.0 - 1e-3) << "take " << i;
        EXPECT_LE(made[i] - made[i - 1], 2.1 + 1e-3) << "take " << i;
    }
    EXPECT_EQ(camera.Factory->ItemCount(), static_cast<int>(made.size()));
    // Leaving ends the take; coming back starts the ring from zero.
    run->player->GetTransform().SetPosition(run->Site(1)->GetTransform().Position() + glm::vec3(3, 0, 0));
    run->scene->Step(0.3);
    EXPECT_FALSE(camera.IsInteracting());
    EXPECT_FALSE(run->player->InteractionDisplay->IsShown());
    EXPECT_FALSE(camera.clapperboard->GetNode().IsActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(FilmSetCameraTest, AFullPileStillRingsButMakesNothing) {
    ShootingCamera& camera = Build(1);
    StandIn(*camera.trigger);
    const int limit = camera.Factory->StackLimit.Value();
    ASSERT_GT(limit, 0);
    // Allows the slowest pace of 2.1 seconds for each disc plus a margin: a limit of 10 would step
    // 21.5 seconds.
    run->scene->Step(2.1f * static_cast<float>(limit) + 0.5f);
    ASSERT_EQ(camera.Factory->ItemCount(), limit);
    const size_t takes = items.size();
    // 4.3 seconds is just over two slow takes of 2.1, so at least two more events must arrive,
    // each carrying null because the pile has no room.
    run->scene->Step(4.3);
    ASSERT_GE(items.size(), takes + 2) << "the ring keeps filling";
    for (size_t i = takes; i < items.size(); ++i)
        EXPECT_EQ(items[i], nullptr);
    EXPECT_EQ(camera.Factory->ItemCount(), limit);
}

TEST_F(FilmSetCameraTest, FromLevelTwoTheCameramanShootsAlone) {
    ShootingCamera& camera = Build(1);
    // The player is already in the zone when the upgrade comes, so the checks below show that it
    // takes the running interaction away from them.
    StandIn(*camera.trigger);
    run->scene->Step(0.5);
    UpgradeObject* pad = camera.upgradeObject.Get();
    ASSERT_TRUE(pad->GetNode().IsActiveSelf()) << "the pad opens with the camera";
    pad->ForceUpgrade();
    EXPECT_EQ(camera.Level(), 2);
    EXPECT_TRUE(camera.Staff()->IsOn());
    EXPECT_FALSE(camera.trigger->GetNode().IsActiveSelf());
    EXPECT_FALSE(run->player->InteractionDisplay->IsShown());
    // Drops the times of the player's takes, so that the count below holds the cameraman's alone.
    made.clear();
    // The player stands three units from the site, so the discs that follow cannot be the player's
    // work.
    run->player->GetTransform().SetPosition(run->Site(1)->GetTransform().Position() + glm::vec3(3, 0, 0));
    run->scene->Step(6.1);
    ASSERT_EQ(made.size(), 3u) << "one every " << camera.InteractionDelay() << " s";
    EXPECT_NEAR(made[1] - made[0], camera.InteractionDelay(), 1e-3);
}

TEST_F(FilmSetCameraTest, EachCameraStampsItsMovieOnItsDiscs) {
    Build(1);
    ShootingCamera& second = Build(2);
    EXPECT_EQ(second.movieType, MovieType::Demonzilla);
    StandIn(*second.trigger);
    // Together with the wait in StandIn this makes 4.8 seconds, more than two takes of at most
    // 2.1.
    run->scene->Step(4.5);
    ASSERT_GE(second.Factory->ItemCount(), 2);
    // The cast to a reference throws when an item is not a MovieDisc, so a wrong kind of item
    // fails the test and is not skipped.
    second.Factory->Each(
        [](Item& item) { EXPECT_EQ(dynamic_cast<MovieDisc&>(item).type, MovieType::Demonzilla); });
}

TEST_F(FilmSetCameraTest, EachBuiltCameraOpensTheNextSiteAndTheLastOpensNone) {
    EXPECT_FALSE(run->Camera(2)->prerequisiteIsBuilt);
    Build(1);
    run->scene->Step(1.2);
    EXPECT_TRUE(run->Camera(2)->prerequisiteIsBuilt);
    EXPECT_TRUE(run->Site(2)->receiver->IsLoaded());
    // Building one camera opens just the next site. The third stays closed until the second is
    // built.
    EXPECT_FALSE(run->Camera(3)->prerequisiteIsBuilt);
    Build(2);
    run->scene->Step(1.2);
    EXPECT_TRUE(run->Camera(3)->prerequisiteIsBuilt);
    Build(3);
    run->scene->Step(1.2);
    // The last camera has no next site to refer to, which ends the chain.
    EXPECT_FALSE(run->Camera(3)->nextBuildingBuilder);
}

TEST_F(FilmSetCameraTest, ThePictureIsFilmedOnlyWhileTheCameraIsOnAndIsWipedWhiteEachTime) {
    ShootingCamera& camera = Build(1);
    // Taken as a baseline, since the picture may have been cleared before. The later check then
    // depends on the single turn-on alone.
    const uint64_t clears = camera.RenderTex()->Clears();
    EXPECT_EQ(camera.shootingCamera->Target(), camera.RenderTex());
    camera.TurnCamera(true);
    EXPECT_TRUE(camera.shootingCamera->IsEnabled());
    EXPECT_TRUE(camera.cameraObject->IsActiveSelf());
    // No step lies between turning on and this check, so TurnCamera has to wipe the picture itself
    // and cannot leave it to the next frame.
    EXPECT_EQ(camera.RenderTex()->Clears(), clears + 1);
    EXPECT_EQ(camera.RenderTex()->ClearColour(), glm::vec4(1));
    camera.TurnCamera(false);
    EXPECT_FALSE(camera.shootingCamera->IsEnabled());
    EXPECT_FALSE(camera.cameraObject->IsActiveSelf());
}

TEST_F(FilmSetCameraTest, TheNearestProducerWinsAndTheEarliestBreaksTies) {
    ShootingScene& set = *run->set;
    auto pile = [](const FactoryBuilding& f) { return f.Factory->GetTransform().Position(); };
    auto any = [](const FactoryBuilding&) { return true; };
    // Slightly off the third pile, so the winning distance is small but not zero.
    const glm::vec3 nearThird = run->Camera(3)->Factory->GetTransform().Position() + glm::vec3(0.1f, 0, 0);
    EXPECT_EQ(set.GetClosest(nearThird, pile, any), run->Camera(3));
    // A filter that accepts no factory yields null, even with a pile right beside the point.
    EXPECT_EQ(set.GetClosest(nearThird, pile, [](const FactoryBuilding&) { return false; }), nullptr);
    // With each factory measured at the origin, all distances from (5, 5, 5) are equal, so the
    // first camera in the list must win.
    auto samePoint = [](const FactoryBuilding&) { return glm::vec3(0); };
    EXPECT_EQ(set.GetClosest(glm::vec3(5), samePoint, any), run->Camera(1));
    EXPECT_TRUE(set.allFactoriesAreEmpty());
    ShootingCamera& camera = Build(1);
    StandIn(*camera.trigger);
    // With StandIn's 0.3 this is 2.6 seconds: long enough for one take, too short for a second.
    run->scene->Step(2.3);
    EXPECT_FALSE(set.allFactoriesAreEmpty());
}

} // namespace
} // namespace mq::test
