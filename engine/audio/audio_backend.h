#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/slot_pool.h"

namespace mq {

// A sound being played by a backend: the handle of its slot there, in one number; 0 is none.
// The low half is the slot's index plus one and the high half counts the slot's uses (live
// generations are odd), so the first voice of a backend is 1.
using VoiceId = uint64_t;
inline VoiceId ToVoiceId(SlotId id) {
    return static_cast<uint64_t>(id.generation >> 1) << 32 | (static_cast<uint64_t>(id.index) + 1);
}
inline SlotId ToSlotId(VoiceId voice) {
    return {static_cast<uint32_t>(voice) - 1, static_cast<uint32_t>(voice >> 32) << 1 | 1u};
}

// How a voice plays.
struct VoiceParams {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1; // playback rate: 2 plays twice as fast, an octave up
    bool loop = false;
    // Positioned in the world and fading with distance, full from `minDistance` in to silent at
    // `maxDistance`; otherwise heard the same everywhere.
    bool spatial = false;
    glm::vec3 position{0};
    float minDistance = 1;
    float maxDistance = 500;
};

// The pitches every backend accepts.
constexpr float MIN_PITCH = 0.05f;
constexpr float MAX_PITCH = 4.0f;

// Where sounds go: a sound device, or nowhere. All backends keep the same play state and
// timing: a voice plays from the clip's start, a looping one until stopped, any other for
// its clip's length divided by its pitch, in real time.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Starts a voice at the beginning of its clip. 0 when it cannot play (no clip, no room).
    virtual VoiceId Play(const VoiceParams& params) = 0;
    // New volume, pitch, loop and placement for a voice; its clip stays.
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip; 0 once stopped.
    virtual float Time(VoiceId voice) const = 0;

    virtual void SetListener(glm::vec3 position, glm::quat rotation) = 0;
    // Once a frame, with the real seconds since the last call.
    virtual void Advance(float realSeconds) = 0;
};

// Plays nothing but keeps every voice's state and time as a device would.
class SilentAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    VoiceId Play(const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void SetListener(glm::vec3 position, glm::quat rotation) override;
    void Advance(float realSeconds) override;

    size_t PlayingCount() const { return m_Voices.Count(); }
    glm::vec3 ListenerPosition() const { return m_ListenerPosition; }
    // The params a playing voice was last given.
    const VoiceParams* Params(VoiceId voice) const;

private:
    struct Voice {
        VoiceParams params;
        double time = 0;
        bool fresh = true; // started since the last advance: that frame's time is not its own
    };
    const Voice* Find(VoiceId voice) const { return m_Voices.Find(ToSlotId(voice)); }

    SlotPool<Voice> m_Voices;
    glm::vec3 m_ListenerPosition{0};
};

} // namespace mq
