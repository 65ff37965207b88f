// The cinema level's projector: discs played back to back, the cameras and the screen following
// the playing film, and the disc that was playing carried over a restart.
#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/items/movie_disc.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/resource_stack.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/ui/ui_manager.h"
#include "tests/game/cinema/hall_test_kit.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

// Holds one running level and the stores it is built on. The data, prefs and log are declared
// above the run, so they are destroyed after it, and the prefs also outlive each restart, which is
// how a save reaches the next run.
struct ProjectorTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    std::unique_ptr<FilmSetRun> run;
    CinemaProjector* projector = nullptr;

    void SetUp() override { Start(); }
    // Serves as the first start and, when called again inside a test, as a restart of the game.
    // Any pointer taken from the earlier run is dead afterwards. The fixture's projector is
    // renewed here, but a test must fetch everything else again.
    void Start() {
        // The old level has to go first: make_unique would otherwise build the new one while the
        // old still existed, and the two would share singletons such as the GameManager.
        run.reset();
        run = std::make_unique<FilmSetRun>(data, prefs);
        projector = run->game ? run->game->cinemaProjector.Get() : nullptr;
        // A fatal assertion leaves only the function it stands in. When it fails during SetUp,
        // GoogleTest skips the test body.
        ASSERT_NE(projector, nullptr);
    }
    // Discs of `film` put straight onto the storage; None makes blank discs.
    void AddDiscs(int count, MovieType film) {
        // The discs are copies of the product that the camera's own stack is configured with, so
        // they are the same kind of item that a player would carry in.
        const Item* disc = data.Record<FactoryStackConfig>("$configs/CameraDiscStack").productTemplate.Get();
        ASSERT_NE(disc, nullptr);
        for (int i = 0; i < count; ++i) {
            auto* made = dynamic_cast<MovieDisc*>(projector->Storage->CreateObject(*disc, nullptr, true));
            ASSERT_NE(made, nullptr) << "disc " << i;
            if (film == MovieType::None)
                made->type = MovieType::None; // a pooled disc may still carry an old film
            else
                made->CaptureMovie(film);
        }
    }
    const Material& Screen() const { return *projector->ScreenMaterial(); }
    // Looks the pointer up through the current UIManager at each call, so that it can be used
    // again after a restart. Gives null when there is no manager.
    static TransformPointer* NoDiscsPointer() {
        const UIManager* ui = UIManager::Instance();
        return ui ? ui->noMoreDiskPointer.Get() : nullptr;
    }
    float Lifetime() const { return projector->ItemLifetime(); }
};

