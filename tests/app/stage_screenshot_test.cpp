// A window picture of a tutorial stage is taken when the stage is on the screen as a player first
// sees it, not on the frame its index moves on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/store/pref_store.h"
#include "game/core/save/save_manager.h"
#include "run_marquee.h"

using namespace mq::test;

namespace {

// A save of the cinema as it stands when a stage starts.
void SaveAt(const std::filesystem::path& dir, const nlohmann::json& data) {
    mq::PrefStore store = mq::PrefStore::Open(dir);
    store.SetString(mq::SaveManager::GetKey(0), nlohmann::json{{"Data", data}}.dump());
    ASSERT_TRUE(store.Flush());
}

std::string Player(double x, double z, int item, int count) {
    return nlohmann::json{
        {"PlayerSave",
         {{"Data", {x, 0, z, 0, 90, 0}}, {"InventorySave", {{"ItemType", item}, {"Amount", count}}}}},
        {"AISaves", nlohmann::json::array()},
        {"soundSetting", true},
        {"hapticSetting", true}}
        .dump();
}

// The stage that asks for discs at the projector: the first camera built and the player at the
// film set carrying four discs. It opens with the camera gliding over to the projector, resting
// there 1.2 s and gliding back.
const nlohmann::json DISCS_FOR_THE_PROJECTOR = {
    {"__Resource_Manager", R"({"Resources":{"Cash":{"Amount":30,"Limit":0}}})"},
    {"__Starting_Cash", R"({"Placed":true})"},
    {"__Tutorial", R"({"Stage":4})"},
    {"Bld_Camera_1", R"({"Level":1,"PrerequisiteIsBuilt":false})"},
    {"__Game", Player(-12, 0.8, 1, 4)},
};

// The stage that sends the player to the boss for a speed upgrade, everything before it built
// and staffed. It opens with the camera resting on the boss room for 1 s; the stage itself never
// counts as started.
const nlohmann::json VISIT_THE_BOSS = {
    {"__Resource_Manager", R"({"Resources":{"Cash":{"Amount":60,"Limit":0}}})"},
    {"__Starting_Cash", R"({"Placed":true})"},
    {"__Tutorial", R"({"Stage":17})"},
    {"Bld_Camera_1", R"({"Level":2,"PrerequisiteIsBuilt":false})"},
    {"Bld_Counter", R"({"Level":2,"PrerequisiteIsBuilt":false})"},
    {"Bld_Projector", R"({"Level":2,"PrerequisiteIsBuilt":false})"},
    {"Bld_Shipping", R"({"Level":2,"PrerequisiteIsBuilt":false})"},
    {"Bld_Seat_01", R"({"Level":1,"PrerequisiteIsBuilt":false})"},
    {"Bld_Seat_02", R"({"Level":1,"PrerequisiteIsBuilt":false})"},
    {"__Cinema", R"({"CustomerSaves":[],"ReachedTutorialStage":true})"},
    {"__Game", Player(0, -2, 0, 0)},
};

} // namespace

TEST(WindowRun, StagePictureWaitsForTheCameraToComeBack) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* name;
        const nlohmann::json* save; // null: a new game
        int stage;                  // --screenshot-stage
        double limit;               // --seconds
        double from, until;         // the game seconds the picture falls between; below zero: no picture
    };
    const Case cases[] = {
        {"the glide to the projector and back", &DISCS_FOR_THE_PROJECTOR, 4, 30, 1.2, 29},
        {"the glide to the boss room and back", &VISIT_THE_BOSS, 17, 30, 1, 29},
        {"a new game at once", nullptr, 0, 5, 0, 0.5},
        {"a stage already played", &DISCS_FOR_THE_PROJECTOR, 3, 1, -1, -1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.save) SaveAt(dir.Path() / "save", *c.save);
        const auto shot = dir.Path() / "shot.png", report = dir.Path() / "report.json";
        RunResult r = RunMarqueeInWindow("--window 640x360 --screenshot-stage " + std::to_string(c.stage) +
                                         " --seconds " + std::to_string(c.limit) + " --screenshot " +
                                         shot.string() + " --report " + report.string() + " --data-dir " +
                                         (dir.Path() / "save").string());
        nlohmann::json doc = ReadJsonFile(report);
        ASSERT_TRUE(doc.is_object()) << c.name << "\n" << r.out;
        const double time = doc["gameTime"].get<double>();
        if (c.from < 0) {
            EXPECT_EQ(r.code, 1) << c.name << "\n" << r.out;
            EXPECT_TRUE(r.Says("marquee: --screenshot-stage: the tutorial did not show stage " +
                               std::to_string(c.stage) + " within "))
                << c.name << "\n"
                << r.out;
            EXPECT_FALSE(std::filesystem::exists(shot)) << c.name;
            EXPECT_GE(time, c.limit) << c.name;
            continue;
        }
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.out;
        EXPECT_TRUE(r.Says("(done)")) << c.name << "\n" << r.out;
        EXPECT_TRUE(std::filesystem::exists(shot)) << c.name << "\n" << r.out;
        EXPECT_GE(time, c.from) << c.name;
        EXPECT_LE(time, c.until) << c.name;
        EXPECT_EQ(doc["game"]["stage"], c.stage) << c.name << "\n" << doc.dump(2);
    }
}
