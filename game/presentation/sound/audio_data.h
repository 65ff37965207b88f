#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"
#include "engine/core/random.h"
#include "game/presentation/sound/sound_type.h"

namespace mq {

// One sound of the sound table. The clip is described by its synthesis, made once at start.
struct AudioData {
    static constexpr std::string_view TYPE_NAME = "AudioData";
    SoundType soundType = SoundType::None;
    SynthSound clip;
    bool is2D = false;
    bool loop = false;
    bool playOnCreate = false;
    float volume = 1;
    bool _isIncrementalPitch = false;
    glm::vec2 _pitchRange{1, 1};
    glm::vec2 _pitchRangeIncremental{1, 1};
    float maxRange = 25;
    static void Describe(Fields<AudioData>& f) {
        f.Add("soundType", &AudioData::soundType)
            .Add("clip", &AudioData::clip)
            .Add("is2D", &AudioData::is2D)
            .Add("loop", &AudioData::loop)
            .Add("playOnCreate", &AudioData::playOnCreate)
            .Add("volume", &AudioData::volume)
            .Add("_isIncrementalPitch", &AudioData::_isIncrementalPitch)
            .Add("_pitchRange", &AudioData::_pitchRange)
            .Add("_pitchRangeIncremental", &AudioData::_pitchRangeIncremental)
            .Add("maxRange", &AudioData::maxRange);
    }

    float GetPitch(Random& random) const { return random.Range(_pitchRange.x, _pitchRange.y); }
    // Step t of a series of n climbs evenly from the start pitch; the last step stops one short
    // of the end pitch.
    float GetPitchIncremental(int t, int n) const {
        if (n <= 0) return _pitchRangeIncremental.x;
        return _pitchRangeIncremental.x + (_pitchRangeIncremental.y - _pitchRangeIncremental.x) *
                                              static_cast<float>(t) / static_cast<float>(n);
    }
};

} // namespace mq
