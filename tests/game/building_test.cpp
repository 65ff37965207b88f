// Buildings with levels, construction sites and upgrade pads.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/buildings/builder.h"
#include "game/buildings/upgrade_object.h"
#include "game/buildings/worker_building.h"
#include "tests/game/payment_test_kit.h"

namespace mq::test {

// A station that counts its routines' steps.
class TestStation : public WorkerBuilding {
    MQ_COMPONENT(TestStation)
public:
    // Not owned, and it must be set before anything calls Config(), which dereferences it
    // unchecked.
    const WorkerBuildingConfig* config = nullptr;
    bool startBuilt = false;
    // The loops and the onBuild subscription count here, so tests can tell which routine ran and
    // how often.
    int playerSteps = 0, staffSteps = 0, builds = 0;
    bool interacting = false;

    const BuildingConfig& Config() const override { return *config; }
    bool StartBuilt() const override { return startBuilt; }
    float NormalizedProgress() const override { return 0.5f; }
    bool IsInteracting() const override { return interacting; }
    void SetInteracting(bool i) override { interacting = i; }
    void SetStaff(Worker& w) { worker = &w; }

protected:
    Routine PlayerLoop() override {
        // Ends by itself at level 2, where staff take over. A station loaded at a higher level
        // fails the test at once and never counts a step.
        while (m_Level < 2) {
            ++playerSteps;
            co_await WaitSeconds{0.1f};
        }
    }
    Routine InteractionLoop() override {
        // Never ends by itself, so whoever starts it must stop it. The delay is asked for again on
        // each round, so an upgrade changes the pace from the next wait on.
        while (true) {
            ++staffSteps;
            co_await WaitSeconds{InteractionDelay()};
        }
    }
};

namespace {

// Site, station and pad stand well apart, so a player placed at one of them does not pay or work
// at another.
constexpr glm::vec3 SITE_AT{-6, 0, 4};
constexpr glm::vec3 STATION_AT{4, 0, 6};

struct BuildingWorld : PaymentWorld {
    // The station keeps a pointer to this config, so it has to stay in place while the station is
    // in use.
    WorkerBuildingConfig config;
    TestStation* station = nullptr;
    PlayerTrigger* zone = nullptr;
    Worker* staff = nullptr;
    UpgradeObject* pad = nullptr;
    Builder* site = nullptr;

    // Build 100, then 200, 300, 400 for the steps to levels 2, 3 and 4; maximum level 4.
    explicit BuildingWorld(uint64_t cash = 10000) : PaymentWorld(cash) {
        config.BuildingName = "Camera";
        // A straight line from 100 at level 0 to 500 at level 4. The price is that of the next
        // step: 100 to build, 200 at level 1, 400 at level 3.
        config.Price.valueCurve = Curve({{0, 100, 100, 100}, {4, 500, 100, 100}});
        config.Price.maxLevel = 4;
        // Indexed by level, so level 3 uses the last entry, 1.0.
        config.InteractionDelay.values = {2.0f, 2.0f, 1.5f, 1.0f};

        // The station is put together as a loose tree and handed to the scene when its config,
        // trigger and save name are set.
        auto tree = std::make_unique<Node>("Station");
        tree->GetTransform().SetPosition(STATION_AT);
        auto* s = tree->AddComponent<TestStation>();
        s->config = &config;
        s->saveFileIdentifier = "Bld_Test";
        Node* zoneNode = tree->CreateChild("WorkZone");
        auto* volume = zoneNode->AddComponent<Collider>();
        volume->shape = ColliderShape::Box;
        volume->center = {0, 1, 0};
        volume->size = {2, 2, 2};
        volume->isTrigger = true;
        s->trigger = zoneNode->AddComponent<PlayerTrigger>();
        Node* staffNode = tree->CreateChild("Staff");
        staffNode->AddComponent<Worker>();
        station = scene.Adopt(std::move(tree))->GetComponent<TestStation>();
        zone = station->trigger.Get();
        // Staff is child 1 because WorkZone was created before it. Adding another child ahead of
        // them would break this lookup.
        staff = station->GetNode().Child(1)->GetComponent<Worker>();
        station->SetStaff(*staff);
        // Subscribed before any load, so that builds raised while loading are counted too.
        station->onBuild.Subscribe([this](Building&) { ++station->builds; });

        auto padTree = std::make_unique<Node>("Pad");
        pad = scene.Adopt(std::move(padTree))->AddComponent<UpgradeObject>();
        pad->receiver = MakePad({4, 0, 2}, "Pad_Test", &pad->GetNode());
        pad->building = station;
        pad->limitless = false;
        // The link goes both ways: the pad upgrades the station, and the station has to reach the
        // pad to arm it once it is built.
        station->upgradeObject = pad;

        auto siteTree = std::make_unique<Node>("Site");
        // The site is already in the scene here, but it arms itself only on its first frame.
        // Receiver and building must be set before a test runs one.
        site = scene.Adopt(std::move(siteTree))->AddComponent<Builder>();
        site->receiver = MakePad(SITE_AT, "Site_Test", &site->GetNode());
        site->building = station;
    }

