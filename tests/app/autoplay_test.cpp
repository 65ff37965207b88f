// The bot playing a new game on the cinema level through the stick, headless, with its pacing
// in the report: the whole guided game, from the first cash to the first hire, at the game's
// own step and at the coarsest step a window steps by on a loaded machine.
#include <gtest/gtest.h>

#include <string>

#include "run_marquee.h"

using namespace mq::test;

namespace {
constexpr int RUN = 600; // game seconds: the tutorial takes about eight minutes
constexpr int STAGES = 20;

// The bot's run of RUN game seconds with `step` added to the command line; the report, or
// null after a failed run.
nlohmann::json Autoplay(const std::string& step) {
    TempDir dir;
    auto report = dir.Path() / "report.json";
    RunResult r =
        RunMarquee("--headless --autoplay --seconds " + std::to_string(RUN) + " --seed 1" + step +
                   " --data-dir " + (dir.Path() / "save").string() + " --report " + report.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(r.Says("running without it")) << r.out;
    EXPECT_TRUE(r.Says("\nAutoplay: tutorial done at ")) << r.out;
    return r.code == 0 ? ReadJsonFile(report) : nullptr;
}

// Every stage done, each after the one before, and the tutorial's end with the last.
void ExpectTheWholeTutorial(const nlohmann::json& doc) {
    ASSERT_TRUE(doc.is_object());
    const nlohmann::json& pacing = doc["game"]["pacing"];
    ASSERT_TRUE(pacing.is_object()) << doc.dump(2);
    const nlohmann::json& stages = pacing["stageTimes"];
    ASSERT_EQ(stages.size(), static_cast<size_t>(STAGES)) << doc.dump(2);
    double before = 0;
    for (const nlohmann::json& t : stages) {
        ASSERT_TRUE(t.is_number()) << doc.dump(2);
        EXPECT_GE(t.get<double>(), before);
        before = t.get<double>();
    }
    ASSERT_TRUE(pacing["tutorialEnd"].is_number()) << doc.dump(2);
    EXPECT_DOUBLE_EQ(pacing["tutorialEnd"].get<double>(), before);
    EXPECT_LE(before, RUN);
    EXPECT_EQ(doc["game"]["stage"], STAGES);
}
} // namespace

TEST(Autoplay, TheBotPlaysTheWholeGuidedGameThroughTheStick) {
    nlohmann::json doc = Autoplay("");
    ExpectTheWholeTutorial(doc);
    if (HasFailure()) return;
    const nlohmann::json& pacing = doc["game"]["pacing"];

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
    // The stages' own purchases after those: the packing counter, the ticket counter's and the
    // packing counter's upgrades, and the first hire.
    const int shipping = when("ShippingCounter", 1), cashier = when("TicketCounter", 2),
              packer = when("ShippingCounter", 2), hire = when("Hiring room: hire", 1);
    EXPECT_GT(shipping, upgrade) << doc.dump(2);
    EXPECT_GT(cashier, shipping) << doc.dump(2);
    EXPECT_GT(packer, cashier) << doc.dump(2);
    EXPECT_GT(hire, packer) << doc.dump(2);
    double gap = bought[0]["time"].get<double>(), last = gap;
    for (const nlohmann::json& p : bought) {
        gap = std::max(gap, p["time"].get<double>() - last);
        last = p["time"].get<double>();
    }
    gap = std::max(gap, RUN - last);
    EXPECT_DOUBLE_EQ(pacing["longestGapFirst30Min"].get<double>(), gap);
}

// A tenth of a second a frame: a window steps by no more than that after a slow frame. At that
// step the player's last disc can leave for the packing counter's pile between the packing
// stage and the box stage, so the box stage begins with no box packed; the bot packs one.
TEST(Autoplay, TheBotPlaysTheWholeGuidedGameAtTenFramesASecond) {
    ExpectTheWholeTutorial(Autoplay(" --dt 0.1"));
}
