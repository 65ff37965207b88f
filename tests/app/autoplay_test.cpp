// The bot playing a new game on the cinema level through the stick, headless, with its pacing
// in the report. The run is kept to the first three game minutes so the suite stays quick: that
// is enough for the guided game from the first cash to the first camera upgrade, which takes
// every kind of stage walked to by the arrow (cash, a site, shooting, carrying, a seat, selling)
// and the first free-time stage. The whole tutorial is the same command with --seconds 1800.
#include <gtest/gtest.h>

#include "run_marquee.h"

using namespace mq::test;

TEST(Autoplay, TheBotPlaysTheGuidedGameThroughTheFirstCameraUpgrade) {
    TempDir dir;
    auto report = dir.Path() / "report.json";
    RunResult r = RunMarquee("--headless --autoplay --seconds 180 --seed 1 --data-dir " +
                             (dir.Path() / "save").string() + " --report " + report.string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(r.Says("running without it")) << r.out;
    EXPECT_TRUE(r.Says("\nAutoplay: tutorial at stage ")) << r.out;
    nlohmann::json doc = ReadJsonFile(report);
    ASSERT_TRUE(doc.is_object()) << r.out;
    const nlohmann::json& pacing = doc["game"]["pacing"];
    ASSERT_TRUE(pacing.is_object()) << doc.dump(2);

    // Stages 0 to 8 done, each after the one before, within the run.
    const nlohmann::json& stages = pacing["stageTimes"];
    ASSERT_GE(stages.size(), 9u) << doc.dump(2);
    double before = 0;
    for (const nlohmann::json& t : stages) {
        ASSERT_TRUE(t.is_number()) << doc.dump(2);
        EXPECT_GE(t.get<double>(), before);
        before = t.get<double>();
    }
    EXPECT_LE(before, 180.0);
    EXPECT_TRUE(pacing["tutorialEnd"].is_null());
    EXPECT_GE(doc["game"]["stage"].get<int>(), 9);

    // The purchases the stages asked for: the camera, the first seat, then the camera's
    // upgrade, in that order, with the longest wait among them reported.
    const nlohmann::json& bought = pacing["purchases"];
    ASSERT_GE(bought.size(), 3u) << doc.dump(2);
    EXPECT_EQ(bought[0]["what"], "Camera_1");
    EXPECT_EQ(bought[0]["level"], 1);
    EXPECT_EQ(bought[1]["what"], "Seat_01");
    EXPECT_EQ(bought[2]["what"], "Camera_1");
    EXPECT_EQ(bought[2]["level"], 2);
    double gap = bought[0]["time"].get<double>(), last = gap;
    for (const nlohmann::json& p : bought) {
        gap = std::max(gap, p["time"].get<double>() - last);
        last = p["time"].get<double>();
    }
    gap = std::max(gap, 180.0 - last);
    EXPECT_DOUBLE_EQ(pacing["longestGapFirst30Min"].get<double>(), gap);
}
