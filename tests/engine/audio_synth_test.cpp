/*
 * Renders short synthetic sounds and measures the resulting samples, instead of comparing them
 * with stored audio. Tone builds a one-layer SynthSound, a test changes its fields or adds layers,
 * and Synthesize turns it into an AudioClip whose length, peak, pitch or silence is then checked.
 * Crossings supplies the pitch by counting waves. Later tests feed in unusable descriptions, load
 * a sound from JSON, and check AudioClip's own sample conversion without the synthesiser.
 */
#include <cmath>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/library/library.h"

namespace mq {
namespace {

// An endFrequency of 0 means no glide: a 440 Hz tone made that way still measures 440 crossings
// over its second.
SynthSound Tone(Waveform w, float seconds, float frequency = 440, float endFrequency = 0) {
    SynthSound s;
    SynthLayer l;
    l.waveform = w;
    l.duration = seconds;
    l.frequency = frequency;
    l.endFrequency = endFrequency;
    l.envelope = {0, 0, 1, 0}; // flat, so the wave itself can be measured
    s.layers.push_back(l);
    return s;
}

// Upward zero crossings in [from, to) seconds.
int Crossings(const AudioClip& clip, float from, float to) {
    const auto& s = clip.Samples();
    size_t a = static_cast<size_t>(from * clip.SampleRate()), b = static_cast<size_t>(to * clip.SampleRate());
    int n = 0;
    // Starting at 1 keeps s[i - 1] in range when from is 0, and the upper bound stops at the
    // clip's end if to lies beyond it. A wave that rises from the very first sample is not
    // counted, so callers allow a small tolerance.
    for (size_t i = std::max<size_t>(a, 1); i < std::min(b, s.size()); ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(Synth, EveryWaveformSoundsForItsDuration) {
    struct Case {
        Waveform waveform;
        float minPeak;
    };
    // Random values need not come near full scale, so noise gets a lower bound than the regular
    // waves.
    const Case cases[] = {{Waveform::Sine, 0.99f},
                          {Waveform::Square, 0.99f},
                          {Waveform::Triangle, 0.99f},
                          {Waveform::Saw, 0.99f},
                          {Waveform::Noise, 0.5f}};
    for (const Case& c : cases) {
        auto clip = Synthesize(Tone(c.waveform, 0.25f), "tone");
        ASSERT_NE(clip, nullptr);
        // The duration may not fall on a whole number of samples, hence a tolerance of one sample.
        EXPECT_NEAR(clip->Length(), 0.25f, 1.0f / clip->SampleRate()) << EnumName(c.waveform);
        EXPECT_GE(clip->Peak(), c.minPeak) << EnumName(c.waveform);
        EXPECT_LE(clip->Peak(), 1.0f);
        // The peak alone would pass for a single click, so the mean square is checked too. At full
        // level it is 1 for a square, 0.5 for a sine and about 0.33 for a triangle or saw, well
        // above the 0.1 limit.
        double energy = 0;
        for (float s : clip->Samples())
            energy += s * s;
        EXPECT_GT(energy / clip->SampleCount(), 0.1) << EnumName(c.waveform) << " is mostly silent";
    }
}

TEST(Synth, PitchAndGlideAreHeard) {
    auto steady = Synthesize(Tone(Waveform::Sine, 1.0f, 440), "a");
    EXPECT_NEAR(Crossings(*steady, 0, 1), 440, 2);
    // An even glide in pitch from 200 to 800 Hz over one second: 200 × 4^t.
    auto glide = Synthesize(Tone(Waveform::Sine, 1.0f, 200, 800), "glide");
    // The mean pitch of the first tenth is close to that at t = 0.05: 200 × 4^0.05 is about 214
    // Hz, or 21 crossings. The last tenth mirrors it, with 800 × 4^-0.05 giving about 75.
    EXPECT_NEAR(Crossings(*glide, 0.0f, 0.1f), 200 * 0.1 * 1.07, 2);
    EXPECT_NEAR(Crossings(*glide, 0.9f, 1.0f), 800 * 0.1 * 0.935, 2);
}

TEST(Synth, EnvelopeShapesTheLoudness) {
    SynthSound s = Tone(Waveform::Square, 1.0f, 100);
    // The values are attack, decay, sustain level and release. The level climbs to 1 at 0.1 s,
    // falls to 0.5 at 0.2 s and holds. The release lies inside the one-second duration, so it
    // starts at 0.8 s and has halved the sustain to 0.25 by 0.9 s.
    s.layers[0].envelope = {0.1f, 0.1f, 0.5f, 0.2f};
    auto clip = Synthesize(s, "shaped");
    const auto& x = clip->Samples();
    int rate = clip->SampleRate();
    // A square wave sits at plus or minus full level, so its absolute value at any moment is the
    // envelope itself.
    auto at = [&](float t) { return std::abs(x[static_cast<size_t>(t * rate)]); };
    EXPECT_NEAR(at(0.05f), 0.5f, 0.01f) << "half way up";
    EXPECT_NEAR(at(0.1f), 1.0f, 0.01f) << "the attack's peak";
    EXPECT_NEAR(at(0.15f), 0.75f, 0.01f) << "half way down to the sustain";
    EXPECT_NEAR(at(0.5f), 0.5f, 0.01f) << "sustained";
    EXPECT_NEAR(at(0.9f), 0.25f, 0.01f) << "half way through the release";
    EXPECT_LT(at(0.9995f), 0.01f) << "silent at the end";
}

TEST(Synth, LayersAreMixedAtTheirStartTimes) {
    SynthSound s = Tone(Waveform::Sine, 0.1f, 880);
    SynthLayer second = s.layers[0];
    second.start = 0.3f;
    second.duration = 0.2f;
    s.layers.push_back(second);
    auto clip = Synthesize(s, "two notes");
    // The clip runs to the end of the last layer, 0.3 + 0.2 s, and is not the sum of the
    // durations.
    EXPECT_NEAR(clip->Length(), 0.5f, 1e-3f);
    float gap = 0;
    // The window stays 0.01 s inside the silent stretch from 0.1 to 0.3 s, so rounding at a note's
    // edge cannot touch it.
    for (size_t i = static_cast<size_t>(0.11f * clip->SampleRate()); i < 0.29f * clip->SampleRate(); ++i)
        gap = std::max(gap, std::abs(clip->Samples()[i]));
    EXPECT_EQ(gap, 0.0f) << "silence between the notes";
    // 880 Hz for 0.2 s makes 176 waves; the bound leaves room for a few lost at the edges.
    EXPECT_GT(Crossings(*clip, 0.3f, 0.5f), 170);
}

TEST(Synth, SquareDutyAndNoiseFilter) {
    SynthSound s = Tone(Waveform::Square, 1.0f, 100);
    s.layers[0].duty = 0.25f;
    auto clip = Synthesize(s, "duty");
    size_t high = 0;
    for (float v : clip->Samples())
        high += v > 0;
    // With a duty of 0.25 the wave is positive for a quarter of each period, and so for a quarter
    // of the samples.
    EXPECT_NEAR(static_cast<double>(high) / clip->SampleCount(), 0.25, 0.01);

    // A low-pass noise burst moves far less from one sample to the next.
    auto roughness = [](const AudioClip& c) {
        double sum = 0;
        for (size_t i = 1; i < c.SampleCount(); ++i)
            sum += std::abs(c.Samples()[i] - c.Samples()[i - 1]);
        return sum / c.SampleCount();
    };
    SynthSound noise = Tone(Waveform::Noise, 0.5f, 44100);
    auto raw = Synthesize(noise, "raw");
    noise.layers[0].lowPass = 500;
    auto soft = Synthesize(noise, "soft");
    EXPECT_LT(roughness(*soft), roughness(*raw) * 0.2);
    // Silence would pass the roughness check as well, so the filtered noise must still be audible.
    EXPECT_GT(soft->Peak(), 0.05f);
}

TEST(Synth, SameDescriptionSameSound) {
    SynthSound s = Tone(Waveform::Noise, 0.2f, 8000);
    // The clip names differ on purpose: only the description may decide the samples.
    EXPECT_EQ(Synthesize(s, "a")->Samples(), Synthesize(s, "b")->Samples());
    s.layers[0].seed = 2;
    EXPECT_NE(Synthesize(s, "a")->Samples(), Synthesize(Tone(Waveform::Noise, 0.2f, 8000), "b")->Samples());
}

TEST(Synth, BadDescriptionsGiveSafeClips) {
    LogCapture log;
    SynthSound empty;
    // A sound without layers yields a real clip with no samples, so callers get an object and not
    // null.
    EXPECT_EQ(Synthesize(empty, "empty")->SampleCount(), 0u);
    EXPECT_TRUE(log.Contains("has nothing to play"));

    // Layer 0 is valid, the next has a NaN duration and the third a negative start. Bad layers are
    // dropped one by one and the bad rate is replaced, so the good layer still renders.
    SynthSound broken = Tone(Waveform::Sine, 0.1f);
    SynthLayer bad = broken.layers[0];
    bad.duration = std::nanf("");
    broken.layers.push_back(bad);
    bad = broken.layers[0];
    bad.start = -1;
    broken.layers.push_back(bad);
    broken.sampleRate = 5;
    auto clip = Synthesize(broken, "broken");
    EXPECT_EQ(clip->SampleRate(), AudioClip::DEFAULT_RATE);
    EXPECT_NEAR(clip->Length(), 0.1f, 1e-3f) << "only the sound layer counts";
    EXPECT_TRUE(log.Contains("sample rate 5 is out of range"));

    // Uncut, a million seconds at 8000 samples a second would need 8 billion samples. The length
    // must be limited before memory is taken for them.
    SynthSound endless = Tone(Waveform::Sine, 1e6f);
    endless.sampleRate = 8000;
    EXPECT_NEAR(Synthesize(endless, "endless")->Length(), SYNTH_MAX_SECONDS, 1e-3f);
    EXPECT_TRUE(log.Contains("cut to"));
}

TEST(Synth, SoundTableEntriesLoadFromData) {
    auto root = std::filesystem::temp_directory_path() /
                ("marquee_synth_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "Cash.json") << R"({
        "gain": 0.8,
        "layers": [
            {"waveform": "Square", "duration": 0.08, "frequency": 988, "duty": 0.25,
             "envelope": {"attack": 0.002, "decay": 0.03, "sustain": 0.4, "release": 0.03}},
            {"waveform": "Triangle", "start": 0.07, "duration": 0.2, "frequency": 1319, "endFrequency": 1400}
        ]
    })";
    DataLibrary lib(root);
    SynthSound s;
    // The name is relative to the library's root and has no extension; it finds the Cash.json
    // written above.
    lib.ReadFile("sounds/Cash", s);
    ASSERT_EQ(s.layers.size(), 2u);
    EXPECT_EQ(s.layers[0].waveform, Waveform::Square);
    EXPECT_FLOAT_EQ(s.layers[0].envelope.sustain, 0.4f);
    EXPECT_FLOAT_EQ(s.layers[1].endFrequency, 1400);
    auto clip = Synthesize(s, "Cash");
    // The second layer ends last, at 0.07 + 0.2 s; the first is over at 0.08 s.
    EXPECT_NEAR(clip->Length(), 0.27f, 1e-3f);
    EXPECT_GT(clip->Peak(), 0.3f);
    std::filesystem::remove_all(root);
}

TEST(AudioClip, SixteenBitSamplesRoundTrip) {
    // Full scale is 32767 in both directions. -32768 falls just beyond it, is clamped to -1 and so
    // comes back as -32767, the one value here that does not survive the round trip.
    const std::vector<int16_t> pcm = {0, 32767, -32767, -32768, 1000};
    AudioClip clip("pcm", pcm, 22050);
    EXPECT_FLOAT_EQ(clip.Length(), 5.0f / 22050);
    EXPECT_FLOAT_EQ(clip.Samples()[1], 1.0f);
    EXPECT_FLOAT_EQ(clip.Samples()[3], -1.0f);
    std::vector<int16_t> back = clip.ToInt16();
    EXPECT_EQ(back[1], 32767);
    EXPECT_EQ(back[3], -32767);
    EXPECT_EQ(back[4], 1000);
    AudioClip floats("f", std::vector<float>{2.0f, std::nanf(""), -0.5f});
    EXPECT_EQ(floats.Samples(), (std::vector<float>{1.0f, 0.0f, -0.5f}))
        << "out-of-range samples are made safe";
}

} // namespace
} // namespace mq