    bool LoadStation(const std::string& record) {
        std::string error;
        const bool read = station->LoadFromText(record, error);
        // An unreadable record falls back to a new game, so the station is loaded either way. The
        // result only says whether the record was read.
        if (!read) station->LoadDefault();
        return read;
    }
};

TEST(BuildingTest, ANewGameBuildsOnlyWhatStartsBuilt) {
    for (bool startBuilt : {false, true}) {
        // A fresh world for each case, since a station already loaded would carry its level and
        // build count over.
        BuildingWorld w;
        w.station->startBuilt = startBuilt;
        w.station->LoadDefault();
        EXPECT_EQ(w.station->Level(), startBuilt ? 1 : 0);
        EXPECT_EQ(w.station->IsBuilt(), startBuilt);
        EXPECT_EQ(w.station->GetNode().IsActiveSelf(), startBuilt);
        EXPECT_EQ(w.station->builds, startBuilt ? 1 : 0) << "raised during the load";
        // The price shown is for the next step: 100 to build at level 0, 200 once it stands at
        // level 1.
        EXPECT_EQ(w.station->Price(), startBuilt ? 200u : 100u);
    }
}

TEST(BuildingTest, AnUnbuiltRecordCanStillBeUnlockedForItsSite) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":0,"PrerequisiteIsBuilt":true})"));
    EXPECT_FALSE(w.station->IsBuilt());
    EXPECT_FALSE(w.station->GetNode().IsActiveSelf());
    EXPECT_TRUE(w.station->prerequisiteIsBuilt);
    // The flag must also be in the data that gets saved, or the unlocked site would be locked
    // again after the next load.
    EXPECT_EQ(w.station->GetSaveFile().PrerequisiteIsBuilt, true);
}

TEST(BuildingTest, AStationLoadedAtLevelThreeIsStaffed) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":3,"PrerequisiteIsBuilt":false})"));
    EXPECT_TRUE(w.station->IsBuilt());
    EXPECT_EQ(w.station->Level(), 3);
    EXPECT_FLOAT_EQ(w.station->InteractionDelay(), 1.0f) << "values at level 3";
    EXPECT_EQ(w.station->Price(), 400u);
    EXPECT_TRUE(w.staff->IsOn());
    EXPECT_FALSE(w.zone->GetNode().IsActiveSelf());
    // Loading straight into level 3 reports one build, not one for each level.
    EXPECT_EQ(w.station->builds, 1);
    // With a delay of 1 second the staff work at about 0, 1 and 2 seconds, which gives three steps
    // in 2.5.
    w.Seconds(2.5f);
    EXPECT_GE(w.station->staffSteps, 3);
    EXPECT_EQ(w.station->playerSteps, 0) << "the player loop ends at once";
}

