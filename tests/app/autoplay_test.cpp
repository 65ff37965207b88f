// The bot playing a new game on the cinema level through the stick, headless, with its pacing
// in the report. The run is kept to the first four and a bit game minutes so the suite stays quick: that
// is enough for the guided game from the first cash to the first camera upgrade, which takes
// every kind of stage walked to by the arrow (cash, a site, shooting, carrying, a seat, selling)
// and the first free-time stage. The whole tutorial is the same command with --seconds 1800.
#include <gtest/gtest.h>

#include <string>

#include "run_marquee.h"

using namespace mq::test;

constexpr int RUN = 260; // game seconds

TEST(Autoplay, TheBotPlaysTheGuidedGameThroughTheFirstCameraUpgrade) {
    TempDir dir;
    auto report = dir.Path() / "report.json";
    RunResult r =
        RunMarquee("--headless --autoplay --seconds " + std::to_string(RUN) + " --seed 1 --data-dir " +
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
    EXPECT_LE(before, RUN);
    EXPECT_TRUE(pacing["tutorialEnd"].is_null());
    EXPECT_GE(doc["game"]["stage"].get<int>(), 9);

    // The purchases the stages asked for: the camera, the first seat, then the camera's
    // upgrade, in that order (more seats may come between), with the longest wait reported.
    const nlohmann::json& bought = pacing["purchases"];
    auto when = [&](const std::string& what, int level) {
        for (size_t i = 0; i < bought.size(); ++i)
            if (bought[i]["what"] == what && bought[i]["level"] == level) return static_cast<int>(i);
        return -1;
    };
    const int camera = when("Camera_1", 1), seat = when("Seat_01", 1), upgrade = when("Camera_1", 2);
    ASSERT_EQ(camera, 0) << doc.dump(2);
    EXPECT_GT(seat, camera) << doc.dump(2);
    EXPECT_GT(upgrade, seat) << doc.dump(2);
    double gap = bought[0]["time"].get<double>(), last = gap;
    for (const nlohmann::json& p : bought) {
        gap = std::max(gap, p["time"].get<double>() - last);
        last = p["time"].get<double>();
    }
    gap = std::max(gap, RUN - last);
    EXPECT_DOUBLE_EQ(pacing["longestGapFirst30Min"].get<double>(), gap);
}