TEST_F(ProjectorTest, ANewGameStartsDarkWithTheScreenOnItsOwnMaterial) {
    run->scene->Step(1.0);
    EXPECT_TRUE(projector->IsBuilt());
    EXPECT_EQ(projector->Level(), 1);
    EXPECT_FALSE(projector->IsPlaying());
    EXPECT_FALSE(projector->IsActive());
    EXPECT_FALSE(projector->beam->IsActiveSelf());
    ASSERT_NE(projector->ScreenMaterial(), nullptr);
    EXPECT_EQ(projector->screenRenderer->material.get(), projector->ScreenMaterial());
    EXPECT_NE(projector->screenMaterial.get(), projector->ScreenMaterial()) << "a copy, not the template";
    // A dark screen already has a camera's texture and is blacked out by its colour alone. Playing
    // turns the colour to white.
    EXPECT_EQ(Screen().colour, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(Screen().texture, run->Camera(1)->RenderTex());
    EXPECT_EQ(projector->upgradeObject->SearchName(), "Movie_Projector_Upgrade");
    EXPECT_EQ(projector->moodController->Mood(), MoodType::NoMoreDiscs);
    ASSERT_NE(projector->moodController->Visualizer(), nullptr);
    EXPECT_TRUE(projector->moodController->Visualizer()->GetNode().IsActiveSelf()) << "it asks for discs";
    EXPECT_EQ(Lifetime(), 10.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ProjectorTest, ThreeDiscsPlayThirtySecondsWithoutAGapThenItGoesDark) {
    run->scene->Step(1.0);
    AddDiscs(3, MovieType::InferiorMan);
    run->scene->StepFrame(FILM_STEP);
    ASSERT_TRUE(projector->IsPlaying());
    const double start = run->scene->Time();
    // Starting takes one disc out of the storage, so two of the three are left waiting.
    EXPECT_EQ(projector->Storage->ItemCount(), 2);
    EXPECT_TRUE(projector->beam->IsActiveSelf());
    EXPECT_TRUE(SoundManager::Instance()->IsLooping(SoundType::projector));
    EXPECT_EQ(projector->moodController->Mood(), MoodType::None);
    double darkAt = -1;
    int gaps = 0;
    // Three discs of 10 s end at 30 s. The extra second bounds the loop, so a projector that never
    // stops leaves darkAt at -1 and fails below instead of hanging the test.
    while (darkAt < 0 && run->scene->Time() < start + 31) {
        run->scene->StepFrame(FILM_STEP);
        // Playing and active are separate states: a frame that ends playing but not active means a
        // disc ran out and the next was not started within that same frame.
        if (!projector->IsPlaying())
            darkAt = run->scene->Time();
        else if (!projector->IsActive())
            ++gaps;
    }
    EXPECT_EQ(gaps, 0) << "a frame ended with the disc run out while playing";
    ASSERT_GT(darkAt, 0);
    // The projector must go dark after the full 30 s and no later than one frame beyond. The 1e-6
    // only absorbs rounding in the summed time.
    EXPECT_GT(darkAt, start + 3 * Lifetime() - 1e-6);
    EXPECT_LE(darkAt, start + 3 * Lifetime() + FILM_STEP + 1e-6) << "dark in the first frame after";
    EXPECT_TRUE(projector->Storage->IsEmpty());
    EXPECT_FALSE(projector->beam->IsActiveSelf());
    EXPECT_EQ(Screen().colour, glm::vec4(0, 0, 0, 1));
    EXPECT_FALSE(SoundManager::Instance()->IsLooping(SoundType::projector));
    EXPECT_EQ(projector->moodController->Mood(), MoodType::NoMoreDiscs);
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(run->Camera(k)->shootingCamera->IsEnabled()) << "camera " << k;
}

TEST_F(ProjectorTest, AFrameThatOvershootsTheDiscStartsTheNextWithTheOvershootPlayed) {
    run->scene->Step(1.0);
    AddDiscs(1, MovieType::InferiorMan);
    run->scene->StepFrame(FILM_STEP);
    // Leaves about half a second on the only disc, so that the next frame can run past its end.
    run->scene->Step(Lifetime() - 0.5);
    ASSERT_TRUE(projector->IsActive());
    const float left = projector->TimeLeft();
    // The second disc must be in the storage before the long frame, or there would be nothing to
    // carry the overshoot into.
    AddDiscs(1, MovieType::Demonzilla);
    // One single frame covers the rest of the first disc and 0.3 s more. With a 10 s disc the
    // second then has 9.7 s left, not the full 10 s, so no playing time is lost or gained at the
    // change.
    run->scene->StepFrame(left + 0.3f);
    EXPECT_TRUE(projector->IsPlaying());
    EXPECT_NEAR(projector->TimeLeft(), Lifetime() - 0.3f, 1e-4);
    EXPECT_TRUE(projector->Storage->IsEmpty());
    // Cameras are numbered from 1 in this call, so this is the same camera as index 1 of
    // ShootingCameras, which films Demonzilla.
    EXPECT_EQ(Screen().texture, run->Camera(2)->RenderTex());
}

// Pairs a disc's film with the camera expected to be on, counted from 0 as in ShootingCameras,
// unlike run->Camera, which counts from 1.
struct FilmCase {
    MovieType disc;
    int camera; // index in the level's cameras that films it
};

TEST_F(ProjectorTest, TheDiscsFilmSwitchesOnItsCameraOnlyAndPutsItsPictureOnTheScreen) {
    run->scene->Step(1.0);
    // Each disc follows straight on from the one before, so a case also checks that the previous
    // film's camera was switched off where the two differ. A blank disc plays with the first
    // camera on.
    const FilmCase cases[] = {{MovieType::Demonzilla, 1},
                              {MovieType::RobAndTerry, 2},
                              {MovieType::InferiorMan, 0},
                              {MovieType::None, 0}};
    for (const FilmCase& c : cases) {
        // The disc is added while the one before still plays, so it waits in the storage until the
        // step below runs past the change. The extra 0.05 s makes sure that the change has
        // happened.
        AddDiscs(1, c.disc);
        // The disc before runs out, or the storage starts the projector.
        run->scene->Step(projector->IsPlaying() ? projector->TimeLeft() + 0.05 : 0.05);
        SCOPED_TRACE(static_cast<int>(c.disc));
        ASSERT_TRUE(projector->IsPlaying());
        // An empty storage shows that the disc just added is the one playing, so the checks below
        // are about its film.
        ASSERT_TRUE(projector->Storage->IsEmpty());
        // All three cameras are checked, since the rule is that exactly one of them runs. Its
        // renderer and its visible object must switch together.
        for (int k = 0; k < 3; ++k) {
            ShootingCamera& camera = *run->game->ShootingCameras[k];
            EXPECT_EQ(camera.shootingCamera->IsEnabled(), k == c.camera) << "camera " << k;
            EXPECT_EQ(camera.cameraObject->IsActiveSelf(), k == c.camera) << "camera " << k;
        }
        EXPECT_EQ(Screen().texture, run->game->ShootingCameras[c.camera]->RenderTex());
        EXPECT_EQ(Screen().colour, glm::vec4(1));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ProjectorTest, TheDiscPlayingAtASaveGoesOnAfterARestartAndADarkOneStaysDark) {
    run->scene->Step(1.0);
    AddDiscs(1, MovieType::RobAndTerry);
    run->scene->StepFrame(FILM_STEP);
    // The frame above has started the disc. This step brings a 10 s disc down to about 4.2 s,
    // clearly away from both a full and an empty one, so a restart that reset the time would show.
    run->scene->Step(Lifetime() - 4.2 - FILM_STEP);
    // Read before the restart, because Start destroys this projector and sets the member to the
    // new one.
    const float left = projector->TimeLeft();
    ASSERT_NEAR(left, 4.2f, 0.01f);
    ASSERT_TRUE(GameManager::Instance()->Save());
    Start();
    EXPECT_TRUE(projector->IsPlaying());
    EXPECT_NEAR(projector->TimeLeft(), left, 1e-4);
    EXPECT_TRUE(projector->beam->IsActiveSelf());
    // Counting the cameras that are on catches both none and several. The picture is compared with
    // whichever camera is on.
    int on = 0;
    for (const Ref<ShootingCamera>& camera : run->game->ShootingCameras)
        if (camera->shootingCamera->IsEnabled()) {
            ++on;
            EXPECT_EQ(Screen().texture, camera->RenderTex()) << "the screen shows the camera that is on";
        }
    EXPECT_EQ(on, 1);
    EXPECT_EQ(Screen().colour, glm::vec4(1));
    // Plays out the time restored from the save, so the record below is taken from a projector
    // that has stopped by itself.
    run->scene->Step(left + 0.05);
    EXPECT_FALSE(projector->IsPlaying()) << "nothing more to play";
    const auto record = nlohmann::json::parse(projector->SaveToText());
    EXPECT_EQ(record["TimeLeft"], 0) << record.dump();
    EXPECT_EQ(record["Level"], 1);
    // The second save holds a time of 0, and the restart must read that as not playing rather than
    // as a new disc.
    ASSERT_TRUE(GameManager::Instance()->Save());
    Start();
    EXPECT_FALSE(projector->IsPlaying());
    EXPECT_FALSE(projector->IsActive());
    EXPECT_FALSE(projector->beam->IsActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// A saved time is clamped to the length of one disc: -5 becomes 0 and leaves the projector dark,
// while 1e9 becomes 10 and plays as a full disc. The load still succeeds in both cases and reports
// the correction as one error.
TEST_F(ProjectorTest, ASavedTimeOutsideOneDiscLoadsWithinItWithAnError) {
    struct Case {
        float saved;
        float loaded;
        bool playing;
    };
    for (const Case& c : {Case{-5, 0, false}, Case{1e9f, 10, true}}) {
        // Each case gets a fresh level, so the second does not inherit the state loaded by the
        // first.
        Start();
        std::string error;
        const std::string record = nlohmann::json{{"Level", 1}, {"TimeLeft", c.saved}}.dump();
        ASSERT_TRUE(projector->LoadFromText(record, error)) << error;
        EXPECT_EQ(projector->IsPlaying(), c.playing) << c.saved;
        if (c.playing) {
            EXPECT_NEAR(projector->TimeLeft(), c.loaded, 1e-3) << c.saved;
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Text();
        // The count of one error is per case, so the log has to be emptied before the next.
        log.Clear();
    }
}

// The screen pointer asks for discs: at the disc storage in a new game, switched off while a
// disc plays, at the projector each time the last disc runs out, and after a restart as before.
TEST_F(ProjectorTest, ThePointerLeadsToTheProjectorExactlyWhileItHasNoDiscs) {
    run->scene->Step(1.0);
    TransformPointer* pointer = NoDiscsPointer();
    ASSERT_NE(pointer, nullptr);
    // The target differs by cause: the storage's node when the level begins without discs, the
    // projector's own node when a disc has run out during play.
    EXPECT_EQ(pointer->Target.Get(), &projector->Storage->GetNode()) << "a new game starts without discs";
    EXPECT_TRUE(pointer->GetNode().IsActiveSelf());
    // The second round shows that the pointer comes back after every run-out, not just the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        AddDiscs(1, MovieType::InferiorMan);
        run->scene->Step(0.1);
        ASSERT_TRUE(projector->IsPlaying());
        // Both the target and the node are checked, since the pointer must be released as well as
        // hidden.
        EXPECT_EQ(pointer->Target.Get(), nullptr);
        EXPECT_FALSE(pointer->GetNode().IsActiveSelf());
        run->scene->Step(projector->TimeLeft() + 0.05);
        ASSERT_FALSE(projector->IsPlaying());
        EXPECT_EQ(pointer->Target.Get(), &projector->GetNode());
        EXPECT_TRUE(pointer->GetNode().IsActiveSelf());
    }

    ASSERT_TRUE(GameManager::Instance()->Save());
    Start();
    run->scene->Step(0.1);
    // The earlier pointer belonged to the run that Start destroyed.
    pointer = NoDiscsPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->Target.Get(), &projector->Storage->GetNode()) << "dark when saved, dark when loaded";
    EXPECT_TRUE(pointer->GetNode().IsActiveSelf());
    AddDiscs(1, MovieType::Demonzilla);
    // About 9 s of the disc remain at the save, so it is still playing when the restarted level is
    // looked at.
    run->scene->Step(1.0);
    ASSERT_TRUE(GameManager::Instance()->Save());
    Start();
    run->scene->Step(0.1);
    pointer = NoDiscsPointer();
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(projector->IsPlaying());
    EXPECT_EQ(pointer->Target.Get(), nullptr) << "the disc goes on playing after the restart";
    EXPECT_FALSE(pointer->GetNode().IsActiveSelf());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ProjectorTest, TheUpgradePadRaisesTheStorage) {
    run->scene->Step(1.0);
    // The limit is compared with its earlier value instead of a fixed number, so the test holds
    // when the configured limits change.
    const int before = projector->Storage->StackLimit.Value();
    projector->upgradeObject->ForceUpgrade();
    run->scene->Step(1.0);
    EXPECT_EQ(projector->Level(), 2);
    EXPECT_GT(projector->Storage->StackLimit.Value(), before);
}

} // namespace
} // namespace mq::test

namespace mq::test {
namespace {

// Seated customers watch while a disc plays, three progress units a second, and hear when it
// starts and stops; a seat not yet bought is left out even with someone on it.
TEST(ProjectorSeats, BuiltSeatsWatchAndHearTheProjectorAndUnbuiltOnesAreLeftOut) {
    // The stores are declared before the run that is built on them, so they are destroyed after
    // it.
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    HallRun run(data, prefs);
    run.scene->Step(1.0);
    CinemaProjector* projector = run.game->cinemaProjector.Get();
    ASSERT_NE(run.hall, nullptr);
    EXPECT_EQ(run.hall->Projector.Get(), projector);
    // Only the first seat is built. The second gets a customer anyway, who serves as the control
    // that must not react to the projector.
    run.BuildSeats(1);
    CinemaCustomer* watching = run.Seated(1);
    CinemaCustomer* unbought = run.Seated(2);
    ASSERT_FALSE(run.Seat(2)->IsBuilt());
    EXPECT_EQ(watching->Mood(), MoodType::ProjectorIsOff) << "seated in the dark";
    // Recorded rather than assumed, because the test only asks that this mood stays the same when
    // the disc starts.
    const MoodType unboughtMood = unbought->Mood();

    const Item* disc = data.Record<FactoryStackConfig>("$configs/CameraDiscStack").productTemplate.Get();
    ASSERT_NE(projector->Storage->CreateObject(*disc, nullptr, true), nullptr);
    run.scene->StepFrame(FILM_STEP);
    ASSERT_TRUE(projector->IsPlaying());
    const float lifetime = projector->ItemLifetime();
    EXPECT_EQ(watching->Mood(), MoodType::None);
    EXPECT_EQ(unbought->Mood(), unboughtMood) << "an unbuilt seat hears nothing";
    // Progress is a fraction of the whole watching, so three units in one second add 3 /
    // WatchingTime. With a WatchingTime of 10 that is 0.3.
    const float before = watching->Progress();
    run.scene->Step(1.0);
    // The cast is unchecked, so it relies on the customer's settings really being a
    // CinemaCustomerConfig.
    const float watchingTime = static_cast<const CinemaCustomerConfig&>(watching->Settings()).WatchingTime;
    EXPECT_NEAR(watching->Progress() - before, 3.0f / watchingTime, 0.01f) << "three units a second";
    EXPECT_EQ(unbought->Progress(), 0.0f);
    // A 10 s disc is three full watchings: this one is done well before the disc.
    ASSERT_TRUE(run.StepUntil([&] { return watching->IsSatisfied(); }, watchingTime / 3.0f));
    EXPECT_TRUE(projector->IsPlaying());

    // One who sits down late in the disc is still watching when it runs out.
    ASSERT_TRUE(run.StepUntil([&] { return projector->TimeLeft() < watchingTime / 4.0f; }, lifetime));
    CinemaCustomer* next = run.Seated(1);
    EXPECT_EQ(next->Mood(), MoodType::None) << "seated while the film plays";
    // Runs just past the end of the disc, so the customer is caught unsatisfied at the moment the
    // projector stops.
    run.scene->Step(projector->TimeLeft() + 0.05);
    EXPECT_FALSE(projector->IsPlaying());
    ASSERT_FALSE(next->IsSatisfied());
    EXPECT_EQ(next->Mood(), MoodType::ProjectorIsOff);
}

} // namespace
} // namespace mq::test

namespace mq::test {
namespace {

// Holds only the stores and the log. The test makes the run itself, as a local that is destroyed
// before them.
struct ProjectorLevelTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

// A new player picks up the starting cash, buys the first camera, shoots discs, carries them
// from the camera's pile to the projector, and the screen shows the first camera's film.
TEST_F(ProjectorLevelTest, DiscsCarriedFromTheCamerasPileLightUpTheScreenWithItsPicture) {
    FilmSetRun run(data, prefs);
    run.scene->Step(2.0);
    CinemaProjector* projector = run.game->cinemaProjector.Get();
    ASSERT_NE(projector, nullptr);
    ResourceStack* cash = run.game->startingCashPile.Get();
    // Arrival is judged by the pile's trigger having something in it, not by distance, as it is
    // the trigger that tells the stack someone is there.
    ASSERT_TRUE(run.SteerTo(
        cash->GetTransform().Position(), [&] { return !cash->Trigger->Objects.empty(); }, 10));
    run.scene->Step(3.0);
    Builder* site = run.Site(1);
    ASSERT_TRUE(run.SteerTo(
        site->GetTransform().Position(),
        [&] { return FilmSetRun::Inside(*site->receiver->trigger, run.player); }, 25));
    // Standing on the site for this time is what gets the camera built, paid from the cash just
    // picked up.
    run.scene->Step(2.0);
    ShootingCamera* camera = run.Camera(1);
    ASSERT_TRUE(camera->IsBuilt());
    PlayerTrigger* zone = camera->trigger.Get();
    ASSERT_TRUE(run.SteerTo(
        zone->GetTransform().Position(), [&] { return FilmSetRun::Inside(*zone, run.player); }, 10));
    // The player stays in the camera's zone long enough for at least three discs to be made, the
    // number the later checks need.
    run.scene->Step(6.5);
    ASSERT_GE(camera->Factory->ItemCount(), 3);
    FactoryStack* pile = camera->Factory.Get();
    // The trigger lists the player's inventory rather than the player, so that is what has to be
    // searched for.
    auto onPile = [&] {
        const auto& inside = pile->Trigger->Objects;
        return std::find(inside.begin(), inside.end(), run.player->Inventory.Get()) != inside.end();
    };
    ASSERT_TRUE(run.SteerTo(pile->GetTransform().Position(), onPile, 10));
    run.scene->Step(1.5);
    const int carried = run.player->Inventory->ItemCount();
    ASSERT_GE(carried, 3) << "the discs are picked up";
    // Carrying discs must not start anything: the projector and the camera stay off until the
    // discs reach the storage.
    EXPECT_FALSE(projector->IsPlaying());
    EXPECT_FALSE(camera->shootingCamera->IsEnabled());
    const TransformPointer* pointer = UIManager::Instance()->noMoreDiskPointer.Get();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->GetNode().IsActiveSelf()) << "it asks for discs";

    StorageStack* storage = projector->Storage.Get();
    auto onStorage = [&] {
        const auto& inside = storage->Trigger->Objects;
        return std::find(inside.begin(), inside.end(), run.player->Inventory.Get()) != inside.end();
    };
    ASSERT_TRUE(run.SteerTo(storage->GetTransform().Position(), onStorage, 40)) << "the walk to the hall";
    run.scene->Step(1.5);
    EXPECT_TRUE(run.player->Inventory->IsEmpty()) << "every disc is dropped at the projector";
    EXPECT_TRUE(projector->IsPlaying());
    EXPECT_TRUE(projector->beam->IsActiveSelf());
    // The number carried is whatever was picked up, so the expected rest is worked out from it:
    // with 3 carried, 2 lie in the storage.
    EXPECT_EQ(storage->ItemCount(), carried - 1) << "one disc is playing";
    EXPECT_TRUE(camera->shootingCamera->IsEnabled());
    EXPECT_TRUE(camera->cameraObject->IsActiveSelf());
    EXPECT_EQ(projector->ScreenMaterial()->texture, camera->RenderTex());
    EXPECT_EQ(projector->ScreenMaterial()->colour, glm::vec4(1));
    EXPECT_FALSE(pointer->GetNode().IsActiveSelf()) << "no more asking for discs";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