struct BadLevel {
    const char* record;
    bool readable;
    int level;
    // Null means that the case makes no demand on the log.
    const char* logged;
};

TEST(BuildingTest, BadLevelsLoadSafely) {
    // A level above the maximum comes down to 4 and a negative one goes up to 0, each with a log
    // line naming the save. Text in place of a number makes the record unreadable, so the station
    // starts as new at level 0.
    for (const BadLevel& c :
         {BadLevel{R"({"Level":9})", true, 4, "Bld_Test"}, BadLevel{R"({"Level":-2})", true, 0, "Bld_Test"},
          BadLevel{R"({"Level":"high"})", false, 0, nullptr}}) {
        BuildingWorld w;
        // Must exist before the load, which is when the messages are written.
        LogCapture log;
        EXPECT_EQ(w.LoadStation(c.record), c.readable) << c.record;
        EXPECT_EQ(w.station->Level(), c.level) << c.record;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        }
    }
}

TEST(BuildingTest, StaffingTakesTheStationFromThePlayerStandingInIt) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":1})"));
    w.StandAt(STATION_AT);
    // Makes sure the player really is in the zone, or the later check that it is empty would prove
    // nothing.
    ASSERT_EQ(w.zone->Objects.size(), 1u);
    w.station->SetInteracting(true);
    EXPECT_FALSE(w.staff->IsOn());
    w.station->Upgrade();
    EXPECT_EQ(w.station->Level(), 2);
    // The player has not moved. Switching the zone off must let go of whoever is inside, because
    // no exit will be noticed afterwards.
    EXPECT_TRUE(w.zone->Objects.empty());
    EXPECT_FALSE(w.station->IsInteracting());
    EXPECT_FALSE(w.zone->GetNode().IsActiveSelf());
    EXPECT_TRUE(w.staff->IsOn());
    // A loop that was still running would add about ten steps in the next second.
    const int steps = w.station->playerSteps;
    w.Seconds(1.0f);
    EXPECT_EQ(w.station->playerSteps, steps) << "the player loop has ended";
    w.station->Upgrade();
    w.Seconds(2.0f);
    EXPECT_TRUE(w.station->IsStaffed()) << "one staffed loop keeps running";
}

TEST(BuildingTest, PayingTheSiteBuildsTheStationAndArmsItsPad) {
    BuildingWorld w;
    w.station->LoadDefault();
    Builder* reported = nullptr;
    w.site->onComplete.Subscribe([&](Builder& b, Building&) { reported = &b; });
    w.Frames(1); // the site arms itself on its first frame
    ASSERT_TRUE(w.site->receiver->IsLoaded());
    EXPECT_EQ(w.site->receiver->priceText->Text(), "100");
    w.StandAt(SITE_AT);
    w.Seconds(2.0f);
    EXPECT_EQ(w.station->Level(), 1);
    EXPECT_EQ(w.station->builds, 1);
    EXPECT_EQ(reported, w.site);
    EXPECT_FALSE(w.site->GetNode().IsActiveSelf()) << "closed";
    // Exactly the building price is taken: 10000 - 100. The player still stands at the site, and
    // nothing more may be paid.
    EXPECT_EQ(w.rm->Amount(CASH), 9900u);
    EXPECT_TRUE(w.pad->GetNode().IsActiveSelf());
    EXPECT_EQ(w.pad->receiver->Price(), 200u);
}

TEST(BuildingTest, ForceBuildOnAHalfPaidSiteBuildsAtOnce) {
    BuildingWorld w;
    w.station->LoadDefault();
    w.Frames(1);
    w.StandAt(SITE_AT);
    // Long enough for some of the price to be paid but not all of it, which the two assertions
    // below confirm.
    w.Seconds(0.45f);
    ASSERT_GT(w.site->receiver->CurrentAmount(), 0u);
    ASSERT_FALSE(w.site->IsComplete());
    int completions = 0;
    w.site->onComplete.Subscribe([&](Builder&, Building&) { ++completions; });
    w.site->ForceBuild();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(w.station->IsBuilt());
    w.Seconds(1.0f);
    EXPECT_EQ(completions, 1) << "bundles still in the air do not build twice";
    EXPECT_EQ(w.station->builds, 1);
}

