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

// The cinema at the stage that asks for discs at the projector: the first camera built and the
// player at the film set carrying four discs. The stage opens with the camera gliding over to
// the projector, resting there 1.2 s and gliding back.
void SaveDiscsForTheProjector(const std::filesystem::path& dir) {
    nlohmann::json data = {
        {"__Resource_Manager", R"({"Resources":{"Cash":{"Amount":30,"Limit":0}}})"},
        {"__Starting_Cash", R"({"Placed":true})"},
        {"__Tutorial", R"({"Stage":4})"},
        {"Bld_Camera_1", R"({"Level":1,"PrerequisiteIsBuilt":false})"},
        {"__Game", R"({"PlayerSave":{"Data":[-12,0,0.8,0,90,0],"InventorySave":{"ItemType":1,"Amount":4}},)"
                   R"("AISaves":[],"soundSetting":true,"hapticSetting":true})"},
    };
    mq::PrefStore store = mq::PrefStore::Open(dir);
    store.SetString(mq::SaveManager::GetKey(0), nlohmann::json{{"Data", data}}.dump());
    ASSERT_TRUE(store.Flush());
}

} // namespace

TEST(WindowRun, StagePictureWaitsForTheCameraToComeBack) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        const char* name;
        bool saved;         // from the stage-4 save, else a new game
        int stage;          // --screenshot-stage
        double limit;       // --seconds
        double from, until; // the game seconds the picture falls between; below zero: no picture
    };
    const Case cases[] = {
        {"the glide to the projector and back", true, 4, 30, 1.2, 29},
        {"a new game at once", false, 0, 5, 0, 0.5},
        {"a stage already played", true, 3, 1, -1, -1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.saved) SaveDiscsForTheProjector(dir.Path() / "save");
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
