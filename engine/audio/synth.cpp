/*
 * Renders a layered description into a finished clip. Synthesize settles the rate and length, then
 * Render adds each playable layer into one shared buffer, and gain and clipping come last, on the
 * sum. Within a layer each sample goes from waveform through low-pass filter to volume and
 * envelope.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"

namespace mq {

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}

// Layers with broken numbers are left out rather than fill the sound with noise.
bool Playable(const SynthLayer& l) {
    // Start and duration are later turned into sample counts, so negative or non-finite values
    // must not get past this test.
    return Finite(l.start) && Finite(l.duration) && Finite(l.frequency) && Finite(l.endFrequency) &&
           Finite(l.volume) && Finite(l.lowPass) && l.duration > 0 && l.start >= 0;
}

float EnvelopeAt(const SynthEnvelope& e, float duration, float t) {
    float attack = std::max(0.0f, e.attack), decay = std::max(0.0f, e.decay),
          release = std::max(0.0f, e.release);
    float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    float total = attack + decay + release;
    // For a 0.1 s layer with attack 0.1, decay 0.05 and release 0.05, k is 0.5 and the times
    // become 0.05, 0.025 and 0.025.
    if (total > duration && total > 0) {
        float k = duration / total;
        attack *= k;
        decay *= k;
        release *= k;
    }
    // The level before release. With attack 0.005, decay 0.05 and sustain 0.7, at 0.03 s it is 1 -
    // 0.3 * 0.025 / 0.05 = 0.85.
    auto held = [&](float u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1 - (1 - sustain) * (u - attack) / decay;
        return sustain;
    };
    float releaseStart = duration - release;
    if (t < releaseStart) return held(t);
    // Fades from the level reached when release begins, which may not be the sustain level, so
    // there is no jump. The max keeps a time rounded past the end from going negative.
    return release > 0 ? held(releaseStart) * std::max(0.0f, duration - t) / release : 0.0f;
}

// A small, seeded generator, so the same description always gives the same noise.
struct Noise {
    uint32_t state;
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1; a state of 2^31 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void Render(const SynthLayer& layer, int rate, size_t first, size_t count, std::vector<float>& mix) {
    const float duration = layer.duration;
    const float f0 = std::max(0.0f, layer.frequency);
    const float f1 = layer.endFrequency > 0 ? layer.endFrequency : f0;
    const bool glide = f0 > 0 && f1 != f0;
    // Gliding in the logarithm gives equal pitch steps in equal times: from 440 to 880 Hz the
    // midpoint is about 622 Hz, not 660.
    const float ratio = glide ? std::log(f1 / f0) : 0.0f;
    const float duty = std::clamp(layer.duty, 0.0f, 1.0f);
    // The share of the gap to the new value that the filter closes per sample: about 0.13 for 1000
    // Hz at a rate of 44100. At 1 the input passes unchanged.
    const float alpha =
        layer.lowPass > 0 ? 1 - std::exp(-2 * std::numbers::pi_v<float> * layer.lowPass / rate) : 1.0f;
    Noise noise(layer.seed);
    float held = noise.Next();
    // Counted in periods and kept in [0, 1). It is a double because small rounding errors add up
    // over many samples.
    double phase = 0;
    float filtered = 0;
    // The buffer end is checked as well, since the sound may have been cut to SYNTH_MAX_SECONDS or
    // the start rounded up.
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float f = glide ? f0 * std::exp(ratio * t / duration) : f0;
        float p = static_cast<float>(phase);
        float v = 0;
        switch (layer.waveform) {
        case Waveform::Sine:
            v = std::sin(2 * std::numbers::pi_v<float> * p);
            break;
        case Waveform::Square:
            v = p < duty ? 1.0f : -1.0f;
            break;
        case Waveform::Triangle:
            // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
            v = 1 - 4 * std::abs(p - 0.5f);
            break;
        case Waveform::Saw:
            v = 2 * p - 1;
            break;
        case Waveform::Noise:
            v = held;
            break;
        }
        phase += f / rate;
        if (phase >= 1) {
            // A frequency above the sample rate adds more than one period per sample, so all whole
            // periods are removed. Noise still draws one value per wrap: at 441 Hz and 44100
            // samples a second, each is held for about 100 samples.
            phase -= std::floor(phase);
            if (layer.waveform == Waveform::Noise) held = noise.Next();
        }
        filtered += alpha * (v - filtered);
        mix[first + i] += filtered * layer.volume * EnvelopeAt(layer.envelope, duration, t);
    }
}

} // namespace

std::shared_ptr<const AudioClip> Synthesize(const SynthSound& sound, std::string name) {
    int rate = sound.sampleRate;
    if (rate < 8000 || rate > 96000) {
        Log::Error("Sound '{}': sample rate {} is out of range, using {}", name, rate,
                   AudioClip::DEFAULT_RATE);
        rate = AudioClip::DEFAULT_RATE;
    }
    // Measured over the same layers that are rendered, so a skipped layer cannot lengthen the
    // sound.
    float length = 0;
    for (const SynthLayer& l : sound.layers)
        if (Playable(l)) length = std::max(length, l.start + l.duration);
    if (length > SYNTH_MAX_SECONDS) {
        Log::Warning("Sound '{}' lasts {} s; cut to {} s", name, length, SYNTH_MAX_SECONDS);
        length = SYNTH_MAX_SECONDS;
    }
    if (sound.layers.empty() || length <= 0) Log::Warning("Sound '{}' has nothing to play", name);

    std::vector<float> mix(static_cast<size_t>(std::ceil(length * rate)), 0.0f);
    for (const SynthLayer& l : sound.layers)
        if (Playable(l))
            Render(l, rate, static_cast<size_t>(std::lround(l.start * rate)),
                   static_cast<size_t>(std::ceil(l.duration * rate)), mix);
    float gain = Finite(sound.gain) ? sound.gain : 1.0f;
    for (float& s : mix)
        s = std::clamp(s * gain, -1.0f, 1.0f);
    // The name is moved only here, after the last message that uses it.
    return std::make_shared<const AudioClip>(std::move(name), std::move(mix), rate);
}

} // namespace mq
