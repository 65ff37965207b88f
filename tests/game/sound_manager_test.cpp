/*
 * Drives the sound and haptic managers through a scene and checks how sources are reused, loops
 * are stopped, pitches climb and vibrations are chosen. The fixture fills a sound table on a
 * template manager and instantiates it, and the tests then count audio sources under the resulting
 * node. The last test loads the authored main scene instead and measures the real clips.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_service.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

using namespace mq;

namespace {
// The clip lasts 0.2 s, so a step of 0.5 s outlives it, and the pitch range of 1 to 2 gives the
// numbers expected in the rising series.
AudioData Sound(SoundType type, bool loop = false) {
    AudioData d;
    d.soundType = type;
    d.loop = loop;
    d.clip.layers.push_back({});
    d.clip.layers[0].duration = 0.2f;
    d._pitchRangeIncremental = {1.0f, 2.0f};
    return d;
}

struct SoundTest : ::testing::Test {
    // The entries are declared before the scene and so are destroyed after it, which keeps them
    // valid for as long as the manager refers to them.
    AudioData walk = Sound(SoundType::Walking);
    AudioData walkAgain = Sound(SoundType::Walking);
    AudioData item = Sound(SoundType::ItemTransfer);
    AudioData projector = Sound(SoundType::projector, true);
    Scene scene;
    SoundManager* sound = nullptr;
    void SetUp() override {
        // The two walking entries differ only in volume, which shows which of the duplicates a
        // lookup returned.
        walkAgain.volume = 0.1f;
        Node templ("Sound");
        auto* t = templ.AddComponent<SoundManager>();
        t->_sounds = {&walk, &walkAgain, &item, &projector};
        sound = scene.Instantiate(*t);
    }
    size_t Playing() {
        std::vector<AudioSource*> sources;
        sound->GetNode().GetComponentsInChildren(sources, true);
        size_t n = 0;
        for (auto* s : sources)
            n += s->IsPlaying();
        return n;
    }
};
} // namespace

TEST_F(SoundTest, SourcesAreReusedOnceTheirClipIsOver) {
    EXPECT_EQ(sound->Data(SoundType::Walking)->volume, 1.0f) << "the first entry of a kind wins";
    sound->Play(SoundType::Walking, {1, 0, 0});
    sound->Play(SoundType::Walking, {2, 0, 0});
    EXPECT_EQ(sound->SourceCount(), 2u) << "overlapping plays need two sources";
    EXPECT_EQ(Playing(), 2u);
    scene.Step(0.5); // past the clip's length
    EXPECT_EQ(sound->IdleSourceCount(), 2u);
    sound->Play(SoundType::Walking, {0, 0, 0});
    EXPECT_EQ(sound->SourceCount(), 2u);
    sound->Play(SoundType::None, {0, 0, 0});
    EXPECT_EQ(sound->SourceCount(), 2u) << "a kind without data plays nothing";
}

TEST_F(SoundTest, SoundOffPlaysNothingAndStopsLoops) {
    sound->Play(SoundType::projector, {0, 0, 0});
    EXPECT_TRUE(sound->IsLooping(SoundType::projector));
    sound->Play(SoundType::projector, {0, 0, 0}); // one loop per kind
    EXPECT_EQ(sound->SourceCount(), 1u);
    sound->ToggleSound();
    EXPECT_FALSE(sound->IsLooping(SoundType::projector));
    EXPECT_EQ(Playing(), 0u);
    sound->Play(SoundType::Walking, {0, 0, 0});
    EXPECT_EQ(Playing(), 0u);
    sound->ToggleSound(); // on again: the loop stays silent until played
    EXPECT_EQ(Playing(), 0u);
    sound->Play(SoundType::projector, {0, 0, 0});
    EXPECT_TRUE(sound->IsLooping(SoundType::projector));
    sound->RemoveLoop(SoundType::projector);
    EXPECT_EQ(Playing(), 0u);
}

TEST_F(SoundTest, RisingSeriesClimbsAndRestarts) {
    std::vector<float> pitches;
    for (int i = 0; i < 6; ++i) {
        sound->PlayWithItemVersionIncremental(SoundType::ItemTransfer, 5, {0, 0, 0});
        pitches.push_back(sound->currentCount);
    }
    // With a series of five the sixth call starts again at 1 and does not reach 6.
    EXPECT_EQ(pitches, (std::vector<float>{1, 2, 3, 4, 5, 1}));
    const AudioData& d = *sound->Data(SoundType::ItemTransfer);
    EXPECT_FLOAT_EQ(d.GetPitchIncremental(0, 5), 1.0f);
    // The position counts from 0 here, and the range is split by the series length: 1 + (2 - 1) *
    // 4 / 5 = 1.8, so the last position stays below the top of the range.
    EXPECT_FLOAT_EQ(d.GetPitchIncremental(4, 5), 1.8f);
    sound->PlayWithItemVersionIncremental(SoundType::Walking, 5, {0, 0, 0}); // another kind restarts
    EXPECT_EQ(sound->currentType, SoundType::Walking);
    EXPECT_EQ(sound->currentCount, 1);
}

TEST(HapticManager, PlaysTheRightVibrationOnlyWhenOn) {
    Scene scene;
    HapticManager* h = scene.CreateNode("h")->AddComponent<HapticManager>();
    h->cashClip.steps = {{0.7f, 0.1f}};
    Haptics& device = scene.Service<HapticsService>().Device();
    h->CallHaptic(true);
    h->CallHaptic(false);
    ASSERT_EQ(device.Calls().size(), 2u);
    EXPECT_EQ(device.Calls()[0].kind, Haptics::Kind::Clip);
    EXPECT_EQ(device.Calls()[1].kind, Haptics::Kind::SoftImpact);
    h->ToggleHaptic();
    h->CallHaptic(true);
    // Still two calls: with haptics switched off, nothing reaches the device.
    EXPECT_EQ(device.Calls().size(), 2u);
}

TEST(SoundTable, EverySoundIsAuthoredAndAudible) {
    DataLibrary data(DataLibrary::DefaultRoot());
    Scene scene;
    scene.Instantiate(data.Template("$scenes/Main"));
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // Kinds are walked by number, so a kind numbered above 12 is covered only once this bound is
    // raised.
    for (int t = 1; t <= 12; ++t) {
        auto clip = sound->Clip(static_cast<SoundType>(t));
        ASSERT_NE(clip, nullptr) << EnumName(static_cast<SoundType>(t));
        EXPECT_GT(clip->Length(), 0.02f);
        float peak = 0;
        // The peak takes absolute values, so a swing below zero counts as well; a clip of good
        // length but near silence fails here.
        for (float s : clip->Samples())
            peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << EnumName(static_cast<SoundType>(t)) << " is silent";
    }
}
