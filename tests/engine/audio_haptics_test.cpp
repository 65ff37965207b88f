/*
 * Tests vibration playback without a real device. A call starts a soft impact or a clip of
 * strength and duration steps, and repeated updates move through the steps, telling the device
 * each new strength. The recording device keeps those orders for comparison, while the silent one
 * is used to check the log of calls. The last test lets a scene run the updates through its
 * service.
 */
#include <gtest/gtest.h>

#include "engine/audio/haptics.h"

namespace mq {
namespace {

// One frame at 120 Hz; durations measured by counting frames are exact only to about this much.
constexpr float DT = 1.0f / 120.0f;

// Remembers what the device was told.
class RecordingHaptics : public Haptics {
public:
    HapticCapabilities Capabilities() const override { return {true, false, true, false}; }
    // Strength and seconds of each order, oldest first; a closing pair of zeros is the order to
    // fall silent.
    std::vector<std::pair<float, float>> driven;

protected:
    void Drive(float amplitude, float seconds) override { driven.emplace_back(amplitude, seconds); }
};

TEST(Haptics, SoftImpactAndClipsAreRecorded) {
    SilentHaptics haptics;
    EXPECT_FALSE(haptics.Capabilities().supported);
    haptics.PlaySoftImpact();
    HapticClip cash{{{1.0f, 0.05f}, {0.5f, 0.1f}}};
    haptics.PlayClip(cash);
    ASSERT_EQ(haptics.Calls().size(), 2u);
    EXPECT_EQ(haptics.Calls()[0].kind, Haptics::Kind::SoftImpact);
    EXPECT_EQ(haptics.Calls()[1].kind, Haptics::Kind::Clip);
    EXPECT_EQ(haptics.Calls()[1].clip.steps.size(), 2u);
    EXPECT_TRUE(haptics.IsPlaying()) << "the clip replaced the knock";
    EXPECT_FLOAT_EQ(haptics.Amplitude(), 1.0f);
}

TEST(Haptics, ClipStepsPlayInOrderForTheirDurations) {
    RecordingHaptics haptics;
    haptics.PlayClip({{{0.8f, 0.05f}, {0.0f, 0.0f}, {0.3f, 0.1f}}});
    // The first update after a start uses up no playing time, so it is made before counting
    // begins.
    haptics.Update(DT); // the frame it started in
    std::vector<float> amplitudes;
    int frames = 0;
    while (haptics.IsPlaying() && frames < 1000) {
        amplitudes.push_back(haptics.Amplitude());
        haptics.Update(DT);
        ++frames;
    }
    // 0.05 s and 0.1 s make 0.15 s, which is 18 frames, give or take one. The frame cap keeps a
    // clip that never ends from hanging the test.
    EXPECT_NEAR(frames * DT, 0.15f, DT);
    EXPECT_FLOAT_EQ(amplitudes.front(), 0.8f);
    EXPECT_FLOAT_EQ(amplitudes.back(), 0.3f);
    const std::vector<std::pair<float, float>> expected = {{0.8f, 0.05f}, {0.3f, 0.1f}, {0, 0}};
    ASSERT_EQ(haptics.driven.size(), expected.size()) << "the empty step is skipped";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(haptics.driven[i].first, expected[i].first);
        EXPECT_FLOAT_EQ(haptics.driven[i].second, expected[i].second);
    }
}

TEST(Haptics, BadStepsAreMadeSafeAndStopSilences) {
    RecordingHaptics haptics;
    haptics.PlayClip({{{7.0f, 0.1f}, {std::nanf(""), 0.1f}, {0.5f, -3.0f}}});
    EXPECT_FLOAT_EQ(haptics.driven.at(0).first, 1.0f);
    haptics.Update(DT);
    // Fourteen frames are about 0.117 s: past the first step's 0.1 s and well inside the second,
    // whose strength is not a number.
    for (int i = 0; i < 14; ++i)
        haptics.Update(DT);
    EXPECT_FLOAT_EQ(haptics.Amplitude(), 0.0f) << "a broken strength is no vibration";
    haptics.Stop();
    EXPECT_FALSE(haptics.IsPlaying());
    EXPECT_EQ(haptics.driven.back(), std::make_pair(0.0f, 0.0f));
}

TEST(Haptics, RecordKeepsTheLatestCallsAndCountsAll) {
    SilentHaptics haptics;
    for (size_t i = 0; i < Haptics::KEPT_CALLS + 10; ++i)
        haptics.PlaySoftImpact();
    haptics.PlayClip({{{0.2f, 0.01f}}});
    EXPECT_EQ(haptics.Calls().size(), Haptics::KEPT_CALLS);
    // The ten extra impacts and the clip make eleven above the limit: the count includes calls the
    // log has dropped.
    EXPECT_EQ(haptics.CallCount(), Haptics::KEPT_CALLS + 11);
    EXPECT_EQ(haptics.Calls().back().kind, Haptics::Kind::Clip);
    haptics.ClearCalls();
    EXPECT_TRUE(haptics.Calls().empty());
}

TEST(HapticsService, RunsTheDeviceInRealTimeEachFrame) {
    Scene scene;
    HapticsService& service = scene.Service<HapticsService>();
    auto device = std::make_unique<RecordingHaptics>();
    // The service takes ownership below, so this plain pointer is the way to read the recording,
    // valid while the service keeps the device.
    RecordingHaptics* raw = device.get();
    service.SetDevice(std::move(device));
    scene.GetClock().timeScale = 0; // paused game: vibration still ends
    service.Device().PlaySoftImpact();
    // Game time stands still at scale 0, so only real time can end the impact within this 0.1 s.
    scene.Step(0.1);
    EXPECT_FALSE(raw->IsPlaying());
    EXPECT_EQ(raw->driven.back(), std::make_pair(0.0f, 0.0f));
}

} // namespace
} // namespace mq
