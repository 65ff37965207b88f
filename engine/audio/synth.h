#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/reflect/fields.h"

namespace mq {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

template <>
struct EnumNames<Waveform> {
    static constexpr std::string_view NAMES[] = {"Sine", "Square", "Triangle", "Saw", "Noise"};
};

// Loudness over a layer's life: up to full in `attack` seconds, down to `sustain` (a fraction)
// in `decay` seconds, held, and faded to silence over the last `release` seconds. When the
// three times do not fit in the layer they are shortened in proportion.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.05f;

    static void Describe(Fields<SynthEnvelope>& f) {
        f.Add("attack", &SynthEnvelope::attack);
        f.Add("decay", &SynthEnvelope::decay);
        f.Add("sustain", &SynthEnvelope::sustain);
        f.Add("release", &SynthEnvelope::release);
    }
};

// One voice of a synthesized sound.
struct SynthLayer {
    Waveform waveform = Waveform::Sine;
    float start = 0;        // seconds into the sound
    float duration = 0.2f;  // seconds, release included
    float frequency = 440;  // Hz; for noise, how often a new random value is drawn
    float endFrequency = 0; // Hz reached at the end, gliding evenly in pitch; 0 holds `frequency`
    float volume = 1;
    float duty = 0.5f; // square waves: the part of each period spent high
    float lowPass = 0; // Hz where a gentle filter starts to cut; 0 leaves the layer as it is
    uint32_t seed = 1; // noise
    SynthEnvelope envelope;

    static void Describe(Fields<SynthLayer>& f) {
        f.Add("waveform", &SynthLayer::waveform);
        f.Add("start", &SynthLayer::start);
        f.Add("duration", &SynthLayer::duration);
        f.Add("frequency", &SynthLayer::frequency);
        f.Add("endFrequency", &SynthLayer::endFrequency);
        f.Add("volume", &SynthLayer::volume);
        f.Add("duty", &SynthLayer::duty);
        f.Add("lowPass", &SynthLayer::lowPass);
        f.Add("seed", &SynthLayer::seed);
        f.Add("envelope", &SynthLayer::envelope);
    }
};

// A sound described by its layers, mixed and scaled by `gain` (the mix is clipped to [-1, 1]).
// The sound lasts until its last layer ends.
struct SynthSound {
    std::vector<SynthLayer> layers;
    int sampleRate = AudioClip::DEFAULT_RATE;
    float gain = 1;

    static void Describe(Fields<SynthSound>& f) {
        f.Add("layers", &SynthSound::layers);
        f.Add("sampleRate", &SynthSound::sampleRate);
        f.Add("gain", &SynthSound::gain);
    }
};

// Longest sound made; longer descriptions are cut there.
constexpr float SYNTH_MAX_SECONDS = 30.0f;

std::shared_ptr<const AudioClip> Synthesize(const SynthSound& sound, std::string name);

} // namespace mq