TEST(BuildingTest, ASiteWhoseBuildingIsBuiltClosesWithoutArming) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":1})"));
    // The site decides on its first frame, so one frame is enough for it to see the built station
    // and close.
    w.Frames(1);
    EXPECT_FALSE(w.site->GetNode().IsActiveSelf());
    EXPECT_FALSE(w.site->receiver->IsLoaded());
}

TEST(BuildingTest, StageGatesOpenFromTheStageAfterTheirs) {
    BuildingWorld w;
    w.station->LoadDefault();
    struct Gate {
        int unlocksAt, stage;
        bool waits, unlocked, shown;
    };
    // With a stage number of 0 or more, the site opens once the stage is past it: 3 stays shut at
    // stage 3 and opens at 4. With -1 the stage does not matter, and a station that waits needs
    // its prerequisite. The last row shows that a passed stage opens the site even though the
    // prerequisite is missing.
    for (const Gate& g :
         {Gate{3, 3, false, false, false}, Gate{3, 4, false, false, true}, Gate{-1, 0, false, false, true},
          Gate{-1, 0, true, false, false}, Gate{-1, 0, true, true, true}, Gate{0, 20, true, false, true}}) {
        w.site->unlocksAt = g.unlocksAt;
        w.station->requiresPrerequisite = g.waits;
        w.station->prerequisiteIsBuilt = g.unlocked;
        EXPECT_EQ(w.site->ShouldAppear(g.stage), g.shown) << g.unlocksAt << " at stage " << g.stage;
    }
    w.pad->unlocksAt = 7;
    EXPECT_FALSE(w.pad->ShouldAppear(20)) << "its building is not built";
    // Once the station is built the same stage rule applies to the pad: 7 is too early and 8 is
    // enough.
    w.station->Build(true);
    EXPECT_FALSE(w.pad->ShouldAppear(7));
    EXPECT_TRUE(w.pad->ShouldAppear(8));
}

TEST(BuildingTest, APadCelebratesWhenThePriceIsTakenAndUpgradesWhenTheLastBundleLands) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":1})"));
    int celebrated = 0;
    int levelAtCelebration = 0;
    w.pad->receiver->onComplete.Subscribe([&] {
        ++celebrated;
        // Recorded inside the callback, because the level has changed by the time the test ends.
        levelAtCelebration = w.station->Level();
    });
    w.StandAt({4, 0, 2});
    // By now the full 200 has been taken from the player, but the last bundle is still flying. The
    // next half second lets it land, so a change to payment speed would move both times.
    w.Seconds(0.95f);
    EXPECT_EQ(celebrated, 1);
    EXPECT_EQ(levelAtCelebration, 1);
    EXPECT_EQ(w.station->Level(), 1) << "the last bundle is in the air";
    w.Seconds(0.5f);
    EXPECT_EQ(w.station->Level(), 2);
    EXPECT_EQ(w.pad->receiver->Price(), 300u) << "re-armed with the next price";
    EXPECT_EQ(w.pad->receiver->CurrentAmount(), 0u);
}

TEST(BuildingTest, APadThatIsNotLimitlessLeavesAtTheMaximumLevel) {
    BuildingWorld w;
    ASSERT_TRUE(w.LoadStation(R"({"Level":3})"));
    ASSERT_TRUE(w.pad->GetNode().IsActiveSelf());
    // Goes from 3 to the maximum of 4 without any payment. With no further step to sell, the pad
    // switches itself off.
    w.pad->ForceUpgrade();
    EXPECT_EQ(w.station->Level(), 4);
    EXPECT_FALSE(w.pad->GetNode().IsActiveSelf());
}

} // namespace
} // namespace mq::test
