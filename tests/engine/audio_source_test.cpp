/*
 * Tests sound playback on a silent backend that keeps time without making a sound. The first tests
 * drive the backend directly, starting voices and advancing them by hand. The others go through an
 * audio source on a scene node, where stepping the scene advances the voices and passes on
 * positions and pitch. In both, the frame in which a sound starts does not move its playhead, so
 * the expected frame counts allow for it.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"

namespace mq {
namespace {

// Sets the precision of the timing checks: a clip of 0.5 s at pitch 1 lasts 60 of these frames.
constexpr float DT = 1.0f / 120.0f;

// The sample count sets the length: the seconds times the default rate. The constant level does
// not matter, as the tests look at timing and state.
std::shared_ptr<const AudioClip> Clip(float seconds) {
    return std::make_shared<const AudioClip>(
        "clip", std::vector<float>(static_cast<size_t>(seconds * AudioClip::DEFAULT_RATE), 0.5f));
}

TEST(SilentAudioBackend, NonLoopingVoiceStopsAfterItsLengthOverPitch) {
    struct Case {
        float length, pitch, expectedSeconds;
    };
    // Playing time is length over pitch, for example 1.2 / 1.5 = 0.8 s. The last case asks for
    // pitch 100 and is held to MAX_PITCH.
    const Case cases[] = {{0.5f, 1, 0.5f},
                          {0.5f, 2, 0.25f},
                          {0.5f, 0.5f, 1.0f},
                          {1.2f, 1.5f, 0.8f},
                          {0.5f, 100, 0.5f / MAX_PITCH}};
    for (const Case& c : cases) {
        SilentAudioBackend backend;
        VoiceParams p;
        p.clip = Clip(c.length);
        p.pitch = c.pitch;
        VoiceId v = backend.Play(p);
        // Zero is the id for no voice, as the clipless play in the next test shows.
        ASSERT_NE(v, 0u);
        backend.Advance(DT); // the frame it started in
        int frames = 0;
        while (backend.IsPlaying(v) && frames < 10000) {
            backend.Advance(DT);
            ++frames;
        }
        EXPECT_NEAR(frames * DT, c.expectedSeconds, DT) << c.length << " s at pitch " << c.pitch;
        EXPECT_EQ(backend.Time(v), 0.0f);
    }
}

TEST(SilentAudioBackend, LoopingVoiceWrapsAndPlaysUntilStopped) {
    SilentAudioBackend backend;
    VoiceParams p;
    p.clip = Clip(0.3f);
    p.loop = true;
    p.pitch = 1.25f;
    VoiceId v = backend.Play(p);
    backend.Advance(DT);
    for (int i = 0; i < 120; ++i)
        backend.Advance(DT); // 1 s: 1.25 s of clip, four times round and a bit
    EXPECT_TRUE(backend.IsPlaying(v));
    // 1.25 s of a 0.3 s clip is four rounds, or 1.2 s, with 0.05 s left over.
    EXPECT_NEAR(backend.Time(v), 0.05f, 1e-3f);
    // Turning the loop off lets the current round finish.
    p.loop = false;
    backend.Update(v, p);
    // 30 frames at pitch 1.25 cover 0.3125 s of clip, more than the 0.25 s left in the round.
    for (int i = 0; i < 30; ++i)
        backend.Advance(DT);
    EXPECT_FALSE(backend.IsPlaying(v));

    VoiceId again = backend.Play(p);
    backend.Stop(again);
    EXPECT_FALSE(backend.IsPlaying(again));
    EXPECT_EQ(backend.Play(VoiceParams{}), 0u) << "nothing to play without a clip";
}

// Gives each test a fresh scene with one half-second source on its own node, and runs one frame
// before the test body.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = &scene.Service<AudioService>();
        node = scene.CreateNode("AudioSourceContainer");
        source = node->AddComponent<AudioSource>();
        source->clip = Clip(0.5f);
        scene.StepFrame(DT);
    }
    // The cast is unchecked, so it holds only while the service's backend is a silent one, as
    // these tests rely on.
    SilentAudioBackend& Silent() { return static_cast<SilentAudioBackend&>(audio->Backend()); }
    // Frames until the source stops (at most `limit`).
    int FramesPlaying(int limit = 1000) {
        // The limit ends the count for a source that never stops, such as a looping one.
        int frames = 0;
        while (source->IsPlaying() && frames < limit) {
            scene.StepFrame(DT);
            ++frames;
        }
        return frames;
    }

    Scene scene;
    AudioService* audio = nullptr;
    Node* node = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthAtItsPitchInRealTime) {
    scene.GetClock().timeScale = 0.25f; // game time slowed: sound keeps real time
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    scene.StepFrame(DT);
    scene.StepFrame(DT);
    EXPECT_NEAR(source->Time(), DT, 1e-5f) << "one whole frame since it started";
    // One frame of the clip has already played, so 59 of its 60 are left.
    EXPECT_NEAR(FramesPlaying() * DT, 0.5f - DT, DT);

    source->pitch = 2;
    source->Play();
    // At pitch 2 the clip takes 30 frames, plus the starting one: 31. The tolerance of half a
    // frame admits no other count.
    EXPECT_NEAR(FramesPlaying() * DT, 0.25f + DT, DT / 2) << "and the frame it started in";
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingChangesTheRestOfTheLength) {
    source->Play();
    for (int i = 0; i < 30; ++i)
        scene.StepFrame(DT); // 0.25 s played at pitch 1 (one frame is its start)
    source->pitch = 0.5f;
    // 29 of the clip's 60 frames have played; the other 31 take twice as long at half pitch, so
    // about 62 more are expected.
    EXPECT_NEAR(FramesPlaying() * DT, (0.5f - 29 * DT) / 0.5f, DT);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndStopEnds) {
    source->loop = true;
    source->Play();
    for (int i = 0; i < 240; ++i)
        scene.StepFrame(DT);
    EXPECT_TRUE(source->IsPlaying());
    // Two seconds are four rounds of the clip, so a time below its length shows that the playhead
    // wraps.
    EXPECT_LT(source->Time(), 0.5f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndSourcesPlayApart) {
    source->Play();
    for (int i = 0; i < 30; ++i)
        scene.StepFrame(DT);
    source->Play();
    // This is the starting frame of the second play, hence exactly zero and not one frame.
    scene.StepFrame(DT);
    EXPECT_EQ(source->Time(), 0.0f) << "started over";
    AudioSource* other = scene.CreateNode("AudioSourceContainer")->AddComponent<AudioSource>();
    other->clip = Clip(0.5f);
    other->Play();
    // Two voices, not three: the restart above left no earlier voice of the first source running.
    EXPECT_EQ(Silent().PlayingCount(), 2u);
}

TEST_F(AudioSourceTest, SwitchingOffStopsAndPlayOnCreateStartsWhenSwitchedOn) {
    source->Play();
    node->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Silent().PlayingCount(), 0u);

    LogCapture log;
    // A refused play leaves the source stopped and logs the reason, so the capture has to exist
    // before this call.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("cannot play while switched off"));

    // Set before the node is switched on, because switching on is what starts the sound, with no
    // call to Play.
    source->playOnCreate = true;
    node->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PositionedSoundsAndTheListenerFollowTheirNodes) {
    source->spatial = true;
    source->minDistance = 0.1f;
    source->maxDistance = 25;
    source->loop = true;
    source->Play();
    node->GetTransform().SetPosition({3, 0, 4});
    Node* ear = scene.CreateNode("Camera");
    ear->AddComponent<AudioListener>();
    ear->GetTransform().SetPosition({0, 10, -5});
    // Both nodes moved after the sound began; this frame carries their positions to the backend.
    scene.StepFrame(DT);
    // Voice 1 is the first one this backend started, so the lookup relies on nothing having played
    // earlier in the test.
    const VoiceParams* p = Silent().Params(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->spatial);
    EXPECT_EQ(p->position, glm::vec3(3, 0, 4));
    EXPECT_FLOAT_EQ(p->maxDistance, 25);
    EXPECT_EQ(Silent().ListenerPosition(), glm::vec3(0, 10, -5));

    ear->SetActive(false);
    scene.StepFrame(DT);
    EXPECT_EQ(Silent().ListenerPosition(), glm::vec3(0)) << "no listener: heard from the origin";
}

TEST_F(AudioSourceTest, NewBackendStopsWhatPlayed) {
    source->loop = true;
    source->Play();
    audio->SetBackend(std::make_unique<SilentAudioBackend>());
    // No frame has run since the swap and the source loops, so it is the change of backend itself
    // that ends the sound.
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

} // namespace
} // namespace mq
