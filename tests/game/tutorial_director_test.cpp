// The tutorial director on the cinema level: the pause before each stage, the sites and pads it
// lets appear by stage, what it opens at its stages, and how it shows a stage's hint and arrow.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/customer/customer_queue.h"
#include "game/cinema/hall/cinema.h"
#include "game/presentation/ui/ui_manager.h"
#include "tests/game/tutorial_test_kit.h"

namespace mq::test {
namespace {

struct TutorialDirectorTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    LogCapture log;

    static int Stage() { return Tutorial::Instance()->Stage(); }
    static bool HintShown() { return UIManager::Instance()->TutorialHint->GetNode().IsActiveInHierarchy(); }
};

// The stage after the first camera is bought: a build stage whose camera stands completes as
// it starts, so the next stage's delay runs from the first frame.
TEST_F(TutorialDirectorTest, TheNextStageWaitsOutItsDelayWithTheArrowHidden) {
    PrefStore prefs = PrefStore::OpenInMemory();
    SeedTutorial(prefs, 1, {FIRST_CAMERA_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    const float delay = tutorial->fabricateDisks.StageDelay;
    ASSERT_GT(delay, 0.2f);
    run.scene->StepFrame(FILM_STEP);
    ASSERT_EQ(Stage(), 2);
    const double changed = run.scene->Time();
    while (tutorial->IsDelaying() && run.scene->Time() - changed < 10) {
        EXPECT_FALSE(tutorial->arrow->VisualsShown());
        run.scene->StepFrame(FILM_STEP);
    }
    EXPECT_NEAR(run.scene->Time() - changed, delay, 2 * FILM_STEP);
    EXPECT_TRUE(tutorial->arrow->VisualsShown());
    EXPECT_EQ(tutorial->arrow->Target(), &run.Camera(1)->trigger->GetNode());
    EXPECT_EQ(UIManager::Instance()->TutorialHint->Text(), tutorial->fabricateDisks.Hint);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// The first seat bought: the cinema opens at once, so that during the customer stage's long
// delay the first customer walks into the line; the camera then glides straight to them.
TEST_F(TutorialDirectorTest, TheCustomerStageOpensTheCinemaAtOnceAndShowsTheFirstCustomerAfterItsDelay) {
    PrefStore prefs = PrefStore::OpenInMemory();
    SeedTutorial(prefs, 5, {FIRST_CAMERA_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    Tutorial* tutorial = Tutorial::Instance();
    const TutorialStage& stage = tutorial->customerLock;
    ASSERT_GT(stage.StageDelay, 2.0f);
    ASSERT_TRUE(stage.CameraZoom);
    run.balance->Give(ResourceType::Cash, uint64_t{1000});
    run.scene->Step(3.0); // the camera shows the seat site and comes back
    Builder* seats = nullptr;
    for (const Ref<Builder>& site : run.game->Builders)
        if (site->SearchName() == "Chair_Builder") seats = site.Get();
    ASSERT_NE(seats, nullptr);
    const PlayerTrigger& zone = *seats->receiver->trigger;
    ASSERT_TRUE(run.SteerTo(
        zone.GetTransform().Position(), [&] { return FilmSetRun::Inside(zone, run.player); }, 25));
    const Cinema* hall = Cinema::Instance();
    for (int frame = 0; Stage() == 5 && frame * FILM_STEP < 10; ++frame) {
        EXPECT_FALSE(hall->reachedRequireTutorialStage);
        run.scene->StepFrame(FILM_STEP);
    }
    ASSERT_EQ(Stage(), 6) << "cash " << run.Cash();
    EXPECT_TRUE(hall->reachedRequireTutorialStage) << "open as the index reaches the stage";
    const double changed = run.scene->Time();
    const CameraManager* rig = CameraManager::Instance();
    while (tutorial->IsDelaying() && run.scene->Time() - changed < 10) {
        EXPECT_FALSE(rig->IsInputLocked()) << "no glide during the delay";
        run.scene->StepFrame(FILM_STEP);
    }
    EXPECT_NEAR(run.scene->Time() - changed, stage.StageDelay, 2 * FILM_STEP);
    const CinemaCustomer* first = hall->CustomerQueue->FirstCustomer();
    ASSERT_NE(first, nullptr) << "the first customer came during the delay";
    EXPECT_TRUE(rig->IsInputLocked()) << "the camera glides to them as the stage starts";
    EXPECT_EQ(tutorial->arrow->Target(), &first->GetNode());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

// A site or pad gated at stage k stays hidden while k is played and grows in from stage k + 1.
TEST_F(TutorialDirectorTest, AGatedSiteOrPadAppearsOnlyAfterItsStage) {
    const struct {
        std::string name;
        SavedRecords built;
    } cases[] = {{"Shooting_Camera_Builder_One", {}},
                 {"Chair_Builder", {FIRST_CAMERA_BUILT}},
                 {"Shipping_Counter_Builder", {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT}},
                 {"Cinema_Counter_Upgrade", {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT, SHIPPING_BUILT}},
                 {"Movie_Projector_Upgrade", {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT, SHIPPING_BUILT}},
                 {"Shipping_Counter_Upgrade", {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT, SHIPPING_BUILT}}};
    std::map<std::string, int> gates; // as the level has them
    {
        PrefStore prefs = PrefStore::OpenInMemory();
        FilmSetRun level(data, prefs);
        for (const Ref<Builder>& site : level.game->Builders)
            gates[site->SearchName()] = site->unlocksAt;
        for (const Ref<UpgradeObject>& pad : level.game->UpgradeObjects)
            gates[pad->SearchName()] = pad->unlocksAt;
    }
    for (const auto& c : cases) {
        const int gate = gates[c.name];
        ASSERT_GE(gate, 0) << c.name;
        for (const int after : {0, 1}) {
            PrefStore prefs = PrefStore::OpenInMemory();
            SeedTutorial(prefs, gate + after, c.built);
            FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
            run.scene->Step(1.5); // a zone grows in for a second
            const ResourceReceiver* zone = nullptr;
            for (const Ref<Builder>& site : run.game->Builders)
                if (site->SearchName() == c.name) zone = site->receiver.Get();
            for (const Ref<UpgradeObject>& pad : run.game->UpgradeObjects)
                if (pad->SearchName() == c.name) zone = pad->receiver.Get();
            ASSERT_NE(zone, nullptr);
            const float size = zone->GetTransform().LocalScale().x;
            if (after)
                EXPECT_NEAR(size, 1.0f, 0.01f) << c.name << " at stage " << gate + after;
            else
                EXPECT_LT(size, 0.01f) << c.name << " at stage " << gate;
        }
    }
}

// What the director opens by stage, from a saved index alone: the cinema from stage 6, the
// boss room from 17 (only its speed upgrade at 17 itself), the hiring room from 19 (only hiring).
TEST_F(TutorialDirectorTest, TheCinemaAndTheStaffRoomsOpenAtTheirStages) {
    auto unlocked = [](const UpgradeWindow* window) {
        std::vector<const UpgradeInfo*> open;
        for (const Ref<UpgradeButton>& button : window->m_Buttons)
            if (!button->buttonIsLocked) open.push_back(button->m_Amount);
        return open;
    };
    for (const int stage : {5, 6, 16, 17, 18, 19, Tutorial::STAGE_COUNT}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        PrefStore prefs = PrefStore::OpenInMemory();
        // Past a room's stage its own record keeps it open.
        SavedRecords saved{FIRST_CAMERA_BUILT};
        if (stage >= 6) saved.insert(saved.end(), {FIRST_SEAT_BUILT, SHIPPING_BUILT});
        if (stage > 17) saved.push_back({"__Boss_Room", R"({"lockStatus":false})"});
        if (stage > 19) saved.push_back({"__HR_Room", R"({"lockStatus":false})"});
        SeedTutorial(prefs, stage, saved);
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        run.scene->Step(0.2);
        const BossRoom* boss = BossRoom::Instance();
        const HRRoom* hiring = HRRoom::Instance();
        EXPECT_EQ(Cinema::Instance()->reachedRequireTutorialStage, stage >= 6);
        EXPECT_EQ(boss->RoomIsLocked(), stage < 17);
        EXPECT_EQ(hiring->RoomIsLocked(), stage < 19);
        const std::vector<const UpgradeInfo*> bossOpen = unlocked(boss->Window());
        const std::vector<const UpgradeInfo*> hiringOpen = unlocked(hiring->Window());
        if (stage == 17) {
            EXPECT_EQ(bossOpen, std::vector<const UpgradeInfo*>{&boss->PlayerSpeed});
        } else {
            EXPECT_EQ(bossOpen.size(), boss->Window()->m_Buttons.size());
        }
        if (stage == 19) {
            EXPECT_EQ(hiringOpen, std::vector<const UpgradeInfo*>{&hiring->AIPrice});
        } else {
            EXPECT_EQ(hiringOpen.size(), hiring->Window()->m_Buttons.size());
        }
    }
}

// A stage without a hint runs with the hint panel and the arrow hidden; the arrow hovers its
// height above the target, moved by the stage's offset only when the stage asks for it.
TEST_F(TutorialDirectorTest, AStageShowsItsHintAndPlacesTheArrowAsAuthored) {
    const struct {
        std::string hint;
        bool useOffset;
    } cases[] = {{"", false}, {"Build it", true}, {"Build it", false}};
    for (const auto& c : cases) {
        PrefStore prefs = PrefStore::OpenInMemory();
        SeedTutorial(prefs, 1);
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        Tutorial* tutorial = Tutorial::Instance();
        TutorialStage& stage = tutorial->buildShootingScene;
        stage.Hint = c.hint;
        stage.ArrowOffset = c.useOffset;
        stage.offset = glm::vec3(0.5f, 1, 0);
        run.scene->Step(0.5);
        ASSERT_EQ(Stage(), 1);
        EXPECT_EQ(HintShown(), !c.hint.empty()) << "hint \"" << c.hint << "\"";
        EXPECT_EQ(tutorial->arrow->VisualsShown(), !c.hint.empty()) << "hint \"" << c.hint << "\"";
        const Node& site = run.Site(1)->GetNode();
        ASSERT_EQ(tutorial->arrow->Target(), &site);
        const glm::vec3 expected = site.GetTransform().Position() +
                                   glm::vec3(0, tutorial->arrow->verticalOffset, 0) +
                                   (c.useOffset ? stage.offset : glm::vec3(0));
        const glm::vec3 at = tutorial->arrow->GetTransform().Position();
        EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-4f) << "offset " << c.useOffset;
    }
}

// Skipping completes the stages in order and builds what the build stages ask for; a started
// customer stage still waits for its camera glide, and the stages after it are played as usual.
TEST_F(TutorialDirectorTest, SkippingCompletesTheStagesInTurnUpToOneThatWaitsForItsOwnEvent) {
    {
        PrefStore prefs = PrefStore::OpenInMemory();
        SeedTutorial(prefs, 0);
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        run.scene->Step(0.2);
        Tutorial::Instance()->Skip();
        EXPECT_TRUE(Tutorial::Instance()->IsComplete());
        run.scene->Step(1.5);
        EXPECT_TRUE(run.Camera(1)->IsBuilt());
        EXPECT_TRUE(run.game->shippingCounter->IsBuilt());
    }
    PrefStore prefs = PrefStore::OpenInMemory();
    SeedTutorial(prefs, 6, {FIRST_CAMERA_BUILT, FIRST_SEAT_BUILT});
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    const CameraManager* rig = CameraManager::Instance();
    for (int frame = 0; !rig->IsInputLocked() && frame * FILM_STEP < 10; ++frame)
        run.scene->StepFrame(FILM_STEP);
    ASSERT_TRUE(rig->IsInputLocked()) << "the camera shows the first customer";
    Tutorial::Instance()->Skip();
    EXPECT_EQ(Stage(), 6);
    EXPECT_FALSE(run.game->shippingCounter->IsBuilt()) << "later stages are left to be played";
    for (int frame = 0; Stage() == 6 && frame * FILM_STEP < 10; ++frame)
        run.scene->StepFrame(FILM_STEP);
    ASSERT_EQ(Stage(), 7);
    run.scene->Step(0.5);
    const PlayerTrigger& desk = *run.game->cinemaCounter->trigger;
    ASSERT_TRUE(run.SteerTo(
        desk.GetTransform().Position(), [&] { return FilmSetRun::Inside(desk, run.player); }, 25));
    for (int frame = 0; Stage() == 7 && frame * FILM_STEP < 8; ++frame)
        run.scene->StepFrame(FILM_STEP);
    EXPECT_EQ(Stage(), 8) << "the ticket stage still moves the tutorial on";
}

} // namespace
} // namespace mq::test
